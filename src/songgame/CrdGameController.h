#pragma once
// The song game controller: loads a song, runs the game clock, hands notes to the spawner
// ahead of time, plays the bass on time and ends the game after the last note.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Records.h"
#include "guitar/GuitarStringController.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/EventTrack.h"

namespace Controller {

class NoteSpwaner;
class GameDJ;
class ResDialog;
class SongListController;

/// One per "Guitar" screen, on the element that also carries NoteSpwaner, GameDJ, ResDialog.
class CrdGameController : public engine::Component, public GameRunFlag {
  public:
    static constexpr float kLookAhead = 2.24f;      ///< Notes appear this long before due, s.
    static constexpr std::int64_t kEndGap = 66150;  ///< Samples from the last note to the end.

    /// Asked when a game is left with the quit button, to consider a rating request (app sets).
    static inline std::function<void()> RequestAppReviewAtQuit;
    /// Asked when the results dialog opens, to consider a rating request (set by the app).
    static inline std::function<void()> RequestAppReviewAtResults;

    NoteSpwaner* spwaner = nullptr;  ///< The note spawner (found on the own element).
    GameDJ* toneDJ = nullptr;        ///< The tone queues (found on the own element).
    ResDialog* ResDia = nullptr;     ///< The results dialog (found on the own element).
    std::vector<engine::TrackEvent> stringEvents;  ///< The song's strings track.
    std::vector<engine::TrackEvent> toneEvents;    ///< The song's tone track.
    std::vector<engine::TrackEvent> bassEvents;    ///< The song's bass track.
    std::vector<engine::TrackEvent> melodyEvents;  ///< The tune's quiet voice (may be empty).
    float leadInTime = -kLookAhead;                ///< Clock value at the start of a game, s.
    float timePass = 0;                            ///< Unscaled time since the game started, s.
    int SampleRate = 39000;                        ///< Samples per second of the current song.
    std::int64_t endTimeInSample = 0;              ///< Start sample of the last strings event.
    size_t comingNoteIdx = 0;                      ///< Next strings event to hand to the spawner.
    size_t comingBassIdx = 0;                      ///< Next bass event to play.
    int score = 0;                                 ///< Notes hit so far.
    int goal = 0;                                  ///< Strings events of the song.
    float tempo = 1;          ///< Song seconds per real second (0.5..1): times move, pitches stay.
    bool isPaused = false;    ///< The clock, the notes and the bass stand still.
    bool waitMode = false;    ///< The clock holds at each note's time until it is hit.
    bool isPractice = false;  ///< Slowed, waited or looped: its result leaves the stars alone.
    float inputLatency = 0;   ///< Touch-to-judgement delay of this machine, s (calibrated).
    float visualLatency = 0;  ///< Notes are drawn this much later on the field, s (calibrated).
    /// Called once per note when it is hit (true, its offset in real seconds after the
    /// calibration, + late) or missed (false, 0).
    std::function<void(bool hit, double offset)> onNoteJudged;
    /// Called when a game starts (after its tracks are loaded), before its first frame.
    std::function<void()> onGameStarted;
    /// Called when a song ends, before the results dialog opens.
    std::function<void()> onGameEnding;
    /// Called when a game is quit or replaced without a result.
    std::function<void()> onGameStopped;
    engine::Element* QuitButton = nullptr;   ///< The quit button, shown while a game runs.
    engine::Element* QuitBtBg = nullptr;     ///< Its background.
    engine::Element* clickArea = nullptr;    ///< The field backdrop, shown while a game runs.
    SongListController* songlist = nullptr;  ///< The song list.
    Song nowSong;                            ///< The song being played.

    /// The song list's play action: logs "song play:" and the name, then loadGame(song).
    void playBtnGame(const Song& song);
    /// Checks, loads and starts a song; a song that fails its check is refused with an error
    /// line (no game starts, the panel stays). Returns true if the game started.
    bool loadGame(const Song& song);
    /// Loads the three tracks of `song` into the event lists; false (and a log line) on failure.
    bool loadGameFiles(const Song& song);
    /// Starts the loaded song: counts the play, gives each string its first tone.
    void startGame();
    /// Quit: stops without a result.
    void stopGame();
    /// The song is over: shows the results.
    void endGame();
    /// Hands every strings event due within the look-ahead to the spawner.
    void checkNextNote();
    /// Plays every bass event that has fallen due, at its own sample.
    void checkNextBass();
    /// The game clock in samples: trunc((leadInTime + timePass) * SampleRate), single precision.
    float currentTimeInSample() const;
    /// Song samples that pass in one real second (SampleRate x tempo).
    double samplesPerRealSecond() const { return double(SampleRate) * double(tempo); }
    /// Unscaled engine time at which song sample `sample` falls due at the present tempo, s.
    double realTimeOf(double sample) const;
    /// Pauses (stopping the voices that ring) or resumes the clock, notes and bass together.
    void setPaused(bool paused);
    /// Moves the clock to `lead` song seconds before `sample` (a section loop's start): the
    /// field is cleared, the notes from `sample` on come again (the bass from the clock on), and
    /// each string takes the tone its next note needs.
    void seekTo(std::int64_t sample, double lead = 0);

    /// Finds the companions on the own element and creates the empty tone queues.
    void awake() override;
    /// The clock tick, on unscaled time.
    void update(float dt) override;

  private:
    double realAt_ = 0;   // unscaled engine time at which the clock read elapsed_
    double elapsed_ = 0;  // timePass summed in double: float sums drift 0.1 s in 10 min
};

/// The quit button's click handler: stops the game and reopens the song list.
class test : public engine::Component {
  public:
    CrdGameController* hello = nullptr;      ///< The game controller.
    SongListController* songList = nullptr;  ///< The song list.
    /// The click: stop, show the song panel, hide the own element, consider a rating request.
    void onClick();
    /// A pointer target: its element reacts to taps.
    bool takesPointer() const override { return true; }
    /// Only clicks matter.
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    /// A tap on the element: onClick().
    void onPointerClick(engine::PointerEvent& e) override;
};

}  // namespace Controller
