#pragma once
// Practice in the song game: tempo and wait mode on the song panel; in the game the pause
// button, the progress bar with its loop marks, the metronome and count-in, and the live
// judgement, combo and accuracy; in the results the timing figures, best beside latest and
// the histogram; every finished play goes to the history.

#include <cstdint>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "practice/PlayStats.h"
#include "practice/SongMeter.h"

namespace Controller {
class CrdGameController;
}

namespace Practice {

class Metronome;

/// On "SongPractice" of the "Guitar" screen; the parts are set with the screen.
class SongPractice : public engine::Component {
  public:
    Controller::CrdGameController* game = nullptr;  ///< The game.
    Metronome* metronome = nullptr;                 ///< Clicks and count-in.
    engine::Element* hud = nullptr;                 ///< Shown while a game runs.
    engine::Text* tempoText = nullptr;              ///< Song panel: "Tempo 70 %".
    engine::Text* waitText = nullptr;               ///< Song panel: "Wait off" / "Wait on".
    engine::Text* hudTempo = nullptr;               ///< In game: the tempo and mode.
    engine::Text* pauseText = nullptr;              ///< The pause button's label.
    engine::Element* pausedNote = nullptr;          ///< "Paused", shown while paused.
    engine::Element* progressBar = nullptr;         ///< The bar (taps set the loop marks).
    engine::Element* progressFill = nullptr;        ///< Its filled part.
    engine::Element* markA = nullptr;               ///< Loop start mark.
    engine::Element* markB = nullptr;               ///< Loop end mark.
    engine::Text* loopText = nullptr;               ///< What a tap on the bar does next.
    engine::Text* judgeText = nullptr;              ///< The last judgement, at the hit line.
    engine::Text* comboText = nullptr;              ///< "Combo 12".
    engine::Text* accuracyText = nullptr;           ///< Running accuracy.
    engine::Text* resultHits = nullptr;             ///< Results: hits, accuracy, combo.
    engine::Text* resultTiming = nullptr;           ///< Results: mean offset and spread.
    engine::Text* resultBest = nullptr;             ///< Results: best beside latest, tempo note.
    std::vector<engine::Element*> histogramBars;    ///< Results: one bar per PlayStats bin.

    /// The song practice of the loaded screen, or null (for a Space key binding).
    static SongPractice* current();
    /// Pauses a running game, or resumes a paused one.
    void togglePause();
    /// Song tempo one step up or down (50 .. 100 %).
    void changeTempo(bool up);
    /// Wait mode on or off.
    void toggleWait();
    /// A tap on the progress bar at `fraction` (0..1) of the song: the loop's start, then its
    /// end; a third tap clears both.
    void tapProgress(float fraction);
    /// The figures of the play so far.
    const PlayStats& stats() const { return stats_; }
    /// Times the loop has jumped back in this play.
    int loops() const { return loops_; }
    /// The beat grid of the song being played.
    const SongMeter& meter() const { return meter_; }

    /// Hooks itself to the game.
    void start() override;
    /// Clicks, the loop, and the live figures, after the game's clock moved.
    void update(float dt) override;
    /// Unhooks.
    void onDestroy() override;

  private:
    void onStarted();
    void onJudged(bool hit, double offset);
    void onEnding();
    void refreshPanel();
    void refreshLoop();
    void fillResults(const struct PlayRecord& play, const struct PlayRecord* best);
    double songSeconds() const;  // the game clock, song seconds
    PlayStats stats_;
    SongMeter meter_;
    std::int64_t loopA_ = -1, loopB_ = -1;  // loop marks, samples; -1 = unset
    int loops_ = 0;
    long nextBeat_ = 0;       // index of the next click on the song's beat grid
    double clickFrom_ = 0;    // song time of beat 0, s
    double clickUntil_ = 0;   // no click after this, s
    double realSeconds_ = 0;  // real time played (not paused), s
    float judgeAge_ = 1e9f;   // seconds since the judgement text was set
};

/// Builds the song practice controls: on the song panel, over the field and in the results.
void buildSongPractice(engine::Element& root);

}  // namespace Practice
