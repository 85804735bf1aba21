#pragma once
// The texts of the three intro pages in their nine languages.

#include <string>
#include <string_view>
#include <vector>

namespace Logic {

/// The text block of one intro page: a title and three lines.
struct IntroPageTexts {
    std::string_view title;  ///< Title above the lines.
    std::string_view line1;  ///< First line.
    std::string_view line2;  ///< Second line.
    std::string_view line3;  ///< Third line.
};

/// The languages the intro has its own texts for, in the order they are compared.
const std::vector<std::string_view>& introLanguages();

/// Texts of page 1 (the screen set-up) for `language` (English name); null for any language
/// not listed, whose page 1 keeps the texts set up with the screen.
const IntroPageTexts* introPage1Texts(std::string_view language);

/// Texts of page 2 or 3 for `language`; the English row for any language not listed; null
/// for any other page number.
const IntroPageTexts* introPageTexts(int page, std::string_view language);

/// Label of the Next button for `language`; null for any language not listed.
const char* introNextLabel(std::string_view language);

}  // namespace Logic
