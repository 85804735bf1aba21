#pragma once
// Plainly labelled stand-ins for the screens that are not built yet, so the flow runs.

#include "platform/Element.h"

namespace app {

/// "ChordLib" stand-in: title and a home button.
void buildChordLibPlaceholder(engine::Element& root);

}  // namespace app
