/*
 * Holds the run's preferences in one shared object and carries them to and from a JSON file.
 * load() remembers the folder, resets to defaults and reads the file; save() writes back to that
 * folder, so it fails until load() has given it one. Both pass the chosen spelling on to
 * Util::NoteSpelling::rule.
 */
#include "settings/Preferences.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace settings {

namespace {

Preferences prefs;
std::filesystem::path folder;

[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    prefs = Preferences{};
    folder.clear();
});

}  // namespace

Preferences& Preferences::current() {
    return prefs;
}

std::string Preferences::toJson() const {
    nlohmann::ordered_json j;
    j["leftHanded"] = leftHanded;
    j["noteSpelling"] = Util::NoteSpelling::ruleName(spelling);
    j["language"] = language;
    j["audioOutput"] = audioOutput;
    j["audioInput"] = audioInput;
    return j.dump(2) + "\n";
}

Preferences Preferences::fromJson(const std::string& text, bool& damaged) {
    Preferences p;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions off, unparsable text gives a discarded value, which is no object; valid JSON
    // such as [1] counts as damaged too.
    damaged = !j.is_object();
    if (damaged)
        return p;
    const auto string = [&](const char* key, std::string& out) {
        // A missing key or a value of another type leaves `out` as it was, so one bad field does
        // not cost the others.
        if (j.contains(key) && j[key].is_string())
            out = j[key].get<std::string>();
    };
    if (j.contains("leftHanded") && j["leftHanded"].is_boolean())
        p.leftHanded = j["leftHanded"].get<bool>();
    std::string rule;
    string("noteSpelling", rule);
    p.spelling = Util::NoteSpelling::ruleOf(rule);
    string("language", p.language);
    string("audioOutput", p.audioOutput);
    string("audioInput", p.audioInput);
    return p;
}

void Preferences::load(const std::filesystem::path& dataDir) {
    folder = dataDir;
    // Reset first, so a missing file gives defaults and not the values of an earlier load.
    prefs = Preferences{};
    const std::string path = (dataDir / kFileName).string();
    if (const std::optional<std::string> text = Util::ReadWholeFile(path)) {
        bool damaged = false;
        prefs = fromJson(*text, damaged);
        if (damaged) {
            const std::optional<std::string> kept = Util::KeepDamagedCopy(path);
            engine::Log::warning(
                std::string("preferences unreadable, defaults used") +
                (kept ? "; the file is kept as " + engine::Log::escaped(*kept) : std::string()));
        }
    }
    Util::NoteSpelling::rule = prefs.spelling;
}

bool Preferences::save() {
    // Applied before the folder check, so the new spelling holds for this run even when nothing
    // can be written.
    Util::NoteSpelling::rule = prefs.spelling;
    if (folder.empty())
        return false;
    return Util::WriteFileAtomic((folder / kFileName).string(), prefs.toJson());
}

}  // namespace settings
