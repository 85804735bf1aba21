#pragma once
// The app's own rating dialog, set up on a screen that carries it.

#include "platform/Element.h"
#include "review/ObjController.h"

namespace screens {

/// Builds the dialog (mask, panel, five stars, five faces, review and quit buttons) under
/// `root`, closed, and returns its logic.
Controller::RManager& buildRatingDialog(engine::Element& root);

/// Builds the "RateButton" under `root` at `pos`: shown only while the profile shows enough use
/// for the dialog, and a tap opens it through `dialog.checkReview()`.
void buildRateButton(engine::Element& root, Controller::RManager& dialog, engine::Vec2 pos);

}  // namespace screens
