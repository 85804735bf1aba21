#pragma once
// The beat of a song, read from its tracks (the tracks carry no time signature).

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/Records.h"
#include "platform/EventTrack.h"

namespace Practice {

/// A song's beat grid in song seconds.
struct SongMeter {
    double beat = 0.6;    ///< One beat, s.
    int beatsPerBar = 4;  ///< Beats in a bar.
    double firstBar = 0;  ///< Start of the bar that holds the first note, s.

    /// One bar, s.
    double bar() const { return beat * double(beatsPerBar); }
};

/// The grid of a song's beats track (payload 1 on a bar's first beat, 2 on the others), the
/// bar that holds `firstNote` (a sample) first; nullopt with fewer than two beats.
std::optional<SongMeter> meterFromBeats(const std::vector<engine::TrackEvent>& beats,
                                        std::int64_t firstNote, int sampleRate);
/// The beats track `path` + "beats" of a song (packaged or imported), if it has one.
std::optional<std::vector<engine::TrackEvent>> loadBeatTrack(const Song& song);
/// Without a beats track: the beat is the commonest gap between notes (doubled while under 0.3 s,
/// so a line of eighth notes still clicks quarters); the bass, which plays on the strong beats,
/// gives the bar: every third beat makes 3/4, else 4/4; its first note lies on a bar line.
SongMeter inferSongMeter(const std::vector<engine::TrackEvent>& strings,
                         const std::vector<engine::TrackEvent>& bass, int sampleRate);

}  // namespace Practice
