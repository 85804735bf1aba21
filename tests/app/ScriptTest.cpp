// The script format: every step, and strict refusals with line numbers.
#include <gtest/gtest.h>

#include "app/Script.h"

using app::parseScript;
using Kind = app::ScriptStep::Kind;

TEST(Script, ParsesEveryStep) {
    const auto r = parseScript(
        "# a session\n"
        "\n"
        "wait 1.5   # settle\n"
        "tap 960 540\n"
        "tap @acceptBtn\n"
        "drag 100 200 300 400 500 600 over 0.5\n"
        "screenshot Start\n"
        "expect-screen Guitar\n"
        "expect-shown @AcceptMask\n"
        "expect-hidden @CannotPart\n"
        "quit\n");
    // Both of these are fatal checks, so a failed parse ends the test here instead of indexing
    // into a vector that is too short.
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.steps.size(), 9u);
    EXPECT_EQ(r.steps[0].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(r.steps[0].seconds, 1.5f);
    EXPECT_EQ(r.steps[0].line, 3);
    EXPECT_EQ(r.steps[1].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(r.steps[1].points[0].x, 960);
    EXPECT_FLOAT_EQ(r.steps[1].points[0].y, 540);
    EXPECT_EQ(r.steps[2].kind, Kind::TapElement);
    // The '@' only selects the element form of the step; the stored name goes without it.
    EXPECT_EQ(r.steps[2].name, "acceptBtn");
    EXPECT_EQ(r.steps[3].kind, Kind::Drag);
    // The six numbers before "over" pair up as (100, 200), (300, 400) and (500, 600), so
    // points[2].y is 600; the number after "over" goes to seconds.
    ASSERT_EQ(r.steps[3].points.size(), 3u);
    EXPECT_FLOAT_EQ(r.steps[3].points[2].y, 600);
    EXPECT_FLOAT_EQ(r.steps[3].seconds, 0.5f);
    EXPECT_EQ(r.steps[4].kind, Kind::Screenshot);
    EXPECT_EQ(r.steps[4].name, "Start");
    EXPECT_EQ(r.steps[5].kind, Kind::ExpectScreen);
    EXPECT_EQ(r.steps[5].name, "Guitar");
    EXPECT_EQ(r.steps[6].kind, Kind::ExpectShown);
    EXPECT_EQ(r.steps[6].name, "AcceptMask");
    EXPECT_EQ(r.steps[7].kind, Kind::ExpectHidden);
    EXPECT_EQ(r.steps[8].kind, Kind::Quit);
    EXPECT_EQ(r.steps[8].line, 11);
}

// One key line with three names stays a single step that holds them in order. The wheel forms
// differ in kind: a position fills points, an '@' name fills name, and both fill notches, which
// may be negative or fractional.
TEST(Script, KeyAndWheelSteps) {
    const auto r =
        parseScript("key Escape a ?\nwheel 960 540 -2\nwheel @SongScroll 1.5\nmidi 90 28 7f\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.steps.size(), 4u);
    EXPECT_EQ(r.steps[3].kind, Kind::Midi);
    // The bytes are read as hex without a prefix and in either letter case, so "90 28 7f" gives
    // 0x90, 0x28, 0x7F.
    EXPECT_EQ(r.steps[3].midi, (std::vector<std::uint8_t>{0x90, 0x28, 0x7F}));
    EXPECT_EQ(r.steps[0].kind, Kind::Key);
    EXPECT_EQ(r.steps[0].keys, (std::vector<std::string>{"Escape", "a", "?"}));
    EXPECT_EQ(r.steps[1].kind, Kind::Wheel);
    EXPECT_FLOAT_EQ(r.steps[1].points[0].x, 960);
    EXPECT_FLOAT_EQ(r.steps[1].notches, -2);
    EXPECT_EQ(r.steps[2].kind, Kind::WheelElement);
    EXPECT_EQ(r.steps[2].name, "SongScroll");
    EXPECT_FLOAT_EQ(r.steps[2].notches, 1.5f);
}

// The three bytes are the UTF-8 byte order mark; left in place they would become part of the first
// word, which would no longer read "wait". In the literal, the 'w' ends the last hex escape,
// whereas a step starting with a letter from a to f would be swallowed by it.
TEST(Script, AByteOrderMarkBeforeTheFirstStepIsNoPartOfIt) {
    const auto r = parseScript("\xEF\xBB\xBFwait 1\nquit\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_EQ(r.steps[0].kind, Kind::Wait);
}

TEST(Script, RefusesBadStepsWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown step \"jump\""},
        {"wait\n", "line 1: wait needs one duration in seconds, e.g. \"wait 1.5\""},
        {"wait -1\n", "line 1: wait needs one duration in seconds, e.g. \"wait 1.5\""},
        {"wait 1s\n", "line 1: wait needs one duration in seconds, e.g. \"wait 1.5\""},
        {"\n\ntap 10\n", "line 3: tap needs \"X Y\" (canvas units) or \"@ElementName\""},
        {"tap @\n", "line 1: tap needs \"X Y\" (canvas units) or \"@ElementName\""},
        {"drag 1 2 3 4\n", "line 1: drag needs \"X1 Y1 X2 Y2 [...] over SECONDS\" (seconds > 0)"},
        {"drag 1 2 3 over 1\n",
         "line 1: drag needs \"X1 Y1 X2 Y2 [...] over SECONDS\" (seconds > 0)"},
        {"drag 1 2 3 x over 1\n", "line 1: drag point \"3 x\" is not two numbers"},
        {"screenshot ../up\n",
         "line 1: screenshot needs one NAME of letters, digits, '-', '_' or '.'"},
        {"screenshot\n", "line 1: screenshot needs one NAME of letters, digits, '-', '_' or '.'"},
        {"expect-screen\n", "line 1: expect-screen needs one screen name"},
        {"expect-shown AcceptMask\n", "line 1: expect-shown needs one \"@ElementName\""},
        {"quit now\n", "line 1: quit takes no arguments"},
        {"key\n", "line 1: key needs one or more key names, e.g. \"key Escape\" or \"key a\""},
        {"key Esc\n", "line 1: unknown key \"Esc\""},
        {"wheel 1 2\n", "line 1: wheel needs \"X Y NOTCHES\" or \"@ElementName NOTCHES\""},
        {"midi 40 40\n", "line 1: midi needs one message as hex bytes, e.g. \"midi 90 40 7F\""},
        {"midi 90 4\n", "line 1: midi needs one message as hex bytes, e.g. \"midi 90 40 7F\""},
        // Words of the file are quoted escaped: no raw control bytes reach the terminal.
        {"\x1b[2Jx\n", "line 1: unknown step \"\\x1B[2Jx\""},
    };
    for (const Case& c : cases) {
        const auto r = parseScript(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        // A refusal yields no steps at all: in the first case the valid "wait 1" ahead of the bad
        // line is dropped too.
        EXPECT_TRUE(r.steps.empty()) << c.text;
    }
}

// A dot is accepted inside a name but not at its start, which rules out both ".hidden" and "..".
// The empty name, spaces and both kinds of slash are refused as well.
TEST(Script, ScreenshotNames) {
    for (const char* ok : {"Splash", "after-accept_2", "shot.png"}) {
        EXPECT_TRUE(app::isSafeShotName(ok)) << ok;
    }
    for (const char* bad : {"", ".hidden", "a/b", "a\\b", "na me", ".."}) {
        EXPECT_FALSE(app::isSafeShotName(bad)) << bad;
    }
}
