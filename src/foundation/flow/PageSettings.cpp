/*
 * Holds the run's two page addresses and lets a new one in only after a check. loadFile passes
 * each JSON value to the matching setter, and both setters go through setChecked, which stores the
 * address or logs a warning and keeps the old one. The fields are public, so code that writes them
 * directly bypasses that check.
 */
#include "foundation/flow/PageSettings.h"

#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/StaticState.h"

namespace Util {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered =
    engine::registerStaticReset([] { PageSettings::current().reset(); });

}  // namespace

PageSettings& PageSettings::current() {
    static PageSettings settings;
    return settings;
}

void PageSettings::reset() {
    *this = PageSettings{};
}

bool PageSettings::isWebAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    // The unsigned type matters: as negative signed values, UTF-8 bytes above 0x7f would fall
    // under the 0x20 limit and be refused.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

namespace {

bool setChecked(std::string& field, const std::string& url, const char* what) {
    if (!PageSettings::isWebAddress(url)) {
        engine::Log::warning(std::string("Refused ") + what + " address (not http/https): \"" +
                             Util::Escaped(url) + "\"");
        return false;
    }
    field = url;
    return true;
}

}  // namespace

bool PageSettings::setPrivacyPolicyUrl(const std::string& url) {
    return setChecked(privacyPolicyUrl, url, "privacy-policy");
}

bool PageSettings::setTermsOfUseUrl(const std::string& url) {
    return setChecked(termsOfUseUrl, url, "terms-of-use");
}

bool PageSettings::loadFile(const std::filesystem::path& file) {
    const std::optional<std::string> text = engine::readFile(file);
    if (!text) {
        return false;
    }
    // With exceptions switched off, broken JSON yields a discarded value, which is_object() below
    // rejects like any other non-object.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::warning("Settings file is not a JSON object, ignored: " + file.string());
        return false;
    }
    const auto take = [&](const char* key, bool (PageSettings::*set)(const std::string&)) {
        const auto it = j.find(key);
        if (it == j.end()) {
            return;
        }
        if (!it->is_string()) {
            engine::Log::warning(std::string("Settings: \"") + key + "\" is not a string");
            return;
        }
        (this->*set)(it->get<std::string>());
    };
    take("privacyPolicyUrl", &PageSettings::setPrivacyPolicyUrl);
    take("termsOfUseUrl", &PageSettings::setTermsOfUseUrl);
    // True means the file was a JSON object, even if a key was missing or its address refused.
    return true;
}

}  // namespace Util
