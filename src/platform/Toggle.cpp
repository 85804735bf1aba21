/*
 * On/off switches that can share a group keeping one of them on. Clicks and callers enter through
 * setIsOn, which applies the group's rules and then hands over to setRaw, the step that changes
 * state, graphic and listeners. A toggle and its group point at each other, so joining, leaving
 * and destruction update both sides.
 */
#include "platform/Toggle.h"

#include <algorithm>

#include "platform/Element.h"

namespace engine {

void Toggle::setIsOn(bool on, bool notify) {
    if (on == isOn_)
        return;
    if (!on && group_ && !group_->allowSwitchOff && group_->isActiveAndEnabled())
        return;  // the group keeps one toggle on
    if (on && group_)
        group_->notifyOn(this, notify);  // the others go off first, each hearing it
    setRaw(on, notify);
}

void Toggle::setRaw(bool on, bool notify) {
    // Without a change nothing is heard, so of a whole group switched off only the toggles that
    // were on report it.
    if (on == isOn_)
        return;
    isOn_ = on;
    if (graphic)
        graphic->setActive(on);
    if (!notify)
        return;
    // Listeners run from a copy, so one that adds or removes listeners affects the next change,
    // not this loop.
    auto current = listeners_;
    for (auto& f : current)
        if (f)
            f(on);
}

void Toggle::setGroup(ToggleGroup* g) {
    if (group_ == g)
        return;
    if (group_)
        group_->remove(this);
    group_ = g;
    if (group_) {
        group_->add(this);
        // A toggle that joins while on wins: the members already there go off.
        if (isOn_)
            group_->notifyOn(this, true);
    }
}

void Toggle::addListener(std::function<void(bool)> f) {
    listeners_.push_back(std::move(f));
}
void Toggle::removeAllListeners() {
    listeners_.clear();
}

void Toggle::onPointerClick(PointerEvent&) {
    if (!interactable || !isActiveAndEnabled())
        return;
    setIsOn(!isOn_);
}

void Toggle::onEnable() {
    // setIsOn skips unchanged states, so the graphic is matched to the starting state here.
    if (graphic)
        graphic->setActive(isOn_);
}

void Toggle::onDestroy() {
    if (group_)
        group_->remove(this);
    group_ = nullptr;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn())
            return t;
    return nullptr;
}

bool ToggleGroup::anyTogglesOn() const {
    return activeToggle() != nullptr;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    auto list = toggles_;
    for (Toggle* t : list)
        t->setRaw(false, notify);
}

void ToggleGroup::onDestroy() {
    for (Toggle* t : toggles_)
        t->group_ = nullptr;
    toggles_.clear();
}

void ToggleGroup::add(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end())
        toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::notifyOn(Toggle* on, bool notify) {
    auto list = toggles_;
    // setRaw bypasses the rule in setIsOn that would refuse to switch off the last one on.
    for (Toggle* t : list)
        if (t != on)
            t->setRaw(false, notify);
}

}  // namespace engine
