#include "Arranger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace songtool {

namespace {

constexpr double kGap = 0.1;  // seconds between two notes on one string, at least

// The octave shift that puts the melody on the neck, as low on it as it sits comfortably:
// every note within the playable tones if it can be, the top near string 1's fifth fret.
int octaveShift(const std::vector<MelodyNote>& melody) {
    int lo = 127, hi = 0;
    for (auto& n : melody) {
        lo = std::min(lo, n.midi - 37);
        hi = std::max(hi, n.midi - 37);
    }
    int best = 0;
    double bestCost = std::numeric_limits<double>::max();
    for (int shift = -48; shift <= 48; shift += 12) {
        const int a = lo + shift, b = hi + shift;
        const int outside = std::max(0, kLowestTone - a) + std::max(0, b - kHighestTone);
        const double cost = outside * 100.0 + std::abs(b - 32) + (a < 8 ? 3 : 0);
        if (cost < bestCost) {
            bestCost = cost;
            best = shift;
        }
    }
    return best;
}

int fold(int tone) {
    while (tone < kLowestTone)
        tone += 12;
    while (tone > kHighestTone)
        tone -= 12;
    return tone;
}

struct Note {
    double seconds;
    int payload;
    std::vector<int> tones;  // highest string number first
};

// Strings lo..hi of a table shape, strummed down, with the tune note on top.
struct Voicing {
    int lo = 0, hi = 0;
    std::array<int, 7> fret{};
    double cost = std::numeric_limits<double>::max();
};

// The run of one of `all` that holds the whole chord and sounds `tone`'s pitch class as its
// highest note (the very tone if it can), as full as it can be and low on the neck; a run
// whose strings are not free in time (free(lo, hi)) is not taken.
std::optional<Voicing> topVoicing(const std::vector<Shape>& all, int rootPc, const std::string& mod,
                                  int tone, int placedString,
                                  const std::function<bool(int, int)>& free) {
    std::optional<Voicing> best;
    for (const Shape& sh : all)
        for (int lo = 1; lo <= 4; ++lo) {
            if (sh.fret[lo] < 0 || sh.fret[lo] > kMaxFret)
                continue;
            const int top = openTone(lo) + sh.fret[lo];
            if (((top - tone) % 12 + 12) % 12 != 0)
                continue;
            for (int hi = 6; hi >= lo + 2; --hi) {
                if (!holdsChord(sh, lo, hi, rootPc, mod))
                    continue;
                bool highest = true;
                int maxFret = 0;
                for (int k = lo; k <= hi; ++k) {
                    highest = highest && (k == lo || openTone(k) + sh.fret[k] < top);
                    maxFret = std::max(maxFret, sh.fret[k]);
                }
                if (!highest || !free(lo, hi))
                    continue;
                const double cost = (top == tone ? 0.0 : 6.0 * std::abs(top - tone) / 12) +
                                    (lo == placedString ? 0.0 : 1.0) + 0.25 * maxFret +
                                    0.5 * (6 - hi);
                if (!best || cost < best->cost)
                    best = Voicing{lo, hi, sh.fret, cost};
                break;  // the fullest run of this shape from lo down
            }
        }
    return best;
}

// Level Both: a strum at each chord change whose highest note is the tune note there (or the
// chord's next tune note that a voicing can carry; a plain strum where the tune rests over the
// change). Hands each strum to `add`; returns which tune notes the strums took over.
std::vector<bool> topStrums(const SongSource& song, const std::vector<int>& tones,
                            const std::vector<double>& seconds, const std::vector<int>& strings,
                            ChordShapes& shapes, const std::function<void(Note)>& add) {
    std::vector<bool> strummed(tones.size(), false);
    struct Taken {
        double seconds;
        int lo, hi;
    };
    std::vector<Taken> taken;
    constexpr double kApart = kGap + 0.002;  // the game counts whole samples
    auto freeAt = [&](double t, size_t self, int lo, int hi) {
        for (size_t i = 0; i < tones.size(); ++i)
            if (i != self && !strummed[i] && strings[i] >= lo && strings[i] <= hi &&
                std::abs(seconds[i] - t) < kApart)
                return false;
        for (auto& s : taken)
            if (s.lo <= hi && lo <= s.hi && std::abs(s.seconds - t) < kApart)
                return false;
        return true;
    };
    const double last = seconds.empty() ? 0 : seconds.back();
    for (size_t c = 0; c < song.chords.size(); ++c) {
        const ChordSpan& ch = song.chords[c];
        if (ch.seconds > last + 0.03)
            break;
        const double until =
            c + 1 < song.chords.size() ? song.chords[c + 1].seconds - 0.03 : last + 1;
        const std::string root = pitchName(ch.rootPc);
        bool noteAtChange = false;
        for (size_t i = 0; i < tones.size(); ++i)
            noteAtChange = noteAtChange || std::abs(seconds[i] - ch.seconds) <= 0.03;
        if (!noteAtChange) {
            // The tune rests or holds over the change: the chord's own shape.
            if (auto sh = shapes.shape(root, ch.mod);
                sh && freeAt(ch.seconds, tones.size(), sh->low, sh->high)) {
                Note n{ch.seconds, sh->high * 10 + sh->low, {}};
                for (int k = sh->high; k >= sh->low; --k)
                    n.tones.push_back(openTone(k) + sh->fret[k]);
                taken.push_back({ch.seconds, sh->low, sh->high});
                add(std::move(n));
                continue;
            }
        }
        const auto& all = shapes.all(root, ch.mod);
        for (size_t i = 0; i < tones.size(); ++i) {
            if (seconds[i] < ch.seconds - 0.03 || strummed[i])
                continue;
            if (seconds[i] >= until)
                break;
            auto v = topVoicing(all, ch.rootPc, ch.mod, tones[i], strings[i],
                                [&](int lo, int hi) { return freeAt(seconds[i], i, lo, hi); });
            if (!v)
                continue;
            Note n{seconds[i], v->hi * 10 + v->lo, {}};
            for (int k = v->hi; k >= v->lo; --k)
                n.tones.push_back(openTone(k) + v->fret[k]);
            strummed[i] = true;
            taken.push_back({seconds[i], v->lo, v->hi});
            add(std::move(n));
            break;
        }
    }
    return strummed;
}

}  // namespace

