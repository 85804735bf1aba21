#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// One chord shape of the chord table (a row of `Chord` in "chords.db").
/// `Frets` and `Fingers` hold six comma-separated integers, string 6 first; fret -1 mutes a string.
struct Chord {
    int Id = 0;           ///< stable chord number (primary key)
    std::string Root;     ///< root name, first level of the library filter
    std::string Mod;      ///< stored and compared, shown nowhere
    std::string Full;     ///< full display name (chord bar label, library "mode")
    std::string Alt;      ///< stored and compared, shown nowhere
    std::string Frets;    ///< fret text, e.g. "-1,3,2,0,1,0"
    std::string Fingers;  ///< finger text, same string order as `Frets`

    /// True when `obj` is a chord and all seven values are equal; false for null.
    bool Equals(const Chord* obj) const;
    /// True when all seven values are equal.
    bool Equals(const Chord& obj) const;
    /// Value hash over the seven values (32-bit wrap-around), consistent with `Equals`.
    int32_t GetHashCode() const;
    /// "Id: {0}, Root: {1}, Mod: {2}, Full: {3}, Alt: {4}, Frets: {5}, Fingers: {6}".
    std::string ToString() const;
    /// The six tone numbers, index 0 = string 6; a muted (or unreadable) field gives -1.
    std::vector<int> GetRealNoteList() const;
    /// The six frets, index 0 = string 6: -1 muted, 0 open, else the fret; a missing,
    /// unreadable or out-of-range field (outside -1..24) gives -1.
    std::array<int, 6> FretNumbers() const;
    /// The six fingers, same order: 0 none, 1..4 the finger; a missing, unreadable or
    /// out-of-range field gives 0.
    std::array<int, 6> FingerNumbers() const;

    /// Why the shape cannot be played: "" when `Frets` holds six integers -1..24 and `Fingers`
    /// six integers 0..4, else a short description. Readers of chord rows and files refuse
    /// a chord with a fault, so no screen computes with a damaged number.
    std::string ShapeFault() const;

    /// Same as `Equals`.
    bool operator==(const Chord& other) const { return Equals(other); }
};

/// The strings one finger presses in a shape: a barre when more than one.
struct FingerSpan {
    int first = -1;  ///< Lowest string index (0 = string 6) it presses, -1 if none.
    int last = -1;   ///< Highest string index it presses, -1 if none.
    int count = 0;   ///< Strings it presses.
};
/// Where `finger` (1..4) presses in `fingers` (as Chord::FingerNumbers gives them).
FingerSpan SpanOfFinger(const std::array<int, 6>& fingers, int finger);

/// Lets chords key unordered containers by value.
template <>
struct std::hash<Chord> {
    /// The chord's `GetHashCode`.
    size_t operator()(const Chord& c) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(c.GetHashCode()));
    }
};
