#pragma once
// The latency calibration screen: the player taps along with a click track; the median of the
// taps' offsets is this machine's audio-plus-touch latency. A second step lines a flashing note
// up with the click: the screen's latency.

#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Text.h"

namespace Practice {

/// Controller of the "Calibration" screen (its parts are set with the screen).
class LatencyCalibration : public engine::Component {
  public:
    static constexpr int kTaps = 16;            ///< Taps the audio step takes.
    static constexpr int kCountIn = 4;          ///< Clicks before taps count (one bar).
    static constexpr double kBeat = 0.6;        ///< Click track at 100 bpm, s a beat.
    static constexpr double kFirstClick = 0.5;  ///< From the start to the first click, s.
    static constexpr double kTapRange =
        0.3;  ///< Taps further than this from a click are ignored, s.
    static constexpr float kVisualStep = 5;  ///< Visual offset step, ms.

    /// What the screen is doing.
    enum class Step { Idle, Audio, Visual };

    engine::AudioSource* accentVoice = nullptr;  ///< Click of a bar's first beat.
    engine::AudioSource* beatVoice = nullptr;    ///< Click of the other beats.
    engine::Text* stepText = nullptr;            ///< What to do now.
    engine::Text* countText = nullptr;           ///< Taps so far.
    engine::Text* resultText = nullptr;          ///< The stored latencies.
    engine::Element* flash = nullptr;            ///< The note that flashes in the visual step.

    /// Median of `values` (the mean of the middle two for an even count); 0 if empty.
    static double median(std::vector<double> values);

    /// Starts the audio step: count-in, then 16 taps along with the clicks.
    void startAudio();
    /// A tap on the pad, at the engine's time.
    void tap();
    /// Starts the visual step: the note flashes on each click, shifted by the visual offset.
    void startVisual();
    /// Shifts the flash kVisualStep ms later (+) or earlier (-) and stores it.
    void changeVisual(bool up);
    /// Ends a step (the Done button): the clicks stop.
    void stop();
    /// The current step.
    Step step() const { return step_; }
    /// Offsets of the counted taps, s.
    const std::vector<double>& offsets() const { return offsets_; }

    /// Shows the stored latencies.
    void start() override;
    /// Clicks on their due samples; the flash.
    void update(float dt) override;

  private:
    double clickTime(long k) const { return t0_ + kFirstClick + double(k) * kBeat; }
    void refresh();
    Step step_ = Step::Idle;
    double t0_ = 0;
    long nextClick_ = 0;
    std::vector<double> offsets_;
};

/// Builds the "Calibration" screen under `root`.
void buildCalibrationScreen(engine::Element& root);

}  // namespace Practice
