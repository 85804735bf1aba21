/*
 * Links a pattern's list cell to the preview player and to the group of chosen patterns.
 * editChosenPats is the common path for adding and removing, used by the cell's add button here
 * and by a slot's delete button. It changes the collection first, then the slot row, then the
 * cell's flag and look, so the three stay in step. The list tabs at the end recolour themselves
 * and ask the list logic to show the matching list.
 */
#include "patterns/PatternCell.h"

#include "foundation/ColorBank.h"
#include "foundation/TransfromBank.h"
#include "patterns/ChosenPatCollection.h"
#include "patterns/PatternCollection.h"
#include "patterns/PatternListLogic.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace Controller {

engine::Toggle* PatternCell::toggle() const {
    return element().getComponent<engine::Toggle>();
}

void PatternCell::playPattern() {
    if (patInCell == nullptr)
        return;
    engine::Log::info("hello play pattern:" + patInCell->name);
    Logic::PlayPatternLogic* player = Logic::PatternListLogic::Instance().patternPlayer;
    if (player == nullptr)
        return;
    // The preview player is shared by the cells, so whatever it was playing is stopped before the
    // pattern is swapped.
    player->Stop();
    player->SetPattern(*patInCell);
    player->PlayOnce();
}

void PatternCell::setName() {
    if (nameText != nullptr && patInCell != nullptr)
        nameText->text = patInCell->name;
}

void PatternCell::setAddbtStyle() {
    if (Addbt == nullptr)
        return;
    auto* image = Addbt->getComponent<engine::Image>();
    if (image != nullptr)
        image->picture = engine::Engine::current().resources().picture(kAddPicture);
    auto& transforms = TransfromBank::Instance();
    if (isPatternAdded) {
        Addbt->rect().rotation = transforms.angle45;
        if (image != nullptr)
            image->color = ColorBank::Instance().uiRed;
        // An added pattern forces the button visible. The other branch leaves visibility as it is,
        // for setCellStyle or the slot's delete button to decide.
        Addbt->setActive(true);
    } else {
        Addbt->rect().rotation = transforms.angle0;
        if (image != nullptr)
            image->color = ColorBank::Instance().uiWhite;
    }
}

void PatternCell::setCellStyle(bool isCellOn) {
    const auto& colors = ColorBank::Instance();
    const engine::Color c = isCellOn ? colors.uiWhite : colors.uiGrayLight;
    if (PlayBt != nullptr)
        if (auto* image = PlayBt->getComponent<engine::Image>())
            image->color = c;
    if (nameText != nullptr)
        nameText->color = c;
    // A cell that is off but added keeps its button, so the pattern can still be removed from the
    // list.
    if (Addbt != nullptr)
        Addbt->setActive(isCellOn || isPatternAdded);
}

void PatternCell::editChosenPats() {
    auto& chosen = ObjectPool::PatternCollection::Instance();
    auto& group = Logic::ChosenPatCollection::Instance();
    if (isPatternAdded) {
        // The index is the pattern's place in the collection, and deletPad uses it for the slot
        // row, which relies on both having the same order. If the pattern is not found, no slot is
        // touched but the flag is still cleared.
        const int index = chosen.deletPattern(patInCell);
        if (index != ObjectPool::PatternCollection::kNotFound)
            group.deletPad(index);
        isPatternAdded = false;
    } else {
        // A refused pattern leaves the row, the flag and the button as they were.
        if (!chosen.addPattern(patInCell))
            return;
        group.addPat(patInCell->image, patInCell);
        isPatternAdded = true;
    }
    setAddbtStyle();
}

void PatCellAddbt::tap() {
    // Taken here, not on waking: a button in a closed panel has not woken yet.
    if (parentCell == nullptr && parent != nullptr)
        parentCell = parent->getComponent<PatternCell>();
    if (parentCell == nullptr)
        return;
    // Selecting comes first, so the cell is already on when a removal restyles the button.
    if (engine::Toggle* t = parentCell->toggle())
        t->setIsOn(true);
    parentCell->editChosenPats();
}

void PatCellAddbt::onPointerClick(engine::PointerEvent& e) {
    (void)e;
    tap();
}

void PatCategory::onToggle(bool on) {
    const auto& colors = ColorBank::Instance();
    auto* image = element().getComponent<engine::Image>();
    // Switching off changes just the colour; the tab that goes on brings up its list.
    if (!on) {
        if (image != nullptr)
            image->color = colors.uiGrayDeep;
        return;
    }
    if (image != nullptr)
        image->color = colors.uiGrayDark;
    auto& list = Logic::PatternListLogic::Instance();
    // The list is picked by the element's name, so renaming a tab element leaves it changing
    // colour without showing a list.
    if (element().name() == "StrumTitle")
        list.activStrumList();
    else if (element().name() == "FingerTitle")
        list.activFingerList();
}

}  // namespace Controller
