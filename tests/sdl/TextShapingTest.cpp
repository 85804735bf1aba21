// Font choice by script and HarfBuzz shaping of Arabic and Thai through SDL2_ttf.
#include <gtest/gtest.h>

#include <filesystem>

#include "SurfacePixels.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextScript.h"

using namespace engine::sdl;
using sdltest::own;

namespace {

// Thirteen code points, counting the space, and twelve in the Thai phrase. The width limits in the
// shaping tests are multiples of the font size chosen with these lengths in view, so changing a
// phrase means revisiting them.
const std::string kArabic = "مرحبا بالعالم";
const std::string kThai = "สวัสดีชาวโลก";

// Decodes UTF-8 so the glyph checks can go letter by letter. The input must be complete,
// well-formed UTF-8: the lead byte alone decides how many bytes are read, and continuation bytes
// are not checked.
std::u32string codePoints(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the length, and the mask below keeps its payload bits. For
        // D9 85, 0xD9 >> 5 is 6, so two bytes; 0xD9 & 0x1F is 0x19, and (0x19 << 6) | 0x05 gives
        // U+0645.
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace

TEST(TextScript, PicksTheFontByScript) {
    struct Case {
        std::string text;
        bool bold;
        Script script;
        std::string font;
    };
    // The mixed case shows that Thai wins even when Latin letters come first. U+FEFF counts as
    // Arabic because it lies at the end of the Arabic Presentation Forms-B block. Bytes that are
    // not valid UTF-8 and the empty string fall back to Latin. Bold is tried for Latin only.
    const std::vector<Case> cases{
        {kArabic, false, Script::Arabic, "NotoSansArabic-Regular.ttf"},
        {kThai, false, Script::Thai, "NotoSansThai-Regular.ttf"},
        {"Play 120 BPM", false, Script::Latin, "NotoSans-Regular.ttf"},
        {"Play", true, Script::Latin, "NotoSans-Bold.ttf"},
        {"Level 3: " + kThai, false, Script::Thai, "NotoSansThai-Regular.ttf"},
        {"\xEF\xBB\xBF", false, Script::Arabic, "NotoSansArabic-Regular.ttf"},  // U+FEFF
        {"\xC3\xA9t\xC3\xA9", false, Script::Latin, "NotoSans-Regular.ttf"},    // été
        {"\xFF\xFE broken", false, Script::Latin, "NotoSans-Regular.ttf"},
        {"", false, Script::Latin, "NotoSans-Regular.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(detectScript(c.text), c.script);
        const std::string path = fontPathFor(detectScript(c.text), c.bold);
        EXPECT_EQ(std::filesystem::path(path).filename(), c.font);
        // A correct file name is not enough: the font must also be found on disk at the returned
        // path.
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_STREQ(scriptTag(Script::Arabic), "Arab");
    EXPECT_STREQ(scriptTag(Script::Thai), "Thai");
    EXPECT_TRUE(isRightToLeft(Script::Arabic));
    EXPECT_FALSE(isRightToLeft(Script::Thai));
}

// Each test gets a fresh FontLibrary, so no font requested by one test carries over to another.
class Shaping : public ::testing::Test {
  protected:
    FontLibrary fonts;
};

TEST_F(Shaping, ArabicIsShapedWithJoinedForms) {
    const int size = 48;
    auto surface = own(fonts.renderWhite(kArabic, size, false, 0, LineAlign::Left));
    ASSERT_NE(surface, nullptr);
    // At size 48 the width must lie strictly between 192 and 624 pixels, the upper limit being one
    // font size per code point.
    EXPECT_GT(surface->w, 4 * size);
    EXPECT_LT(surface->w, 13 * size);
    EXPECT_GE(surface->h, size);
    // Guards against a surface that has plausible dimensions but is blank or nearly so.
    EXPECT_GT(sdltest::coveredPixels(surface.get(), 0, 0, surface->w, surface->h), 500);

    // Every letter is in the chosen font; the Latin font has none of them.
    TTF_Font* arabic = fonts.fontFor(kArabic, size, false);
    ASSERT_NE(arabic, nullptr);
    TTF_Font* latin = fonts.fontFor("x", size, false);
    ASSERT_NE(latin, nullptr);
    int isolated = 0;
    for (char32_t cp : codePoints(kArabic)) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(arabic, cp)) << std::hex << static_cast<uint32_t>(cp);
        // The space is common to both scripts, so finding it in the Latin font would prove
        // nothing.
        if (cp != U' ') {
            EXPECT_FALSE(TTF_GlyphIsProvided32(latin, cp)) << std::hex << static_cast<uint32_t>(cp);
        }
        // Only the advance is needed, so the four bounding-box outputs are null. The sum is the
        // width the letters would take if set one by one, without joining.
        int advance = 0;
        TTF_GlyphMetrics32(arabic, cp, nullptr, nullptr, nullptr, nullptr, &advance);
        isolated += advance;
    }
    // Joined initial/medial forms and the lam-alef ligature are narrower than isolated letters.
    int shaped = 0;
    int height = 0;
    fonts.fontFor(kArabic, size, false);
    ASSERT_EQ(TTF_SizeUTF8(arabic, kArabic.c_str(), &shaped, &height), 0);
    // The margin is 24 pixels at size 48, so rounding of single advances cannot satisfy it by
    // accident.
    EXPECT_LT(shaped, isolated - size / 2);
}

TEST_F(Shaping, ArabicRunsRightToLeft) {
    // Beh (low, wide) then alef (a tall stroke): written right to left, the alef ends up on the
    // left, so the tall ink of the upper part of the line sits in its left half.
    const std::string text = "\xD8\xA8     \xD8\xA7";  // ب, spaces, ا
    // The spaces keep the two letters from joining and push them into opposite halves of the
    // surface.
    auto s = own(fonts.renderWhite(text, 64, false, 0, LineAlign::Left));
    ASSERT_NE(s, nullptr);
    // Only the second quarter of the height is compared: for a height of 100, rows 25 to 49. The
    // low body of the beh should contribute little there.
    const int top = s->h / 4;
    const int bandEnd = s->h / 2;
    const int leftInk = sdltest::coveredPixels(s.get(), 0, top, s->w / 2, bandEnd);
    const int rightInk = sdltest::coveredPixels(s.get(), s->w / 2, top, s->w, bandEnd);
    // The ratio below would pass with a single stray pixel on the left and none on the right, so a
    // minimum amount of ink is required too.
    EXPECT_GT(leftInk, 20);
    EXPECT_GT(leftInk, 3 * rightInk);
}

TEST_F(Shaping, ThaiRendersWithItsFontAndStackedMarks) {
    const int size = 48;
    auto surface = own(fonts.renderWhite(kThai, size, false, 0, LineAlign::Left));
    ASSERT_NE(surface, nullptr);
    EXPECT_GT(surface->w, 3 * size);
    EXPECT_LT(surface->w, 12 * size);
    EXPECT_GT(sdltest::coveredPixels(surface.get(), 0, 0, surface->w, surface->h), 500);
    TTF_Font* thai = fonts.fontFor(kThai, size, false);
    TTF_Font* latin = fonts.fontFor("x", size, false);
    for (char32_t cp : codePoints(kThai)) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(thai, cp)) << std::hex << static_cast<uint32_t>(cp);
        // The phrase has no space, so unlike the Arabic loop this one needs no exception.
        EXPECT_FALSE(TTF_GlyphIsProvided32(latin, cp)) << std::hex << static_cast<uint32_t>(cp);
    }
    // Above-vowels (ั, ี) stack on their consonants: 12 code points, 10 columns of letters.
    int shaped = 0;
    int h = 0;
    ASSERT_EQ(TTF_SizeUTF8(thai, kThai.c_str(), &shaped, &h), 0);
    int consonantsOnly = 0;
    ASSERT_EQ(TTF_SizeUTF8(thai, "สวสดชาวโลก", &consonantsOnly, &h), 0);
    // Marks set beside their consonants would add their own advances; stacked ones leave the width
    // within 12 pixels of the phrase without them.
    EXPECT_NEAR(shaped, consonantsOnly, size / 4);
}

