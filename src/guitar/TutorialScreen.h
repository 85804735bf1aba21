#pragma once
// The "Tutorial" screen: the jam and add hints that lead into "Guitar".

#include "platform/Element.h"

namespace screens {

/// Builds "Tutorial": strings behind the jam hint's tap marks and arrow, the add hint's two
/// add buttons, both captions, the confirm button and `Controller::Tutorial`.
void buildTutorialScreen(engine::Element& root);

}  // namespace screens
