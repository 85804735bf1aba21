// Text in scripts the app's own faces lack draws with a face the system has for them. Checked
// from the pixels: a box (the missing-glyph mark) looks the same whatever character it stands
// for, so a title whose characters are swapped draws differently only when real glyphs show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SurfacePixels.h"
#include "platform/Text.h"
#include "platform/sdl/Screenshot.h"

using namespace engine;
using namespace engine::sdl;

namespace {

// The lit pixels of `words` drawn white, 60 units high, in a 1800 x 200 box (one row each).
std::vector<int> ink(const std::string& words) {
    Element root("Root");
    root.rect().stretch();
    Element& e = root.createChild("Label");
    e.rect().setSize({1800, 200});
    auto& t = e.addComponent<Text>(words);
    t.fontSize = 60;
    t.wrap = false;
    auto s = sdltest::own(renderOffscreen({&root}, 1920, 1080));
    std::vector<int> columns;
    if (s == nullptr)
        return columns;
    for (int x = 0; x < 1920; x += 2)
        for (int y = 440; y < 640; y += 2)
            if (sdltest::lit(s.get(), x, y))
                columns.push_back(x * 10000 + y);
    return columns;
}

}  // namespace

TEST(FallbackFonts, TitlesInOtherScriptsDrawTheirOwnGlyphs) {
    struct Case {
        const char* script;
        const char* text;     // a real title
        const char* swapped;  // the same characters in another order
    };
    const Case cases[] = {
        {"Japanese", "さくらさくら", "らくさらくさ"},
        {"Chinese", "茉莉花", "花茉莉"},
        {"Korean", "아리랑", "랑리아"},
        {"Greek", "Μισιρλού", "ύολρισιΜ"},
        {"Hebrew", "הבה נגילה", "הליגנ הבה"},
        {"Flat sign", "B\u266D E\u266D", "E\u266D B\u266D"},
    };
    const std::vector<int> tofu = ink("\u0378\u0379\u0378");
    for (const Case& c : cases) {
        const std::vector<int> a = ink(c.text);
        const std::vector<int> b = ink(c.swapped);
        EXPECT_GT(a.size(), 50u) << c.script << ": nothing drawn";
        EXPECT_NE(a, b) << c.script << ": every character draws alike (missing glyphs)";
        EXPECT_NE(a, tofu) << c.script;
    }
}

// However small a label is laid out (a scaled chart, a small window), it is drawn at least
// kMinTextPixels high: a capital H of a 3-unit label still has a readable height.
TEST(FallbackFonts, TinyLabelsAreDrawnAtTheMinimumHeight) {
    Element root("Root");
    root.rect().stretch();
    Element& e = root.createChild("Label");
    e.rect().setSize({400, 200});
    auto& t = e.addComponent<Text>("HHH");
    t.fontSize = 3;
    t.wrap = false;
    auto s = sdltest::own(renderOffscreen({&root}, 1920, 1080));
    ASSERT_NE(s, nullptr);
    int top = 1080, bottom = -1;
    for (int y = 440; y < 640; ++y)
        for (int x = 760; x < 1160; ++x)
            if (sdltest::lit(s.get(), x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top) << "nothing drawn";
    // A 9 px face has capitals about 6-7 px high; the laid-out size alone would give 2.
    EXPECT_GE(bottom - top + 1, 5);
}
