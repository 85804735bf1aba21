#pragma once
// One string of the "Guitar" screen: sounds its tone when a touch enters it, with a flash.

#include <optional>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Math.h"

namespace Controller {

/// The song game's running flag as the strings read it; the game controller carries it.
struct GameRunFlag {
    bool isGameStart = false;  ///< True while a song game runs.
};

/// Judge of string touches during a song game; the hit matcher implements it.
class StringTouchJudge {
  public:
    virtual ~StringTouchJudge() = default;
    /// Called with the string number (1..6) each time an open string sounded.
    virtual void checkMatch(int strPos) = 0;
};

/// Heights of the twelve-string instrument's strings 1..6, canvas units.
inline constexpr float kTwelveStringHeights[6] = {18, 21, 27, 27, 32, 37};

/// The controller of one "String_n" element; its rect is the string's touch area.
class GuitarStringController : public engine::Component {
  public:
    bool isClosed = false;                  ///< Muted for the current chord: touches are ignored.
    int stringNum = 1;                      ///< 1 (highest) .. 6 (lowest), set by the screen.
    engine::Element* closedImg = nullptr;   ///< Marker shown while closed.
    StringTouchJudge* matcher = nullptr;    ///< Song game hit matcher; null: no song game.
    GameRunFlag* gameController = nullptr;  ///< Song game controller; null: no game runs.
    engine::AudioSource* audioSource = nullptr;    ///< Voice the next touch plays.
    int nowTone = 0;                               ///< Tone last given by the song game.
    engine::Element* strRect = nullptr;            ///< The string picture's element.
    engine::Image* strImage = nullptr;             ///< The string picture.
    engine::Element* shadowRect = nullptr;         ///< The shadow's element.
    engine::Image* shadowImage = nullptr;          ///< The shadow picture.
    engine::Vec3 playScale{1, 2.5f, 1};            ///< Scale the string jumps to on a strike.
    engine::Color playColor{1, 1, 1, 0.4f};        ///< Colour the string jumps to on a strike.
    engine::Vec3 shadowplayScale{1, 2.5f, 1};      ///< Scale the shadow jumps to.
    engine::Color shadowplayColor{1, 1, 1, 0.2f};  ///< Colour the shadow jumps to.

    static constexpr float kStrikeSeconds = 0.2f;  ///< Length of both strike halves, s.
    static constexpr float kShadowAlpha = 0.68f;   ///< Shadow alpha at rest.

    /// The sounding operation: a touch entering the string (now), or a pattern player's note
    /// that is due at `due` (unscaled engine time, s), so its voice starts on that sample.
    void playString(std::optional<double> due = std::nullopt);
    /// Gives the string its next tone during a song game (voice of `tone` from the bank), also
    /// when `tone` equals `nowTone`: a touch outside the game may have rebound the voice since.
    void setStrTone(int tone);
    /// String half of the strike: jump to playScale/playColor, ease back in 0.2 s.
    void playStrAni();
    /// Shadow half of the strike: jump, ease back to y-scale 1 and alpha 0.68 in 0.2 s.
    void playShadowAni();

    /// Applies the twelve-string look when the user's instrument is "Twelve".
    void awake() override;
    /// Leaves the string pool when the string goes away.
    void onDestroy() override;
    /// Strings are pointer targets.
    bool takesPointer() const override { return true; }
    /// Only entering matters: a down on the string enters it too.
    unsigned pointerEvents() const override { return engine::kPointerEnter; }
    /// A touch entered the string's area (a down on it enters too).
    void onPointerEnter(engine::PointerEvent& e) override;

  private:
    bool gameRunning() const;
};

}  // namespace Controller
