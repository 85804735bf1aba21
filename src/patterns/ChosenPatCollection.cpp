/*
 * Runs a row of five reusable slots for the chosen patterns, each with an icon, a toggle and a
 * player. The slots are made once, hidden, and an active slot counts as taken: addPat fills the
 * first hidden one and deletPad hides one and moves it to the end. The array order must match the
 * order of the chosen patterns, because removal works by index. A slot's delete button does not
 * empty the slot itself but goes through the pattern's list cell, which updates the collection,
 * the row and its own add button together.
 */
#include "patterns/ChosenPatCollection.h"

#include "foundation/ColorBank.h"
#include "patterns/PatternCell.h"
#include "patterns/PatternCollection.h"
#include "patterns/PatternListLogic.h"
#include "platform/Engine.h"

namespace Controller {

engine::Toggle* PatInGroup::toggle() const {
    return element().getComponent<engine::Toggle>();
}

void PatInGroup::strumIconGo() {
    if (strumImg != nullptr)
        strumImg->setActive(true);
    if (fingerImg != nullptr)
        fingerImg->setActive(false);
    // Set even when the icon is missing; patternToggleBehavior then finds null and skips the
    // colouring.
    nowImg = strumImg;
}

void PatInGroup::fingerIconGo() {
    if (fingerImg != nullptr)
        fingerImg->setActive(true);
    if (strumImg != nullptr)
        strumImg->setActive(false);
    nowImg = fingerImg;
}

// The icon is coloured before the player is checked, so a slot without a player still shows its on
// or off state.
void PatInGroup::patternToggleBehavior(bool toggleOn) {
    const auto& colors = ColorBank::Instance();
    if (nowImg != nullptr)
        if (auto* image = nowImg->getComponent<engine::Image>())
            image->color = toggleOn ? colors.uiBlue : colors.uiWhite;
    if (player == nullptr)
        return;
    if (toggleOn)
        player->Play();
    else
        player->Stop();
}

void PatInGroup::onDisable() {
    if (element().isDestroyed())
        return;
    // Goes through the toggle instead of stopping the player directly, so the toggle's state is
    // reset as well.
    if (engine::Toggle* t = toggle(); t != nullptr && t->isOn())
        t->setIsOn(false);
}

void PatInGroup::deletBtGo(bool shown) {
    if (deletBt != nullptr)
        deletBt->setActive(shown);
}

void PatInGroupDeBt::tap() {
    auto* slot = parent ? parent->getComponent<PatInGroup>() : nullptr;
    if (slot == nullptr)
        return;
    // Look the cell up before editing: removal runs deletPad, which clears slot->pattern.
    PatternCell* cell = Logic::PatternListLogic::Instance().getCellByPat(slot->pattern);
    if (cell == nullptr)
        return;
    cell->editChosenPats();
    // After a removal setAddbtStyle leaves the add button's visibility alone, so an unselected
    // cell would keep showing it without this step.
    engine::Toggle* t = cell->toggle();
    if (t != nullptr && !t->isOn() && cell->Addbt != nullptr)
        cell->Addbt->setActive(false);
}

void PatInGroupDeBt::onPointerClick(engine::PointerEvent& e) {
    (void)e;
    tap();
}

}  // namespace Controller

namespace Logic {

ChosenPatCollection& ChosenPatCollection::Instance() {
    auto& screens = engine::Engine::current().screens();
    if (auto* found = screens.findComponent<ChosenPatCollection>())
        return *found;
    // A collection made here has no patGroup and only null slots, so addPat and deletPad do
    // nothing on it until the slots are generated.
    return screens.currentRoot().createChild(kElementName).addComponent<ChosenPatCollection>();
}

void ChosenPatCollection::generateChosenPats() {
    patsInGroup.fill(nullptr);
    if (patGroup == nullptr)
        return;
    auto& res = engine::Engine::current().resources();
    auto* group = patGroup->getComponent<engine::ToggleGroup>();
    for (int i = 0; i < kSlots; ++i) {
        engine::Element& slot = res.instantiate(patInGroupPreb, *patGroup);
        patsInGroup[size_t(i)] = &slot;
        auto* s = slot.getComponent<Controller::PatInGroup>();
        if (s != nullptr) {
            s->pattern = nullptr;
            s->player = slot.getComponent<PlayPatternLogic>();
            if (s->player == nullptr)
                s->player = &slot.addComponent<PlayPatternLogic>();
            if (auto* t = s->toggle()) {
                // The listener holds a plain pointer to the slot component, which sits on the same
                // element as the toggle.
                t->addListener([s](bool on) { s->patternToggleBehavior(on); });
                t->setGroup(group);
            }
        }
        // Must come before the filling below, as addPat looks for inactive slots and would find
        // none.
        slot.setActive(false);
    }
    for (const auto& p : ObjectPool::PatternCollection::Instance().chosenPats)
        addPat(p->image, p);
}

void ChosenPatCollection::addPat(const std::string& imgStyle,
                                 const std::shared_ptr<Pattern>& pattern) {
    // With all five slots active the loop ends without effect, so a sixth pattern gets no slot.
    for (engine::Element* slot : patsInGroup) {
        if (slot == nullptr || slot->activeSelf())
            continue;
        slot->setActive(true);
        auto* s = slot->getComponent<Controller::PatInGroup>();
        if (s == nullptr)
            return;
        if (imgStyle == "strum")
            s->strumIconGo();
        else if (imgStyle == "finger")
            s->fingerIconGo();
        s->pattern = pattern;
        if (s->nameText != nullptr)
            s->nameText->text = pattern ? pattern->name : "";
        if (s->player != nullptr && pattern != nullptr)
            s->player->SetPattern(*pattern);
        return;
    }
}

void ChosenPatCollection::deletPad(int index) {
    if (index < 0 || index >= kSlots || patsInGroup[size_t(index)] == nullptr)
        return;
    engine::Element* emptied = patsInGroup[size_t(index)];
    if (auto* s = emptied->getComponent<Controller::PatInGroup>()) {
        // A slot that played is switched off first, so when it is filled again it does not
        // show as on while silent.
        if (auto* t = s->toggle(); t != nullptr && t->isOn())
            t->setIsOn(false);
        s->pattern = nullptr;
    }
    emptied->setActive(false);
    // Closes the gap so that taken slots stay in front: removing index 1 from A B C D E gives A C
    // D E B, and the next addPat fills the slot right after the last taken one.
    for (int i = index; i + 1 < kSlots; ++i)
        patsInGroup[size_t(i)] = patsInGroup[size_t(i + 1)];
    patsInGroup[kSlots - 1] = emptied;
    // Repeats the array's new order among the siblings, so the row on screen agrees with the
    // indices.
    emptied->setAsLastSibling();
}

}  // namespace Logic
