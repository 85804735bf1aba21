#pragma once
// The actors of the intro pages: one per page runs its animation and its Next action.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace Controller {

class IntroPageController;

/// Page 1: the picture with two hit marks moving in.
class IntroActor1 : public engine::Component {
  public:
    IntroPageController* pageController = nullptr;  ///< The page's controller.
    engine::Vec2 hit1Target{-58, 0};                ///< Where `Hit1` moves to, anchored units.
    engine::Vec2 hit2Target{-58, 139};              ///< Where `Hit2` moves to, anchored units.

    /// Timed routine: the page sound, then the two hit marks move in and fade in.
    engine::Routine PageAniIE();
    /// Next on page 1: fades the page out, starts page 2 and the text switch, rebinds Next.
    void PageFinish();
    /// Timed routine: fades the picture and hit marks out, then hides the picture.
    engine::Routine PageFinishIE();
};

/// Page 2: three pictures shown in turn, each change with its own sound.
class IntroActor2 : public engine::Component {
  public:
    IntroPageController* pageController = nullptr;  ///< The page's controller.
    bool isLoop = true;                             ///< The picture cycle repeats.
    int pageIdx = 1;                                ///< Next step of the cycle, 1..3.
    static constexpr float stepSeconds = 2.2f;      ///< Time between picture changes, s.

    /// Timed routine: shows picture 1 and cycles 1 -> 2 -> 3 -> 1 while `isLoop`.
    engine::Routine pageAniIE();
    /// Next on page 2: ends the cycle, fades the page out, starts page 3 and the text switch.
    void PageFinish();
    /// Timed routine: fades the three pictures out, hides them and ends the loop.
    engine::Routine PageFinishIE();

  private:
    void cycleStep();
};

/// Page 3: two pictures, then the chord labels highlighted in turn with ripples.
class IntroActor3 : public engine::Component {
  public:
    IntroPageController* pageController = nullptr;  ///< The page's controller.
    bool isAniLoop = true;                          ///< The chord highlight repeats.
    static constexpr float labelSeconds = 2.16f;    ///< Time each chord label stays lit, s.

    /// Timed routine: fades the pictures in, plays the page sound, highlights labels 0..3.
    engine::Routine pageAniIE();
    /// Timed routine: lights chord label `i` and sends three ripples from it, 0.1 s apart.
    engine::Routine hiLightCrd(int i);
    /// Next on page 3: ends the highlight, fades the page out and leaves the intro.
    void PageFinish();
    /// Timed routine: fades and hides the page's pictures, labels, finger and strum.
    engine::Routine FinishIE();
};

/// Leaves the intro.
class IntroActor4 : public engine::Component {
  public:
    IntroPageController* pageController = nullptr;  ///< The page's controller.

    /// Clears `first_Open` in the profile and lets the held next screen take over.
    void intoGuitarFree();
};

}  // namespace Controller