TEST_F(Shaping, WrapsAtTheGivenWidth) {
    auto line =
        own(fonts.renderWhite("one two three four five six", 32, false, 0, LineAlign::Left));
    auto wrapped =
        own(fonts.renderWhite("one two three four five six", 32, false, 150, LineAlign::Center));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->w, 150);
    // More than twice the height of the single line means the text really broke into several
    // lines, not just that its surface was cut to 150.
    EXPECT_GT(wrapped->h, 2 * line->h);
    // An explicit newline breaks the line even with a wrap width of 0.
    auto twoLines = own(fonts.renderWhite("one\ntwo", 32, false, 0, LineAlign::Left));
    ASSERT_NE(twoLines, nullptr);
    EXPECT_GT(twoLines->h, line->h);
    // Empty text yields no surface at all, so callers must expect null here.
    EXPECT_EQ(fonts.renderWhite("", 32, false, 0, LineAlign::Left), nullptr);
}

TEST(TextCacheTest, ReusesTexturesAndDropsUnusedOnes) {
    // The software renderer draws into this surface, which therefore has to outlive it; it is
    // freed at the end of the test, after the renderer is destroyed.
    auto target = own(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block ends the cache's life before SDL_DestroyRenderer, since textures belong
        // to their renderer and must not be used after it.
        TextCache cache(renderer);
        const auto* a = cache.get("Guitar", 32, false, 0, LineAlign::Center);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(cache.get("Guitar", 32, false, 0, LineAlign::Center), a);
        EXPECT_NE(cache.get("Guitar", 32, true, 0, LineAlign::Center), a);
        EXPECT_NE(cache.get("Guitar", 40, false, 0, LineAlign::Center), a);
        // Four lookups leave three entries: 32 regular, 32 bold and 40 regular. The repeated one
        // returned the same pointer.
        EXPECT_EQ(cache.size(), 3u);
        EXPECT_EQ(cache.get("", 32, false, 0, LineAlign::Center), nullptr);
        // Only the regular 32 entry is requested in each frame, so the other two go unused for 400
        // frames and must be dropped by the end.
        for (int frame = 0; frame < 400; ++frame) {
            cache.get("Guitar", 32, false, 0, LineAlign::Center);
            cache.endFrame();
        }
        EXPECT_EQ(cache.size(), 1u);
    }
    SDL_DestroyRenderer(renderer);
}
