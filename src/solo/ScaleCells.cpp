/*
 * Rows of the key and scale lists pass their idx to the shared ScaleModeController when clicked,
 * and it calls CellOn and CellOff on them to show the choice.
 */
#include "solo/ScaleCells.h"

#include "foundation/ColorBank.h"
#include "solo/ScaleModeController.h"

namespace Controller {

namespace {
// Works for both row types through their bg and text; either may be null.
template <class Cell>
void look(Cell& c, bool lit) {
    const ColorBank& colors = ColorBank::Instance();
    if (c.bg != nullptr)
        c.bg->color = lit ? colors.uiDimOrange : colors.uiOpacity;
    if (c.text != nullptr)
        c.text->color = lit ? colors.uiWhite : colors.uiGrayLight;
}
}  // namespace

void ToneCell::chooseTone() {
    ScaleModeController::Instance()->chooseTone(idx);
}

void ToneCell::CellOn() {
    look(*this, true);
}

void ToneCell::CellOff() {
    look(*this, false);
}

void ScaleCell::chooseScale() {
    ScaleModeController::Instance()->chooseScale(idx);
}

void ScaleCell::CellOn() {
    look(*this, true);
}

void ScaleCell::CellOff() {
    look(*this, false);
}

}  // namespace Controller
