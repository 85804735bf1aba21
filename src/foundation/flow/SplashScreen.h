#pragma once
// The start screen "Splash".

#include "platform/Element.h"

namespace screens {

/// Builds the start screen: background, logo, title and the acceptance panel, driven by
/// Controller::Splash_Origin.
void buildSplashScreen(engine::Element& root);

}  // namespace screens
