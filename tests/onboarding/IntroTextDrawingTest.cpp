// Every character of every intro text has a glyph in the face the text renderer draws it with,
// checked against the font files' own character maps (fontconfig), and mixed right-to-left
// lines come out in display order.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "onboarding/IntroTexts.h"
#include "platform/sdl/FontRuns.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextScript.h"

using namespace engine::sdl;

namespace {

// The character map of a font file, read by fontconfig from the file itself.
class CharMap {
  public:
    explicit CharMap(const std::string& file) {
        int count = 0;
        pattern_ =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
        if (pattern_ != nullptr) {
            FcPatternGetCharSet(pattern_, FC_CHARSET, 0, &set_);
        }
    }
    ~CharMap() {
        if (pattern_ != nullptr) {
            FcPatternDestroy(pattern_);
        }
    }
    CharMap(const CharMap&) = delete;
    CharMap& operator=(const CharMap&) = delete;
    bool loaded() const { return set_ != nullptr; }
    bool has(char32_t cp) const { return set_ != nullptr && FcCharSetHasChar(set_, cp); }

  private:
    FcPattern* pattern_ = nullptr;
    FcCharSet* set_ = nullptr;
};

const CharMap& charMap(const std::string& file) {
    static std::map<std::string, std::unique_ptr<CharMap>> maps;
    auto& m = maps[file];
    if (!m) {
        m = std::make_unique<CharMap>(file);
    }
    return *m;
}

// Every text the intro can show: page 1 and the Next label of each listed language, pages 2
// and 3 of each listed language and of any other.
std::vector<std::string> everyIntroText() {
    std::vector<std::string> out;
    auto add = [&](const Logic::IntroPageTexts* t) {
        if (t != nullptr) {
            out.insert(out.end(), {std::string(t->title), std::string(t->line1),
                                   std::string(t->line2), std::string(t->line3)});
        }
    };
    std::vector<std::string_view> languages = Logic::introLanguages();
    for (std::string_view language : languages) {
        add(Logic::introPage1Texts(language));
        out.emplace_back(Logic::introNextLabel(language));
    }
    languages.push_back("Japanese");
    for (std::string_view language : languages) {
        add(Logic::introPageTexts(2, language));
        add(Logic::introPageTexts(3, language));
    }
    return out;
}

bool isArabic(char32_t cp) {
    return cp >= 0x0600 && cp <= 0x06FF;
}

bool isThai(char32_t cp) {
    return cp >= 0x0E00 && cp <= 0x0E7F;
}

}  // namespace

TEST(IntroTextDrawing, EveryCharacterHasAGlyphInTheFaceItIsDrawnWith) {
    FontLibrary fonts;
    const std::vector<std::string> texts = everyIntroText();
    ASSERT_EQ(texts.size(), 8u * 5 + 9u * 8);
    for (const std::string& text : texts) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(text + (bold ? " (bold)" : ""));
            const std::vector<TextRun> runs = fonts.runsFor(text, bold);
            std::u32string drawn;
            for (const TextRun& run : runs) {
                const std::string file = fontPathFor(run.font, bold);
                const CharMap& map = charMap(file);
                ASSERT_TRUE(map.loaded()) << file;
                for (char32_t cp : decodeUtf8(run.text)) {
                    EXPECT_TRUE(map.has(cp)) << "U+" << std::hex << unsigned(cp) << " in " << file;
                    // Letters and marks stay with their script's face, which joins and places them.
                    if (isArabic(cp)) {
                        EXPECT_EQ(run.font, Script::Arabic);
                    }
                    if (isThai(cp)) {
                        EXPECT_EQ(run.font, Script::Thai);
                    }
                }
                drawn += decodeUtf8(run.text);
            }
            // Nothing is lost or added (runs may come in display order).
            std::u32string want = decodeUtf8(text);
            std::sort(drawn.begin(), drawn.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(drawn, want);
        }
    }
}

TEST(IntroTextDrawing, MixedLinesRunInDisplayOrder) {
    // Arabic face with Arabic letters, digits, '!' and ':' but no '+'; Thai face Thai only.
    const GlyphCheck faces = [](Script font, char32_t cp) {
        switch (font) {
            case Script::Arabic:
                return isArabic(cp) || (cp >= U'0' && cp <= U'9') || cp == U'!' || cp == U':' ||
                       cp == U' ';
            case Script::Thai:
                return isThai(cp) || cp == U' ';
            case Script::Latin:
                break;
        }
        return !isArabic(cp) && !isThai(cp);
    };
    struct Case {
        std::string line;
        std::vector<std::pair<std::string, bool>> runs;  // text, right to left; left to right
    };
    const std::vector<Case> cases{
        // Digits read left to right at the line's right end.
        {"2500 أوتار الغيتار والتعاقب", {{" أوتار الغيتار والتعاقب", true}, {"2500", false}}},
        // '+' is missing from the Arabic face; the bidirectional order puts it left of 100.
        {"100+ أنماط و ريف", {{"أنماط و ريف", true}, {"+ ", true}, {"100", false}}},
        {"جميع أنواع الجيتار: الشعبية", {{"جميع أنواع الجيتار: الشعبية", true}}},
        // Thai with Latin words and punctuation the Thai face lacks.
        {"100+ รูปแบบและ riffs", {{"100+ ", false}, {"รูปแบบและ ", false}, {"riffs", false}}},
        {"กีตาร์ทุกชนิด: โฟล์ก ๆ !",
         {{"กีตาร์ทุกชนิด", false}, {": ", false}, {"โฟล์ก ๆ ", false}, {"!", false}}},
        {"All kinds of guitar : Folk", {{"All kinds of guitar : Folk", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<TextRun> runs = layoutLine(c.line, detectScript(c.line), faces);
        std::vector<std::pair<std::string, bool>> got;
        for (const TextRun& r : runs) {
            got.emplace_back(r.text, r.rightToLeft);
        }
        EXPECT_EQ(got, c.runs);
    }
}
