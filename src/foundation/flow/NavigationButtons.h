#pragma once
// Buttons that change the screen or open a page when their element is clicked.

#include "platform/Component.h"

namespace Util {

/// Base of the navigation buttons: acts on a click (tap) of its element.
class NavigationButton : public engine::Component {
  public:
    /// What the button does; called on each click.
    virtual void act() = 0;

    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    void onPointerClick(engine::PointerEvent& e) override;
};

/// Goes to "Guitar" at once.
class GoGuitar : public NavigationButton {
  public:
    void act() override;
};

/// Goes to "ChordLib" at once.
class GoCrdLib : public NavigationButton {
  public:
    void act() override;
};

/// Goes to "GuitarLib" at once.
class GoGuitarLib : public NavigationButton {
  public:
    void act() override;
};

/// Goes to "Solo" at once.
class GoSolo : public NavigationButton {
  public:
    void act() override;
};

/// Returns to the remembered screen (`SceneController::exSceneName`).
class GoBack : public NavigationButton {
  public:
    void act() override;
};

/// Opens the privacy-policy page address in the system's browser.
class OpenPrivacyPolicy : public NavigationButton {
  public:
    void act() override;
};

/// Opens the terms-of-use page address in the system's browser.
class OpenTermOfUse : public NavigationButton {
  public:
    void act() override;
};

}  // namespace Util
