#pragma once
// A pattern player: plays one strumming or picking pattern on the six strings, step by step.

#include <functional>
#include <map>
#include <vector>

#include "foundation/Records.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace Logic {

/// Plays a `Pattern` through the strings' touch entry, on a grid: step i of a bar is due at
/// the bar's start + i x `_delta`, whatever the frame rate, and every voice starts on its due
/// sample. Lives on a UI element; hiding it ends its routines.
class PlayPatternLogic : public engine::Component {
  public:
    /// Gap between the strings of a sweep, s.
    static constexpr double kSweepGap = 0.015;
    /// Volume of a bar's steps after its first: the downbeat carries a light accent.
    static constexpr float kUnaccentedGain = 0.8f;

    /// Tempo every pattern plays at instead of its own, bpm; 0 = each pattern's own (practice).
    static inline int tempoOverride = 0;
    /// Called on each beat a player plays (accent on a bar's first beat) with its due time
    /// (unscaled engine time, s); the metronome sets it.
    static inline std::function<void(bool accent, double due)> onBeat;
    /// Bars of clicks a player counts in before its step 0 (0 = none); the metronome sets it.
    static inline std::function<int()> countInBars;
    /// Called when a player starts, so a tempo display can show its bpm and time signature.
    static inline std::function<void(const PlayPatternLogic&)> onStart;
    /// Playback routines running now, over all players (the practice time counts them).
    static inline int runningPlayers = 0;

    int _bpm = 0;                              ///< The tempo played, beats per minute.
    int _beatPerNote = 0;                      ///< `beat` div 10: the note value one beat counts.
    int _beatCount = 0;                        ///< `beat` mod 10: beats in a bar.
    float _delta = 0;                          ///< Length of one step (a sixteenth), s.
    int _deltaCount = 0;                       ///< Steps in a bar.
    std::map<int, std::vector<int>> _noteDic;  ///< Step -> string codes, in array order.
    bool isPlaying = false;                    ///< Playback wanted; cleared by Stop().
    bool isLoop = false;                       ///< Start the bar again when it ends.

    /// Loads `pattern` (numbers and step map); neither starts nor stops playback.
    void SetPattern(const Pattern& pattern);
    /// Plays the bar over and over from step 0, ending any routine this player started.
    void Play();
    /// Plays one bar from step 0, ending any routine this player started.
    void PlayOnce();
    /// Sounds nothing more; the routine ends at its next step.
    void Stop();
    /// Finishes the bar that plays, then ends.
    void StopGraceful();

    /// Sounds one string code due at `due` (unscaled engine time, s), at volume factor `gain`.
    void PlayGuitarNote(int note, double due, float gain = 1);
    /// Sounds string n (1..6) at `due` unless it is closed.
    void PlayGuitarString(int n, double due, float gain = 1);
    /// Sounds the lowest string that is not closed, at `due`.
    void PlayZeroString(double due, float gain = 1);
    /// Sweeps fromNote..toNote, one string every kSweepGap s from `due`; a routine.
    engine::Routine PlayComboString(int fromNote, int toNote, double due, float gain = 1);
    /// Stops every voice of the tone bank, then starts the mute tone `note` at `due`: the
    /// others die away over the strings' release as the mute begins.
    void PlaySpecialNote(int note, double due, float gain = 1);

    /// True while a playback routine of this player runs.
    bool routineRunning() const { return isRunning(core_); }
    /// Length of one bar, s (`_delta` x `_deltaCount`, single precision).
    float barSeconds() const { return _delta * float(_deltaCount); }
    /// Steps in one beat of the time signature (4 for quarter-note beats, 2 for eighths).
    int beatSteps() const { return _beatPerNote > 0 && _beatPerNote <= 16 ? 16 / _beatPerNote : 4; }
    /// Count-in the next start plays before step 0, s (0 when the metronome is off).
    double countInSeconds() const;

  private:
    engine::Routine PlayCore();
    void startCore(bool loop);
    bool barPlayable() const;
    engine::RoutineHandle core_;
};

}  // namespace Logic
