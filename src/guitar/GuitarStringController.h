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

/// Volume factor of a stroke whose pointer crossed the string at `speed` canvas units per s:
/// from 0.25 (-12 dB) for a slow slide to 1 for a fast swipe, on a log scale of the speed; a
/// touch without a speed (a press on the string) plays at 0.5.
float strokeGain(float speed);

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

    static constexpr float kReleaseSeconds = 0.03f;  ///< How long a replaced tone dies away, s.

    /// The sounding operation: a touch entering the string (now), or a pattern player's note
    /// that is due at `due` (unscaled engine time, s), so its voice starts on that sample;
    /// `gain` scales its volume (a pattern's accent).
    void playString(std::optional<double> due = std::nullopt, float gain = 1);
    /// The sounding operation for a touch made at `at` (the clock's realNow() axis, s) by a
    /// stroke of `gain` (strokeGain()): the voice starts as close after it as the device can,
    /// strings crossed in one move keeping their spacing.
    void touchString(double at, float gain);
    /// The tone this string sounds now, or -1 (never struck, or its voice has ended).
    int soundingTone() const;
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
    struct Timing {
        enum Kind { Now, Due, Touch } kind = Now;
        double time = 0;
    };
    bool gameRunning() const;
    void sound(Timing timing, float gain);
    void endOldTone(int tone);
    // The tone this string last started; its voice is looked up in the bank each time, since
    // the bank may be rebuilt (another instrument) while the string lives.
    int sounding_ = -1;
};

}  // namespace Controller
