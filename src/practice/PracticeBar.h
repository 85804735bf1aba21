#pragma once
// The practice strip of the "Guitar" screen: tempo of patterns and progressions, metronome on
// or off with its volume, and progression looping.

#include <string>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Text.h"

namespace Logic {
class PlayPatternLogic;
}
namespace Controller {
class ProgressionLogic;
}

namespace Practice {

/// Controller of the strip (on "PracticeBar"); applies the stored settings at start.
class PracticeBar : public engine::Component {
  public:
    engine::Element* strip = nullptr;      ///< The strip itself, hidden while a song is in view.
    engine::Text* tempoText = nullptr;     ///< "96 bpm · 4/4", or the pattern's own tempo.
    engine::Text* volumeText = nullptr;    ///< Click volume, "80 %".
    engine::Text* clickText = nullptr;     ///< "Click on" / "Click off".
    engine::Text* loopText = nullptr;      ///< "Loop on" / "Loop off".
    engine::Element* songPanel = nullptr;  ///< Shown song panel hides the strip.
    engine::Element* gameLane = nullptr;   ///< Shown game field hides the strip.
    engine::Element* results = nullptr;    ///< Shown results hide the strip.
    /// The progression panel, whose cells show the tempo they play at.
    Controller::ProgressionLogic* progressions = nullptr;

    /// The tempo marks of a metronome, bpm (40 .. 208).
    static const int* tempoMarks(int* count);
    /// The next mark above (`up`) or below `bpm`.
    static int stepTempo(int bpm, bool up);
    /// "4/4", "3/4", "2/4", "6/8" from a pattern's beat code.
    static std::string timeSignature(int beatCode);

    /// Faster (+) or slower (-) by one mark; from a pattern's own tempo, from that tempo.
    void changeTempo(bool up);
    /// Back to each pattern's own tempo.
    void ownTempo();
    /// Metronome on or off.
    void toggleClick();
    /// Click volume up or down by 10 %.
    void changeVolume(bool up);
    /// Progression looping on or off.
    void toggleLoop();
    /// The texts from the settings and the last pattern started.
    void refresh();

    /// Applies the stored settings and hooks the tempo display to the pattern players.
    void awake() override;
    /// Shows the settings in the texts.
    void start() override { refresh(); }
    /// Hides the strip while the song panel, the game or its results are shown; counts the time
    /// patterns play and keeps it when they stop (and each minute while they play).
    void update(float dt) override;
    /// Unhooks the display.
    void onDestroy() override;

    /// Seconds patterns and progressions have played since the last entry in the history.
    double patternSeconds() const { return patternSeconds_; }
    /// Puts the pattern time played so far into the history (at least 5 s), as one entry.
    void keepPatternTime();

  private:
    double patternSeconds_ = 0;  // time while any pattern player ran
    int lastBpm_ = 0;            // bpm of the last pattern started
    int lastBeatCode_ = 44;      // its beat code
};

/// Builds the strip, the metronome voices and their controllers under the "Guitar" screen's
/// root (after the song game, whose panel and field hide the strip).
void buildPracticeBar(engine::Element& root);

}  // namespace Practice
