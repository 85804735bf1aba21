#pragma once
// Fitting a label into its rect: the size steps down to a minimum, lines break between words,
// and what still does not fit ends in "…". The backend measures; this decides.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The ellipsis that ends a cut label.
inline constexpr std::string_view kEllipsis = "\u2026";

/// A label laid out for its rect.
struct FittedText {
    std::string lines;  ///< The text to draw, its lines joined by '\n' (no further wrapping).
    int size = 0;       ///< Font size it is drawn at (the measure's unit, e.g. pixels).
    int lineCount = 1;  ///< Number of lines.
    int width = 0;      ///< Widest line, measure units.
    bool cut = false;   ///< Something was left out (the last line ends in "…").
};

/// Width of one line of text at a font size, in the same unit as the box.
using LineMeasure = std::function<int(std::string_view line, int size)>;

/// Lays `text` out in a box of boxWidth x boxHeight: at `size`, or the largest smaller size
/// down to `minSize` at which it fits whole; lines break only where the text has '\n' or, if
/// `wrap`, between words (a word wider than the box breaks between characters only at
/// `minSize`). A block of n lines is (n - 1) x lineSkip(size) + size high. At `minSize`, lines
/// that do not fit are left out and the last one kept ends in "…".
FittedText fitText(const std::string& text, int size, int minSize, int boxWidth, int boxHeight,
                   bool wrap, const LineMeasure& measure,
                   const std::function<int(int size)>& lineSkip);

}  // namespace engine
