#pragma once
// Lays a line of text out as runs, each drawn in one font and one direction: characters the
// script's font lacks (digits, Latin words, punctuation in Thai or Arabic text) fall back to the
// Latin face, and right-to-left text is ordered by the Unicode bidirectional algorithm.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/FontFinder.h"
#include "platform/sdl/TextScript.h"

namespace engine::sdl {

/// A piece of one line drawn with one font in one direction.
struct TextRun {
    std::string text;          ///< UTF-8, in logical order (the shaper reverses RTL runs).
    Script font;               ///< Face it is drawn with (Latin = NotoSans).
    bool rightToLeft = false;  ///< Shaped right to left.
    /// A face that covers what neither `font` nor the Latin face has (a Japanese title, a
    /// flat sign); file "" for `font` itself.
    FontFace face;
};

/// True if the face for `font` has a glyph for code point `cp`.
using GlyphCheck = std::function<bool(Script font, char32_t cp)>;

/// The code points of a UTF-8 string (malformed bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view utf8);

/// A face of the system that covers a code point (file "" if none does).
using FaceFinder = std::function<FontFace(char32_t cp)>;

/// Runs of one line (no line breaks) of text whose script is `script`, in visual order from
/// left to right; characters the chosen face lacks go to `fallback`'s face where it has one.
std::vector<TextRun> layoutLine(std::string_view line, Script script, const GlyphCheck& hasGlyph,
                                const FaceFinder& fallback = {});

}  // namespace engine::sdl
