#pragma once

#include <string>
#include <string_view>

namespace engine::sdl {

/// The writing systems the text renderer picks a font for.
enum class Script { Latin, Arabic, Thai };

/// Folder of the Noto fonts (Debian's fonts-noto-core).
inline constexpr std::string_view kNotoFontDir = "/usr/share/fonts/truetype/noto/";

/// Decodes the UTF-8 sequence at s[i] and moves i past it (i < s.size() on entry); a malformed
/// sequence gives one U+FFFD and i stops at the first byte that does not belong to it.
char32_t nextCodePoint(std::string_view s, size_t& i);

/// Script of a UTF-8 string: Arabic or Thai as soon as one of its code points is, else Latin.
Script detectScript(std::string_view utf8);

/// Font file for a script; bold picks the bold face for Latin text only.
std::string fontPathFor(Script script, bool bold);

/// ISO 15924 script tag handed to HarfBuzz ("Latn", "Arab", "Thai").
const char* scriptTag(Script script);

/// True for scripts written right to left.
bool isRightToLeft(Script script);

}  // namespace engine::sdl
