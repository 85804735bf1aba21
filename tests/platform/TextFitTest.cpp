// Fitting a label: sizes step down, lines break between words (or after hyphens), and what
// still does not fit ends in "…". Every character is half the size wide here; lines are
// 1.25 sizes apart.
#include <gtest/gtest.h>

#include "platform/TextFit.h"

namespace {

int characters(std::string_view s) {
    int n = 0;
    // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The
    // three bytes of "…" count as one. The bytes are read as unsigned so that the mask gives the
    // same result where char is signed.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

engine::FittedText fit(const std::string& text, int size, int minSize, int w, int h, bool wrap) {
    // The measures use whole numbers, so results round down. "Cm(maj7)" has 8 characters: at size
    // 23 it is 92 wide, too much for 88, and at 22 it is exactly 88, which is why that case
    // expects 22.
    return engine::fitText(
        text, size, minSize, w, h, wrap,
        [](std::string_view line, int s) { return characters(line) * s / 2; },
        [](int s) { return s * 5 / 4; });
}

}  // namespace

TEST(TextFit, ShrinksWrapsAndEndsInAnEllipsis) {
    struct Case {
        const char* what;
        std::string text;
        int size, minSize, w, h;
        bool wrap;
        std::string lines;
        int drawnSize;
        bool cut;
    };
    // Some numbers behind the cases: at size 18 a character is 9 wide, so 9 of them with the
    // ellipsis take 81 of 88 and a tenth would not fit. At size 10 a box 40 wide holds 8
    // characters, hence "Abcdefgh".
    const Case cases[] = {
        {"fits as it is", "Am", 32, 18, 88, 88, false, "Am", 32, false},
        {"a long chord name shrinks", "Cm(maj7)", 32, 18, 88, 88, false, "Cm(maj7)", 22, false},
        {"too long at the smallest size", "G#m(maj7)add9", 32, 18, 88, 88, false, "G#m(maj7\u2026",
         18, true},
        {"wraps between words", "Rolling Bass Arpeggio", 20, 18, 140, 60, true,
         "Rolling Bass\nArpeggio", 20, false},
        {"breaks after a hyphen, not inside a word", "Waltz Bass-Strum-Strum", 20, 20, 114, 80,
         true, "Waltz Bass-\nStrum-Strum", 20, false},
        {"lines that do not fit are left out", "one two three four five six", 20, 20, 60, 45, true,
         "one\ntwo\u2026", 20, true},
        {"a word wider than the box breaks only at the smallest size", "Abcdefghij", 20, 10, 40, 40,
         true, "Abcdefgh\nij", 10, false},
        {"explicit line breaks are kept", "Chord bar\nup to 6", 26, 18, 200, 70, true,
         "Chord bar\nup to 6", 26, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::FittedText f = fit(c.text, c.size, c.minSize, c.w, c.h, c.wrap);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.size, c.drawnSize);
        EXPECT_EQ(f.cut, c.cut);
        // whatever it chose lies inside the box
        EXPECT_LE(f.width, c.w);
        // The last line needs only its own size, the ones before it 1.25 sizes each. Two lines at
        // size 20 take 25 + 20 = 45, which just fills the box of the "one two three" case.
        EXPECT_LE((f.lineCount - 1) * f.size * 5 / 4 + f.size, c.h);
    }
}
