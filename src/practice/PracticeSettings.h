#pragma once
// The player's practice settings, kept in "practice_settings.json" in the data folder.

namespace Practice {

/// What the practice controls are set to; plain data, written whole after every change.
struct PracticeSettings {
    static constexpr int kMinBpm = 40;         ///< Slowest pattern tempo, bpm (a metronome's).
    static constexpr int kMaxBpm = 208;        ///< Fastest pattern tempo, bpm.
    static constexpr int kMinSongTempo = 50;   ///< Slowest song tempo, percent.
    static constexpr int kSongTempoStep = 10;  ///< Song tempo step, percent.

    int patternBpm = 0;             ///< Tempo of every pattern and progression, bpm; 0 = their own.
    int songTempo = 100;            ///< Song tempo, percent of its own (50..100).
    bool metronome = false;         ///< Clicks on the beats and one bar of count-in.
    int metronomeVolume = 80;       ///< Click volume, percent.
    bool loopProgressions = false;  ///< A progression starts over until stopped.
    bool waitMode = false;          ///< Songs wait at each note until it is played.
    float audioLatencyMs = 0;   ///< Touch-to-judgement latency of this machine, ms (calibrated).
    float visualLatencyMs = 0;  ///< Screen latency: notes drawn this much later, ms (calibrated).
};

/// Reads and writes the settings file; the settings are cached for the run.
class PracticeSettingsDao {
  public:
    PracticeSettingsDao() = delete;
    /// The cached settings, read from the file on first use (defaults if absent or damaged).
    static PracticeSettings& Get();
    /// Writes the cached settings to the file (atomically).
    static void Write();
    /// Forgets the cache (tests change data folders).
    static void ResetForTests();
};

}  // namespace Practice

namespace Practice {
/// Resets every static of the practice controls and the hooks they set in the pattern
/// players and progressions (tests start each case from a fresh app).
void ResetPracticeStatics();
}  // namespace Practice
