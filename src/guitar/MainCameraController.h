#pragma once
// The "Guitar" screen's controller: runs the screen start in its fixed order.

#include <functional>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Routine.h"

namespace Controller {

/// Runs the "Guitar" screen start and the beginner's play-button pulse.
class MainCameraController : public engine::Component {
  public:
    static constexpr float kPulseSeconds = 0.6f;  ///< One beat of the play-button pulse, s.

    engine::Image* playBt = nullptr;        ///< Image of the song button's beginner highlight.
    engine::Element* playBtRect = nullptr;  ///< Element of that highlight.
    /// Steps 6-7: builds the pattern lists and the chosen-pattern group; set by the screen.
    std::function<void()> startPatterns;

    /// The screen start: voices, background, marking, strings, chord bar, profile, pulse.
    void start() override;
    /// The play-button pulse; runs while the profile's `isBeginner` is true.
    engine::Routine playBtPulse();
};

}  // namespace Controller
