/*
 * Chooses how a UTF-8 string is to be shaped: by its writing system, then by the font file,
 * shaping tag and direction that go with it. detectScript steps through the string with
 * nextCodePoint and tests each code point against fixed Unicode ranges; the Script it returns is
 * what the other lookups take. Latin is the fallback throughout, so text in any other script gets
 * the NotoSans face. Nothing is stored between calls.
 */
#include "platform/sdl/TextScript.h"

#include <cstdint>

namespace engine::sdl {

namespace {

bool isArabic(char32_t cp) {
    return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) ||
           (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

bool isThai(char32_t cp) {
    return cp >= 0x0E00 && cp <= 0x0E7F;
}

}  // namespace

// Each path moves i forward by at least one byte, so a loop such as detectScript's ends on
// malformed input too.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    ++i;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E0 B8 81 starts at 0, becomes 0x38, then 0x0E01, a
        // Thai letter.
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        ++i;
    }
    return cp;
}

Script detectScript(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        if (isArabic(cp)) {
            return Script::Arabic;
        }
        // The first Arabic or Thai code point decides, so a string holding both takes the script
        // that comes first.
        if (isThai(cp)) {
            return Script::Thai;
        }
    }
    return Script::Latin;
}

std::string fontPathFor(Script script, bool bold) {
    std::string path(kNotoFontDir);
    switch (script) {
        case Script::Arabic:
            return path + "NotoSansArabic-Regular.ttf";
        case Script::Thai:
            return path + "NotoSansThai-Regular.ttf";
        case Script::Latin:
            break;
    }
    return path + (bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf");
}

const char* scriptTag(Script script) {
    switch (script) {
        case Script::Arabic:
            return "Arab";
        case Script::Thai:
            return "Thai";
        case Script::Latin:
            break;
    }
    return "Latn";
}

bool isRightToLeft(Script script) {
    return script == Script::Arabic;
}

}  // namespace engine::sdl
