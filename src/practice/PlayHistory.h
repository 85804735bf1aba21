#pragma once
// Every finished song play, appended to "practice_history.json" in the data folder.

#include <cstdint>
#include <string>
#include <vector>

namespace Practice {

/// One finished play (a record of the history file).
struct PlayRecord {
    /// `ID` of an entry that holds time spent on patterns and progressions, not a song.
    static constexpr int kPatternsID = -1;

    int ID = -1;            ///< The song's ID (kPatternsID: pattern time).
    std::string name;       ///< The song's title.
    std::int64_t time = 0;  ///< When it ended, seconds since 1970 (UTC).
    int tempo = 100;        ///< Tempo played, percent (pattern time: the chosen bpm, 0 = own).
    bool wait = false;      ///< Played in wait mode.
    int hits = 0;           ///< Notes hit.
    int total = 0;          ///< Notes of the song.
    double accuracy = 0;    ///< 0..1, as PlayStats::accuracy.
    double meanMs = 0;      ///< Mean offset of the hits, ms.
    double spreadMs = 0;    ///< Standard deviation of the offsets, ms.
    double seconds = 0;     ///< Real time played, s.

    /// True for a play at full tempo without waiting: the one the song's stars are for.
    bool fullTempo() const { return tempo >= 100 && !wait; }
};

/// Reads and appends the history file.
class PlayHistory {
  public:
    PlayHistory() = delete;
    /// Most plays the file keeps; the oldest go first beyond it.
    static constexpr size_t kMaxPlays = 20000;
    /// Every play, oldest first (empty if absent; a damaged file is kept aside and read as empty).
    static std::vector<PlayRecord> All();
    /// Appends one play and rewrites the file atomically.
    static void Append(const PlayRecord& play);
    /// The play of the same song, tempo and mode with the best accuracy in `plays`, or null.
    static const PlayRecord* Best(const std::vector<PlayRecord>& plays, const PlayRecord& like);
};

}  // namespace Practice
