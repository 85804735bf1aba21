#pragma once
// The "Guitar" screen's pattern panel (lists and the five slots) and its templates.

#include "platform/Element.h"

namespace screens {

/// Builds the pattern panel on the right edge of the "Guitar" screen and registers the
/// templates "Pattern" (a list cell) and "PatInGroup" (a slot). Called by the screen builder.
void buildPatternPanel(engine::Element& root);

}  // namespace screens
