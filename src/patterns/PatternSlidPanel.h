#pragma once
// The button that slides the pattern panel in and out.

#include "platform/Component.h"
#include "platform/Element.h"

namespace Controller {

/// On the pattern panel's button; a tap opens or closes the panel.
class PatternSlidPanel : public engine::Component {
  public:
    /// Length of both slides, s.
    static constexpr float kSlideSeconds = 0.3f;

    engine::Element* patternPanelRect = nullptr;  ///< "PannelVertcal", slid along x.
    engine::Element* crdPanelRect = nullptr;      ///< The chord bar's panel, slid along y.
    engine::Element* patternList = nullptr;       ///< The lists' area, shown only while open.
    bool isPanelShow = false;                     ///< The panel is open.
    float panelOpenX = 410;                       ///< Anchored x of the open panel.
    float panelClosedX = -271;                    ///< Anchored x of the closed panel.
    float crdOpenY = -18;                         ///< Anchored y of the chord bar, panel open.
    float crdClosedY = 100;                       ///< Anchored y of the chord bar, panel closed.

    /// Opens the panel if closed, else closes it; marks the pattern library as seen.
    void slide();
    /// Taps arrive as clicks.
    bool takesPointer() const override { return true; }
    /// Only clicks matter.
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    /// A click on the button.
    void onPointerClick(engine::PointerEvent& e) override;
};

}  // namespace Controller
