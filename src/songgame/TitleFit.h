#pragma once
// Song titles cut to the width of their row, ending in "…", so a long title never runs under
// the stars.

#include <string>

namespace Logic {

/// Estimated width of a one-line UTF-8 text, canvas units: per-glyph widths of the app's sans
/// face (narrow, capital, wide and other letters), a little wide rather than narrow.
float estimatedTextWidth(const std::string& utf8, int fontSize, bool bold);

/// `utf8` if it fits `width`; otherwise its longest start (whole characters, trailing spaces
/// and punctuation dropped) that fits with "…" after it.
// TODO(#22): the engine's text ellipsis, which measures the face itself, once it is there.
std::string fitWithEllipsis(const std::string& utf8, float width, int fontSize, bool bold);

}  // namespace Logic
