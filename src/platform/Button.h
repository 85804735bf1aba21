#pragma once
// Button: click actions, tinting its element's Image while pressed.

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

/// A clickable control; listeners run in the order added.
class Button : public Component {
  public:
    bool interactable = true;                    ///< False = ignores pointers, shows disabledColor.
    Color normalColor{1, 1, 1, 1};               ///< Tint at rest.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};  ///< Tint while pressed.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< Tint while not interactable.

    void addListener(std::function<void()> f);                  ///< Adds a click action.
    void removeAllListeners();                                  ///< Removes every click action.
    size_t listenerCount() const { return listeners_.size(); }  ///< Number of actions.
    void click();  ///< Runs the click actions now (if interactable and active).

    unsigned pointerEvents() const override;
    bool takesPointer() const override { return true; }
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerClick(PointerEvent& e) override;
    void update(float dt) override;

  private:
    void applyTint(Color c);
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
