#pragma once
// Plainly labelled stand-ins for the screens that are not built yet, so the flow runs.

#include "platform/Element.h"

namespace app {

/// "IntroPage" stand-in: a "Continue" button that clears `first_Open` and goes to "Guitar".
void buildIntroPlaceholder(engine::Element& root);
/// "GuitarLib" stand-in: title and a home button.
void buildGuitarLibPlaceholder(engine::Element& root);
/// "Solo" stand-in: title and a home button.
void buildSoloPlaceholder(engine::Element& root);

}  // namespace app
