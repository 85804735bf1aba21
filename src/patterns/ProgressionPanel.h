#pragma once
// The "Guitar" screen's progression panel and its cell template.

#include "platform/Element.h"

namespace screens {

/// Builds the progression panel ("ProgressionArea", its edit button and list) and registers
/// the template "Progression". Called by the screen builder after the pattern panel.
void buildProgressionPanel(engine::Element& root);

}  // namespace screens