bool parseLevel(const std::string& name, Level& level) {
    if (name == "pick")
        level = Level::Pick;
    else if (name == "strum")
        level = Level::Strum;
    else if (name == "both")
        level = Level::Both;
    else
        return false;
    return true;
}

std::vector<int> placeMelody(const std::vector<int>& tones, const std::vector<double>& seconds) {
    const size_t n = tones.size();
    constexpr double kInf = 1e18;
    // Viterbi over (string) per note; the fret follows from the tone.
    std::vector<std::array<double, 7>> cost(n);
    std::vector<std::array<int, 7>> from(n);
    auto fretOf = [&](size_t i, int s) { return tones[i] - openTone(s); };
    auto own = [&](size_t i, int s) {
        const int f = fretOf(i, s);
        if (f < 0 || f > kMaxFret)
            return kInf;
        // Low positions first; open strings are easy but a fretted note keeps the tone even.
        return 0.4 * f + (f > 5 ? 2.0 : 0.0) + (f == 0 ? 0.3 : 0.0);
    };
    for (size_t i = 0; i < n; ++i) {
        for (int s = 1; s <= 6; ++s) {
            cost[i][s] = kInf;
            from[i][s] = 0;
            const double c = own(i, s);
            if (c >= kInf || i == 0) {
                cost[i][s] = c;
                continue;
            }
            for (int p = 1; p <= 6; ++p) {
                if (cost[i - 1][p] >= kInf)
                    continue;
                const int f0 = fretOf(i - 1, p), f1 = fretOf(i, s);
                double move = 0;
                if (f0 > 0 && f1 > 0) {
                    if (std::abs(f1 - f0) > kMaxFretMove)
                        continue;  // a leap across the neck
                    move = std::abs(f1 - f0);
                }
                if (p == s && seconds[i] - seconds[i - 1] < kGap + 0.001)
                    continue;  // one string cannot sound twice that fast
                const double total = cost[i - 1][p] + c + move + 0.15 * std::abs(s - p);
                if (total < cost[i][s]) {
                    cost[i][s] = total;
                    from[i][s] = p;
                }
            }
        }
        // No way on from the note before (it could not be placed at all): start afresh.
        bool reached = false;
        for (int s = 1; s <= 6; ++s)
            reached = reached || cost[i][s] < kInf;
        if (!reached && i > 0) {
            for (int s = 1; s <= 6; ++s)
                cost[i][s] = own(i, s);
        }
    }
    std::vector<int> strings(n, 0);
    auto bestAt = [&](size_t i) {
        int s = 0;
        for (int k = 1; k <= 6; ++k)
            if (cost[i][k] < kInf && (!s || cost[i][k] < cost[i][s]))
                s = k;
        return s;
    };
    size_t i = n;
    while (i > 0) {
        --i;
        int s = bestAt(i);
        // Follow the chain back; a fresh start (no predecessor) ends it.
        while (s) {
            strings[i] = s;
            const int p = from[i][s];
            if (i == 0 || p == 0)
                break;
            s = p;
            --i;
        }
    }
    return strings;
}

