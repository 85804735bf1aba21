#pragma once
// Puts the preferences into effect on whatever screen shows: the left-handed view, and the
// settings button on the Guitar screen.

#include "platform/Component.h"
#include "platform/Element.h"

namespace settings {

/// Lives on the kept-alive element "Preferences" (made by install()).
class PreferenceApplier : public engine::Component {
  public:
    /// Name of the element that carries it, and of its settings button ("SettingsButton").
    static constexpr const char* kElementName = "Preferences";
    static constexpr const char* kButtonName = "SettingsButton";

    /// Reads the preferences of the engine's data folder, registers the "Settings" screen's
    /// button and makes the kept-alive element (once per engine).
    static PreferenceApplier& install();
    /// True on the screens the left-handed view mirrors ("Guitar", "Solo", "ChordLib").
    static bool mirrorsScreen(const std::string& name);

    void awake() override;
    /// Each frame: mirrors the view on the screens it covers while left-handed is chosen, and
    /// shows the settings button on the Guitar screen only.
    void update(float dt) override;

  private:
    engine::Element* button_ = nullptr;
    long screen_ = -1;
};

}  // namespace settings
