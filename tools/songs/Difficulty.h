#pragma once
// How hard a song is to play, worked out from its arrangement, and the file that keeps it.

#include "songgame/SongCheck.h"

namespace songtool {

/// What makes an arrangement hard, as measured on its tracks.
struct DifficultyParts {
    double notesPerSecond = 0;    ///< notes (picks and strums) per second of playing
    int highestFret = 0;          ///< highest fret a note or strum asks for
    double changesPerMinute = 0;  ///< changes from one strum shape to another, per minute
    double stringJump = 0;        ///< mean strings crossed between neighbouring picks
};

/// The parts of a song's difficulty, from its strings and tone tracks.
DifficultyParts difficultyParts(const Logic::SongTracks& tracks, int sampleRate);

/// Difficulty 1 (a first song) to 5: a point for each of the note rate's steps 1.5, 1.9, 2.4
/// and 2.8 notes/s, the highest fret's 5, 7 and 9, chord changes' 15 and 25 a minute and
/// string jumps' 0.3 and 0.6 strings; 1 + points / 2, at most 5.
int difficultyOf(const DifficultyParts& parts);

}  // namespace songtool
