/*
 * Turns pointer events into click actions and tints the Image, if there is one, on the same
 * element. Press and release only change the tint; the actions run on the click event or a direct
 * click().
 */
#include "platform/Button.h"

#include "platform/Element.h"
#include "platform/Image.h"

namespace engine {

void Button::addListener(std::function<void()> f) {
    listeners_.push_back(std::move(f));
}
void Button::removeAllListeners() {
    listeners_.clear();
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled())
        return;
    // A listener may remove all listeners (or add some): run the ones present now.
    auto current = listeners_;
    // An action removed by an earlier one still runs in this click; one added waits for the next.
    for (auto& f : current)
        if (f)
            f();
}

unsigned Button::pointerEvents() const {
    return interactable ? (kPointerDown | kPointerUp | kPointerClick) : kPointerNone;
}

void Button::onPointerDown(PointerEvent&) {
    pressed_ = true;
    applyTint(pressedColor);
}

void Button::onPointerUp(PointerEvent&) {
    pressed_ = false;
    applyTint(interactable ? normalColor : disabledColor);
}

void Button::onPointerClick(PointerEvent&) {
    click();
}

void Button::update(float) {
    // Repainted on each update, so a change of `interactable` shows without a pointer event.
    if (!pressed_)
        applyTint(interactable ? normalColor : disabledColor);
}

void Button::applyTint(Color c) {
    if (auto* im = element().getComponent<Image>())
        im->tint = c;
}

}  // namespace engine
