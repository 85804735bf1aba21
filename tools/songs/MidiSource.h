#pragma once
// The musical content of a MIDI file, as the arranger needs it: a melody, a chord timeline,
// the accompaniment's strum times and the beats where the bass plays.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace songtool {

/// One melody note.
struct MelodyNote {
    double seconds = 0;  ///< start, seconds from the beginning of the file
    int midi = 0;        ///< MIDI note number
};

/// A chord from its start time on, named as the chord table names it.
struct ChordSpan {
    double seconds = 0;  ///< start, seconds
    int rootPc = 0;      ///< pitch class of the root, 0 = C
    std::string mod;     ///< the chord table's `mod`: "major", "minor", "7", "m7", ...
};

/// A point of the accompaniment's rhythm.
struct Beat {
    double seconds = 0;  ///< when, seconds
    bool onBeat = true;  ///< on a beat (strummed down) or between beats (strummed up)
};

/// One beat of the song's meter (for the metronome).
struct MeterBeat {
    double seconds = 0;     ///< when, seconds
    bool downbeat = false;  ///< the first beat of a bar
};

/// Everything the arranger reads from one file.
struct SongSource {
    std::string title;               ///< track or sequence name, if any
    std::vector<MelodyNote> melody;  ///< monophonic melody in time order
    std::vector<ChordSpan> chords;   ///< chord changes in time order (may be empty)
    std::vector<Beat> strums;        ///< accompaniment onsets in time order
    std::vector<double> bassTimes;   ///< strong beats (bar starts and middles), seconds
    std::vector<MeterBeat> meter;    ///< every beat of the time signature, in time order
};

/// Pitch-class name with sharps ("C", "C#", ... "B"), as the chord table's `root`.
std::string pitchName(int pc);

/// The chord table's `mod` for a set of pitch classes relative to a root (bit i = i semitones
/// above), or "" if the set is no known chord.
std::string chordModOf(unsigned intervalMask);

/// The intervals of a chord table `mod` (bit i = i semitones above the root), 0 if unknown.
unsigned chordMaskOf(const std::string& mod);

/// Reads a Standard MIDI File: the melody is the busiest mostly single-note, non-drum part
/// (the highest when parts tie), chords come from the part that plays three or more notes
/// together, bass times from the meter. nullopt and *why if the file is damaged or has no
/// melody.
std::optional<SongSource> readMidiSource(std::string_view bytes, std::string* why = nullptr);

}  // namespace songtool
