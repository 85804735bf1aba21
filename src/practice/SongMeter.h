#pragma once
// The beat of a song, read from its tracks (the tracks carry no time signature).

#include <vector>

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

/// The beat is the commonest gap between notes (doubled while under 0.3 s, so a line of
/// eighth notes still clicks quarters); the bass, which plays on the strong beats, gives the
/// bar: every third beat makes 3/4, else 4/4; its first note lies on a bar line.
SongMeter inferSongMeter(const std::vector<engine::TrackEvent>& strings,
                         const std::vector<engine::TrackEvent>& bass, int sampleRate);

}  // namespace Practice
