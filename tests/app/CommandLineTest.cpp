// The program's options.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::parseCommandLine;

// Mixes the two ways of giving a value, as the next argument and after "=", with each option tried
// in one of them. "--mic=USB Audio" also shows that a space inside a value survives, since the
// arguments arrive already split.
TEST(CommandLine, AcceptsEveryOptionInBothForms) {
    const auto r = parseCommandLine(
        {"--data-dir", "/d", "--assets-dir=/a", "--lang", "German", "--privacy-url",
         "https://x.example/p", "--terms-url=https://x.example/t", "--screenshot", "shots",
         "--audio-out", "o.wav", "--script", "s.txt", "--mic-in", "m.wav", "--mic=USB Audio"});
    // Stops the test on a parse error, because the checks below dereference optional values that
    // might then be empty.
    ASSERT_EQ(r.error, "");
    const app::AppOptions& o = r.options;
    EXPECT_EQ(o.dataDir->string(), "/d");
    EXPECT_EQ(o.assetsDir->string(), "/a");
    EXPECT_EQ(*o.language, "German");
    EXPECT_EQ(*o.privacyUrl, "https://x.example/p");
    EXPECT_EQ(*o.termsUrl, "https://x.example/t");
    EXPECT_EQ(o.screenshotDir->string(), "shots");
    EXPECT_EQ(o.audioOut->string(), "o.wav");
    EXPECT_EQ(o.script->string(), "s.txt");
    EXPECT_EQ(o.micIn->string(), "m.wav");
    EXPECT_EQ(*o.mic, "USB Audio");
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(parseCommandLine({"--help"}).options.help);
    EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
    // No arguments at all is a valid command line.
    EXPECT_TRUE(parseCommandLine({}).error.empty());
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Messages are compared in full, so a change of wording has to be made here too. A missing
    // value and an empty one after "=" have separate messages.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"window"}, "unknown option: window"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a non-empty path"},
        {{"--lang", "de_DE"}, "--lang needs an English language name such as German"},
        {{"--privacy-url", "file:///etc/passwd"},
         "--privacy-url needs an http:// or https:// address"},
        {{"--terms-url", "https://x.example/a b"},
         "--terms-url needs an http:// or https:// address"},
    };
    for (const Case& c : cases) {
        // Names the first argument of a failing case, so every case needs at least one.
        EXPECT_EQ(parseCommandLine(c.args).error, c.error) << c.args[0];
    }
}

TEST(CommandLine, HelpNamesEveryOption) {
    const std::string help = app::usageText();
    // The space after "--mic " matters: without it, "--mic-in" alone would satisfy the search.
    for (const char* opt :
         {"--help", "--version", "--data-dir", "--assets-dir", "--lang", "--privacy-url",
          "--terms-url", "--screenshot", "--audio-out", "--script", "--mic-in", "--mic "}) {
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
    }
    // Only the start is checked, so a new version number does not break the test.
    EXPECT_EQ(app::versionText().rfind("sixstrings ", 0), 0u);
}
