#pragma once
// Turns a song's music into the game's three event tracks: melody notes placed on strings and
// frets a player can reach, chord strums with the chord table's shapes, bass from the roots.

#include <string>
#include <vector>

#include "ChordShapes.h"
#include "MidiSource.h"
#include "platform/EventTrack.h"

namespace songtool {

/// What the player plays: picked melody, strummed chords, or picks with a strum at each
/// chord change.
enum class Level { Pick, Strum, Both };

/// Level from its name ("pick", "strum", "both"); false if unknown.
bool parseLevel(const std::string& name, Level& level);

/// The three tracks of one song and what the arranger had to leave out.
struct Arrangement {
    engine::EventTrack strings;  ///< 1..6 picks, 10a + b strums
    engine::EventTrack tone;     ///< tone + 37 per string per note, highest string number first
    engine::EventTrack bass;     ///< tone + 37 of the chord root
    engine::EventTrack beats;    ///< the meter's beats: 1 on a bar's first beat, 2 on the others
    /// tone + 37 of every tune note at its sample, for the quiet voice that carries the tune
    /// while the player strums; empty at the levels where the player picks the tune.
    engine::EventTrack melody;
    int droppedNotes = 0;    ///< melody notes left out (no string free in time)
    int shiftSemitones = 0;  ///< octave shift applied to the melody
};

/// Highest fret a melody note is placed on.
inline constexpr int kMaxFret = 12;
/// Widest fret distance between two neighbouring fretted melody notes (a hand's stretch
/// plus a shift; anything wider is a leap across the neck).
inline constexpr int kMaxFretMove = 5;
/// Lowest and highest playable tone numbers (open string 6, fret 12 on string 1).
inline constexpr int kLowestTone = 3, kHighestTone = 39;

/// A string and fret for each melody tone (tone numbers, start seconds): frets 0..kMaxFret,
/// neighbouring fretted notes at most kMaxFretMove apart, low positions preferred, never one
/// string twice within 0.1 s. Returns string numbers (0 where no placement exists).
std::vector<int> placeMelody(const std::vector<int>& tones, const std::vector<double>& seconds);

/// Arranges a song at the given level; `leadSeconds` moves everything so the first note
/// starts there. A chord without a table shape is not strummed; a song without any strum at
/// level Strum is picked instead. At level Both the tune note at a chord change becomes the
/// top of the strum (a run of a table shape that holds the whole chord with that note's pitch
/// class highest); where no such run exists the strum moves to the chord's next tune note
/// that has one, or the chord is not strummed, so every tune note still sounds.
Arrangement arrange(const SongSource& song, Level level, ChordShapes& shapes, int sampleRate,
                    double leadSeconds = 0.5);

}  // namespace songtool
