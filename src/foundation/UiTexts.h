#pragma once
// The start screen's terms panel and the tutorial's captions in the nine languages of the intro.

#include <string_view>

namespace Util {

/// A text of the terms panel or the tutorial.
enum class UiText {
    WelcomeTitle,
    WelcomeBody,
    PrivacyPolicy,
    TermsOfUse,
    Decline,
    Accept,
    DeclineTitle,
    DeclineBody,
    Back,
    JamCaption,
    AddCaption,
    AddChords,
    AddPatterns,
    GotIt,
};

/// `key` in `language` (the device's English language name); English for any other language.
const char* uiText(UiText key, std::string_view language);
/// `key` in the running device's language.
const char* uiText(UiText key);
/// True for the languages written right to left (Arabic).
bool isRightToLeft(std::string_view language);

}  // namespace Util
