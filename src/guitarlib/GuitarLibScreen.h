#pragma once
// The "GuitarLib" screen: the instrument chooser and the rating dialog.

#include "platform/Element.h"

namespace screens {

/// Builds "GuitarLib": six instrument pages in a horizontal scroll view "GtLibRect", the name
/// "GtName" with its light and lines, the preview voice "GtLibAS", the "ChooseButton", the home
/// button, the toast text and the rating dialog with its "RateButton".
void buildGuitarLibScreen(engine::Element& root);

}  // namespace screens
