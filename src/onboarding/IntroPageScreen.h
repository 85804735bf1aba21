#pragma once
// The "IntroPage" screen: three intro pages of the first start with a common text block.

#include "platform/Element.h"

namespace screens {

/// Builds "IntroPage": pictures of the three pages, the text block, the Next button, the page
/// sounds, the page actors and `Controller::IntroPageController`.
void buildIntroPageScreen(engine::Element& root);

}  // namespace screens
