#pragma once
// The "Settings" screen: its elements and the controller that shows and changes the preferences.

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace settings {

/// Builds the "Settings" screen on `root`.
void buildSettingsScreen(engine::Element& root);

/// On "SettingsController": each control changes Preferences::current(), stores it at once and
/// shows the new values.
class SettingsController : public engine::Component {
  public:
    /// The languages offered ("" = the system's), in the list's order.
    static const std::vector<std::string>& languages();

    engine::Button* leftHanded = nullptr;   ///< "SetLeftHanded": on / off.
    std::vector<engine::Button*> spelling;  ///< By key, sharps, flats.
    engine::Text* metronome = nullptr;      ///< "80 %".
    engine::Text* outputLatency = nullptr;  ///< "0 ms".
    engine::Text* inputLatency = nullptr;   ///< "0 ms".
    engine::Text* language = nullptr;       ///< The chosen language.
    engine::Text* audioOutput = nullptr;    ///< The chosen output device.
    engine::Text* audioInput = nullptr;     ///< The chosen input device.

    /// Shows the stored values.
    void start() override;
    /// Shows the current values on every control.
    void refresh();
    /// Stores the preferences and shows them.
    void changed();
    /// The next (step > 0) or previous entry of `list` after `now`, cycling.
    static std::string cycle(const std::vector<std::string>& list, const std::string& now,
                             int step);
};

}  // namespace settings
