#pragma once
// The chord kinds the songs use, as interval sets: named as the chord table names them (for
// the song tool) and as a chord symbol writes them (for the notes on the field).

namespace Logic {

/// One kind of chord.
struct ChordKind {
    unsigned mask;       ///< intervals above the root, bit i = i semitones
    const char* mod;     ///< the chord table's `mod`: "major", "minor", "7", ...
    const char* suffix;  ///< after the root in a chord symbol: "", "m", "7", ...
};

/// Every kind, each interval set once (lookups compare whole sets, so the order is free).
inline constexpr ChordKind kChordKinds[] = {
    {0x495, "9", "9"},       {0x491, "7", "7"},       {0x489, "m7", "m7"},
    {0x891, "maj7", "maj7"}, {0x449, "m7b5", "m7b5"}, {0x249, "dim7", "dim7"},
    {0x291, "6", "6"},       {0x289, "m6", "m6"},     {0x91, "major", ""},
    {0x89, "minor", "m"},    {0x49, "dim", "dim"},    {0x111, "aug", "aug"},
    {0xa1, "sus4", "sus4"},  {0x85, "sus2", "sus2"},  {0x4a1, "7sus4", "7sus4"},
};

}  // namespace Logic
