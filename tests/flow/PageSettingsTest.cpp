// The two page addresses: defaults, settings file, refusals.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/flow/PageSettings.h"
#include "platform/Log.h"

using Util::PageSettings;

namespace {

// A folder of this process alone (parallel runs of this binary must not share a file name),
// removed at exit.
const std::filesystem::path& ownFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string tmpl =
                (std::filesystem::temp_directory_path() / "six_settings_XXXXXX").string();
            // mkdtemp fills in the name inside tmpl's own buffer. If it fails, path stays empty.
            if (mkdtemp(tmpl.data()) != nullptr) {
                path = tmpl;
            }
        }
        ~Folder() {
            // The error_code overload reports failure without throwing, which matters in a
            // destructor.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    // Built on the first call and destroyed at normal process exit, which is when the folder goes.
    static Folder f;
    return f.path;
}

// The file is named after the running test, so this works only inside a test body, and a second
// call in the same test overwrites the first file.
std::filesystem::path writeTemp(const std::string& text) {
    const auto p =
        ownFolder() /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the caller reads it.
    std::ofstream(p) << text;
    return p;
}

}  // namespace

TEST(PageSettings, DefaultsAreExampleAddresses) {
    PageSettings s;
    EXPECT_EQ(s.privacyPolicyUrl, "https://example.com/sixstrings/privacy");
    EXPECT_EQ(s.termsOfUseUrl, "https://example.com/sixstrings/terms");
}

TEST(PageSettings, FileValuesReplaceDefaultsAndBadOnesAreRefused) {
    engine::Log::setEcho(false);
    struct Case {
        const char* json;
        bool loaded;
        const char* privacy;
        const char* terms;
    };
    // The loaded flag says whether the text was a JSON object, not whether its values were taken.
    // The third case loads although a file: address and the number 42 are both refused, leaving
    // the two defaults. Values are judged one by one, so a missing address does not stop the other
    // from being set.
    const Case cases[] = {
        {R"({"privacyPolicyUrl":"https://a.example/p","termsOfUseUrl":"http://b.example/t"})", true,
         "https://a.example/p", "http://b.example/t"},
        {R"({"termsOfUseUrl":"https://b.example/t"})", true, Util::kDefaultPrivacyPolicyUrl,
         "https://b.example/t"},
        {R"({"privacyPolicyUrl":"file:///etc/passwd","termsOfUseUrl":42})", true,
         Util::kDefaultPrivacyPolicyUrl, Util::kDefaultTermsOfUseUrl},
        {R"({"privacyPolicyUrl":"https://a.example/x; rm -rf ~"})", true,
         Util::kDefaultPrivacyPolicyUrl, Util::kDefaultTermsOfUseUrl},
        {R"(["not", "an", "object"])", false, Util::kDefaultPrivacyPolicyUrl,
         Util::kDefaultTermsOfUseUrl},
        {"{broken", false, Util::kDefaultPrivacyPolicyUrl, Util::kDefaultTermsOfUseUrl},
    };
    for (const Case& c : cases) {
        // New settings for each case, so an address accepted earlier cannot pass for a default.
        PageSettings s;
        const auto file = writeTemp(c.json);
        EXPECT_EQ(s.loadFile(file), c.loaded) << c.json;
        EXPECT_EQ(s.privacyPolicyUrl, c.privacy) << c.json;
        EXPECT_EQ(s.termsOfUseUrl, c.terms) << c.json;
        std::filesystem::remove(file);
    }
    PageSettings s;
    // A file that does not exist is reported through the return value, just like broken JSON.
    EXPECT_FALSE(s.loadFile("/nonexistent/settings.json"));
}

TEST(PageSettings, WebAddressCheck) {
    for (const char* ok : {"https://example.com", "http://example.com/a?b=c#d"}) {
        EXPECT_TRUE(PageSettings::isWebAddress(ok)) << ok;
    }
    // In order: empty, no scheme, no host (twice), two other schemes, a space inside the host and
    // a trailing newline.
    for (const char* bad : {"", "example.com", "https://", "https:///x", "ftp://example.com",
                            "javascript:alert(1)", "https://exa mple.com", "https://e.com/\n"}) {
        EXPECT_FALSE(PageSettings::isWebAddress(bad)) << bad;
    }
}
