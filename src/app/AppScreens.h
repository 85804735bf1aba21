#pragma once
// Every screen and template of the app, registered with the engine.

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace screens {

/// Names of the app's screens, in the order screenshots are taken.
const std::vector<std::string>& appScreenNames();
/// Registers every screen and the "Loading" template with `engine`.
void registerAppScreens(engine::Engine& engine);

}  // namespace screens
