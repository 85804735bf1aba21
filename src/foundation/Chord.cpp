/*
 * Compares, hashes and decodes chord records whose frets and fingers are stored as comma-separated
 * text. Two parsers share the same limits: readSix() replaces each bad field and keeps going, for
 * code that needs six numbers whatever the text holds, while sixInRange() stops at the first fault
 * and describes it for ShapeFault(). GetRealNoteList() builds on the lenient path, adding each
 * string's open tone to its fret.
 */
#include "foundation/Chord.h"

#include <charconv>
#include <string_view>

namespace {

// Stable 32-bit string hash (FNV-1a); only its agreement with Equals matters.
uint32_t stringHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

constexpr int kOpenStrings[6] = {3, 8, 13, 18, 22, 27};
// Highest fret of a 24-fret neck; a larger number in a damaged file (up to INT_MAX) is no fret.
constexpr int kMaxFret = 24;

constexpr int kMaxFinger = 4;

// "" when `text` is exactly six comma-separated decimal integers in lo..hi.
std::string sixInRange(std::string_view text, int lo, int hi) {
    size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must follow each of the first five fields and none the sixth, which catches both
        // too few and too many.
        if ((comma == std::string_view::npos) != (i == 5)) {
            return "not six fields";
        }
        const std::string_view field =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int v = 0;
        const char* last = field.data() + field.size();
        const auto [end, ec] = std::from_chars(field.data(), last, v);
        // from_chars skips no spaces and may stop early, so " 3" and "3x" both fail here, as does
        // a number too large for int.
        if (field.empty() || ec != std::errc{} || end != last) {
            return "field " + std::to_string(i + 1) + " is not a number";
        }
        if (v < lo || v > hi) {
            return "field " + std::to_string(i + 1) + " is " + std::to_string(v) + ", outside " +
                   std::to_string(lo) + ".." + std::to_string(hi);
        }
        start = comma + 1;
    }
    return {};
}

// The six comma-separated integers of `text`; a missing or unreadable field, or one outside
// lo..hi, gives `fallback`.
std::array<int, 6> readSix(std::string_view text, int fallback, int lo, int hi) {
    std::array<int, 6> out;
    out.fill(fallback);
    for (int i = 0; i < 6; ++i) {
        const size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        // Once the text runs out, the remaining fields are empty and keep the fallback; anything
        // after a sixth comma is ignored. "x,3,2" read for frets gives -1, 3, 2, -1, -1, -1.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        int v = 0;
        const char* last = field.data() + field.size();
        const auto [end, ec] = std::from_chars(field.data(), last, v);
        if (!field.empty() && ec == std::errc{} && end == last && v >= lo && v <= hi) {
            out[size_t(i)] = v;
        }
    }
    return out;
}

}  // namespace

bool Chord::Equals(const Chord* obj) const {
    return obj != nullptr && Equals(*obj);
}

bool Chord::Equals(const Chord& obj) const {
    return Id == obj.Id && Root == obj.Root && Mod == obj.Mod && Full == obj.Full &&
           Alt == obj.Alt && Frets == obj.Frets && Fingers == obj.Fingers;
}

int32_t Chord::GetHashCode() const {
    // Unsigned arithmetic gives the wrap-around without signed overflow.
    const uint32_t factor = static_cast<uint32_t>(-1521134295);
    uint32_t h = 0;
    // The order of the mix() calls affects the result. They cover the same seven fields as
    // Equals(), so equal chords hash alike; a field added to one belongs in the other.
    auto mix = [&](uint32_t v) { h = h * factor + v; };
    mix(static_cast<uint32_t>(Id));
    mix(stringHash(Root));
    mix(stringHash(Mod));
    mix(stringHash(Full));
    mix(stringHash(Alt));
    mix(stringHash(Frets));
    mix(stringHash(Fingers));
    return static_cast<int32_t>(h);
}

std::string Chord::ToString() const {
    return "Id: " + std::to_string(Id) + ", Root: " + Root + ", Mod: " + Mod + ", Full: " + Full +
           ", Alt: " + Alt + ", Frets: " + Frets + ", Fingers: " + Fingers;
}

std::vector<int> Chord::GetRealNoteList() const {
    std::vector<int> tones;
    tones.reserve(6);
    // A missing or unreadable field mutes its string instead of naming a bogus tone.
    const std::array<int, 6> frets = FretNumbers();
    for (int i = 0; i < 6; ++i) {
        // Fret 2 on the second string gives 2 + 8 = 10; -1 stays -1 and must not be added to the
        // open tone.
        tones.push_back(frets[size_t(i)] == -1 ? -1 : frets[size_t(i)] + kOpenStrings[i]);
    }
    return tones;
}

std::array<int, 6> Chord::FretNumbers() const {
    // -1 stands for a muted string and for an unreadable field alike; only ShapeFault() tells them
    // apart.
    return readSix(Frets, -1, -1, kMaxFret);
}

std::array<int, 6> Chord::FingerNumbers() const {
    return readSix(Fingers, 0, 0, kMaxFinger);
}

// Records the outermost strings a finger holds and how many it holds. For 1,3,4,2,1,1 finger 1
// gives first 0, last 5 and count 3, so strings in between may belong to other fingers. An unused
// finger leaves the span at its defaults.
FingerSpan SpanOfFinger(const std::array<int, 6>& fingers, int finger) {
    FingerSpan span;
    for (int i = 0; i < 6; ++i) {
        if (fingers[size_t(i)] == finger) {
            if (span.count == 0) {
                span.first = i;
            }
            span.last = i;
            ++span.count;
        }
    }
    return span;
}

// Returns an empty string for a well-formed shape, otherwise the first fault, frets before
// fingers: a sixth fret of 25 gives "frets: field 6 is 25, outside -1..24".
std::string Chord::ShapeFault() const {
    if (std::string why = sixInRange(Frets, -1, kMaxFret); !why.empty()) {
        return "frets: " + why;
    }
    if (std::string why = sixInRange(Fingers, 0, kMaxFinger); !why.empty()) {
        return "fingers: " + why;
    }
    return {};
}
