#pragma once
// The "Guitar" screen: six strings to strum, the chord bar, the finger guide, navigation.

#include "platform/Element.h"

namespace screens {

/// Builds the "Guitar" screen under `root` (registered as the screen's builder).
void buildGuitarScreen(engine::Element& root);

}  // namespace screens