Arrangement arrange(const SongSource& song, Level level, ChordShapes& shapes, int sampleRate,
                    double leadSeconds) {
    Arrangement out;
    out.strings.name = "strings";
    out.tone.name = "tone";
    out.bass.name = "bass";
    out.beats.name = "beats";
    if (song.melody.empty())
        return out;

    out.shiftSemitones = octaveShift(song.melody);
    const double t0 = song.melody.front().seconds;
    const double firstStrum = song.strums.empty() ? t0 : std::min(t0, song.strums.front().seconds);
    const double offset = leadSeconds - std::min(t0, firstStrum);
    auto sample = [&](double s) { return std::int64_t(std::llround((s + offset) * sampleRate)); };
    for (const MeterBeat& b : song.meter)
        if (b.seconds + offset >= 0)
            out.beats.events.push_back({sample(b.seconds), b.downbeat ? 1 : 2});

    auto chordAt = [&](double s) -> const ChordSpan* {
        const ChordSpan* c = nullptr;
        for (auto& span : song.chords)
            if (span.seconds <= s + 0.03)
                c = &span;
        return c;
    };

    std::vector<Note> notes;
    auto strumAt = [&](double s, bool down) -> std::optional<Note> {
        const ChordSpan* c = chordAt(s);
        if (!c)
            return std::nullopt;
        auto shape = shapes.shape(pitchName(c->rootPc), c->mod);
        if (!shape)
            return std::nullopt;
        Note n{s, down ? shape->high * 10 + shape->low : shape->low * 10 + shape->high, {}};
        for (int k = shape->high; k >= shape->low; --k)
            n.tones.push_back(openTone(k) + shape->fret[k]);
        return n;
    };

    // The tune on the neck, one tone per note.
    std::vector<int> tones;
    std::vector<double> seconds;
    for (auto& m : song.melody) {
        tones.push_back(fold(m.midi - 37 + out.shiftSemitones));
        seconds.push_back(m.seconds);
    }
    const double lastMelody = song.melody.back().seconds;
    if (level == Level::Strum) {
        for (auto& b : song.strums)
            if (b.seconds <= lastMelody + 0.03)
                if (auto n = strumAt(b.seconds, b.onBeat))
                    notes.push_back(*n);
        // The tune still sounds while the player strums: a quiet voice of its own plays it.
        if (!notes.empty())
            for (size_t i = 0; i < tones.size(); ++i)
                out.melody.events.push_back({sample(seconds[i]), tones[i] + 37});
    }
    if (level != Level::Strum || notes.empty()) {
        const auto strings = placeMelody(tones, seconds);
        std::vector<bool> strummed(tones.size(), false);
        if (level == Level::Both)
            strummed = topStrums(song, tones, seconds, strings, shapes,
                                 [&](Note n) { notes.push_back(std::move(n)); });
        for (size_t i = 0; i < tones.size(); ++i) {
            if (strummed[i])
                continue;
            if (strings[i] == 0) {
                ++out.droppedNotes;
                continue;
            }
            notes.push_back({seconds[i], strings[i], {tones[i]}});
        }
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.seconds < b.seconds; });

    // Keep every string's notes apart (a strum right after a pick on its strings).
    std::array<std::int64_t, 7> lastOn;
    lastOn.fill(-(std::int64_t(1) << 40));  // long before any note
    for (auto& n : notes) {
        const int a = n.payload < 10 ? n.payload : n.payload / 10;
        const int b = n.payload < 10 ? n.payload : n.payload % 10;
        const auto at = sample(n.seconds);
        bool free = true;
        // in whole samples, as the game's song check counts
        for (int k = std::min(a, b); k <= std::max(a, b); ++k)
            free = free && (at - lastOn[k]) * 10 >= sampleRate;
        if (!free) {
            ++out.droppedNotes;
            continue;
        }
        for (int k = std::min(a, b); k <= std::max(a, b); ++k)
            lastOn[k] = at;
        out.strings.events.push_back({at, n.payload});
        for (int t : n.tones)
            out.tone.events.push_back({at, t + 37});
    }

    // Bass: the chord's root in the lowest octave, on the strong beats while a chord sounds
    // and wherever the chord changes between them.
    if (!out.strings.events.empty()) {
        const double last = notes.empty() ? lastMelody : notes.back().seconds;
        std::vector<double> times = song.bassTimes;
        for (auto& c : song.chords)
            times.push_back(c.seconds);
        std::sort(times.begin(), times.end());
        std::int64_t previous = -(std::int64_t(1) << 40);
        for (double s : times) {
            if (s > last + 0.03)
                break;
            const ChordSpan* c = chordAt(s);
            const std::int64_t at = sample(s);
            if (!c || (at - previous) * 5 < sampleRate)
                continue;  // no chord yet, or a beat on top of a change
            previous = at;
            const int tone = kLowestTone + ((c->rootPc - 4 + 12) % 12);  // E2 .. D#3
            out.bass.events.push_back({at, tone + 37});
        }
    }
    return out;
}

}  // namespace songtool
