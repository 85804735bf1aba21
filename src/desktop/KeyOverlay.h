#pragma once
// The key overlay: the "?" button in the top-right corner and the panel listing every key.

#include "platform/Component.h"
#include "platform/Element.h"

namespace desktop {

/// Builds and shows the overlay; on the key bindings' element.
class KeyOverlay : public engine::Component {
  public:
    /// Name of the overlay's panel element ("KeyOverlay") and of its button ("KeyHelpButton").
    static constexpr const char* kPanelName = "KeyOverlay";
    static constexpr const char* kButtonName = "KeyHelpButton";

    bool shown() const;                ///< True while the panel shows.
    void show(bool on);                ///< Shows or hides the panel.
    void toggle() { show(!shown()); }  ///< F1 and "?".

    void awake() override;
    /// Shows the button on the Guitar screen only, where the corner is free.
    void update(float dt) override;

  private:
    engine::Element* panel_ = nullptr;
    engine::Element* button_ = nullptr;
};

}  // namespace desktop
