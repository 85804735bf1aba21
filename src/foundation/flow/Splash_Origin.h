#pragma once
// The start screen's controller: acceptance of the terms, start sound, hand-over.

#include <memory>

#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Routine.h"
#include "platform/Screens.h"

namespace Controller {

/// Asks once for acceptance of the terms of use and the privacy policy, then plays the start
/// sound, keeps the display awake and after 3 s shows "IntroPage" (very first start) or
/// "Guitar". Every field is set by the screen definition.
class Splash_Origin : public engine::Component {
  public:
    engine::Element* AcceptMask = nullptr;        ///< Acceptance panel covering the screen.
    engine::Element* WelcomPart = nullptr;        ///< The panel's request to accept, with links.
    engine::Element* CannotPart = nullptr;        ///< The panel's view after declining.
    engine::Button* privacyBtn = nullptr;         ///< Opens the privacy-policy page.
    engine::Button* termBtn = nullptr;            ///< Opens the terms-of-use page.
    engine::Button* optionBtn = nullptr;          ///< Declines: switches to `CannotPart`.
    engine::Button* backBtn = nullptr;            ///< From `CannotPart` back to `WelcomPart`.
    engine::Button* acceptBtn = nullptr;          ///< Accepts the terms.
    engine::AudioSource* audioSource = nullptr;   ///< The start sound.
    static constexpr float handOverDelay = 3.0f;  ///< From hand-over to the next screen, s.

    /// Asks the engine for 60 frames per second.
    void awake() override;
    /// Loads the profile; hands over at once if the terms were accepted, else shows the panel.
    void start() override;

    /// True once the hand-over began (sound played, next screen loading).
    bool handingOver() const { return _handingOver; }
    /// The held background load of the next screen (null before the hand-over).
    std::shared_ptr<engine::AsyncLoad> nextScreen() const { return _nextScreen; }

  private:
    void connectButtons();
    void showWelcome();
    void showDecline();
    void accept();
    void handOver();
    engine::Routine releaseAfterDelay();

    bool _handingOver = false;
    std::shared_ptr<engine::AsyncLoad> _nextScreen;
};

}  // namespace Controller
