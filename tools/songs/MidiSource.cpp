#include "MidiSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>

#include "platform/MidiFile.h"
#include "songgame/ChordKinds.h"

namespace songtool {

namespace {

struct RawNote {
    std::uint64_t tick;
    double seconds;
    int pitch;
};

// One instrument part: the notes of one channel in one track.
struct Part {
    int track = 0, channel = 0;
    std::vector<RawNote> notes;
    double meanPitch = 0;
    double polyphony = 0;  // share of onsets that sound together with another note
};

// Onsets this close one after the other are one chord, up to a spread of kChordSpread
// (abc2midi staggers a chord's notes by 14 ms, a strummed guitar part by more).
constexpr double kTogether = 0.03, kChordSpread = 0.1;
// Most bass steps read from the meter (half bars): far more than any song's.
constexpr size_t kMaxBassSteps = 200'000;

std::vector<std::vector<RawNote>> groups(const std::vector<RawNote>& notes) {
    std::vector<std::vector<RawNote>> out;
    for (const auto& n : notes) {
        if (out.empty() || n.seconds - out.back().back().seconds > kTogether ||
            n.seconds - out.back().front().seconds > kChordSpread)
            out.emplace_back();
        out.back().push_back(n);
    }
    return out;
}

void describe(Part& p) {
    double sum = 0;
    for (auto& n : p.notes)
        sum += n.pitch;
    p.meanPitch = p.notes.empty() ? 0 : sum / double(p.notes.size());
    size_t shared = 0;
    for (auto& g : groups(p.notes))
        if (g.size() > 1)
            shared += g.size();
    p.polyphony = p.notes.empty() ? 0 : double(shared) / double(p.notes.size());
}

}  // namespace

std::string pitchName(int pc) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return names[((pc % 12) + 12) % 12];
}

std::string chordModOf(unsigned mask) {
    for (const auto& k : Logic::kChordKinds)
        if (mask == k.mask)
            return k.mod;
    return "";
}

unsigned chordMaskOf(const std::string& mod) {
    for (const auto& k : Logic::kChordKinds)
        if (mod == k.mod)
            return k.mask;
    return 0;
}

namespace {

// Names a group of notes sounding together: the lowest note as root when it fits a known
// chord, else any note that does (inversions).
std::optional<ChordSpan> nameChord(const std::vector<RawNote>& g) {
    std::vector<int> pitches;
    for (auto& n : g)
        pitches.push_back(n.pitch);
    std::sort(pitches.begin(), pitches.end());
    unsigned pcs = 0;
    for (int p : pitches)
        pcs |= 1u << (p % 12);
    if (__builtin_popcount(pcs) < 3)
        return std::nullopt;
    std::vector<int> roots{pitches.front() % 12};
    for (int pc = 0; pc < 12; ++pc)
        if (pcs >> pc & 1)
            roots.push_back(pc);
    for (int root : roots) {
        unsigned rel = 0;
        for (int pc = 0; pc < 12; ++pc)
            if (pcs >> pc & 1)
                rel |= 1u << ((pc - root + 12) % 12);
        std::string mod = chordModOf(rel);
        if (!mod.empty())
            return ChordSpan{g.front().seconds, root, mod};
    }
    return std::nullopt;
}

}  // namespace

std::optional<SongSource> readMidiSource(std::string_view bytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<SongSource> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // The same checked reader as the game's: whatever it accepts is bounded and whole.
    std::string reason;
    const std::optional<engine::MidiFile> file = engine::MidiFile::parse(bytes, &reason);
    if (!file)
        return fail(reason);

    SongSource src;
    std::map<std::pair<int, int>, Part> parts;
    std::uint64_t lastTick = 0;
    for (size_t t = 0; t < file->tracks().size(); ++t) {
        const engine::MidiTrack& track = file->tracks()[t];
        if (src.title.empty())
            src.title = track.name;
        for (const engine::MidiMessage& m : track.messages) {
            if (!m.isNoteOn() || m.channel() == 9)
                continue;  // General MIDI drums (channel 10): no pitches
            Part& p = parts[{int(t) + 1, m.channel()}];
            p.track = int(t) + 1;
            p.channel = m.channel();
            p.notes.push_back({m.tick, file->seconds(m.tick), m.data1});
            lastTick = std::max(lastTick, m.tick);
        }
    }
    if (parts.empty())
        return fail("the file has no notes");
    for (auto& [key, p] : parts)
        describe(p);

    // Melody: mostly single notes, as many as possible, high parts before low ones (a bass
    // line is as busy as a tune but sits two octaves down).
    const Part* melody = nullptr;
    double best = -1;
    for (auto& [key, p] : parts) {
        if (p.polyphony > 0.3)
            continue;
        const double score = double(p.notes.size()) * (p.meanPitch >= 55 ? 1.0 : 0.35);
        if (score > best) {
            best = score;
            melody = &p;
        }
    }
    if (!melody) {
        // Only chords everywhere (a piano part): its top line is the tune.
        for (auto& [key, p] : parts)
            if (!melody || p.meanPitch > melody->meanPitch)
                melody = &p;
    }
    for (auto& g : groups(melody->notes)) {
        // where two notes start together the upper one carries the tune
        auto top = std::max_element(g.begin(), g.end(),
                                    [](auto& a, auto& b) { return a.pitch < b.pitch; });
        src.melody.push_back({g.front().seconds, top->pitch});
    }

    // Chords: the busiest part that plays chords; its lowest single notes (an oom-pah bass
    // in another part) may announce a change before the chord sounds.
    const Part* chordPart = nullptr;
    for (auto& [key, p] : parts)
        if (&p != melody && p.polyphony >= 0.5 &&
            (!chordPart || p.notes.size() > chordPart->notes.size()))
            chordPart = &p;
    if (!chordPart && melody->polyphony >= 0.5)
        chordPart = melody;  // a piano part: its chords are the harmony of its own tune
    const Part* bassPart = nullptr;
    for (auto& [key, p] : parts)
        if (&p != melody && &p != chordPart && p.polyphony < 0.3 && p.meanPitch < 55 &&
            (!bassPart || p.notes.size() > bassPart->notes.size()))
            bassPart = &p;

    // The metronome's grid: the beats of the first time signature (a dotted quarter in 6/8,
    // 9/8, 12/8), its bar lines placed so that the first chord starts a bar (a tune may begin
    // with a pickup), from before the first note to a bar past the last one.
    {
        auto [num, den] = file->meter();
        if (num <= 0)
            num = 4;
        if (den <= 0)
            den = 4;
        const bool compound = den == 8 && num % 3 == 0 && num > 3;
        const double beatTicks = double(file->ticksPerQuarter()) * 4.0 / den * (compound ? 3 : 1);
        const int perBar = std::max(1, compound ? num / 3 : num);
        const double barTicks = beatTicks * perBar;
        const double firstTick = chordPart ? double(chordPart->notes.front().tick) : 0;
        double tick = std::fmod(firstTick, barTicks);
        while (tick > double(melody->notes.front().tick))
            tick -= barTicks;
        // Two hours at 800 beats a minute: a hostile tempo map cannot make the grid unbounded.
        constexpr size_t kMaxBeats = 100'000;
        for (int k = 0; tick <= double(lastTick) + barTicks && src.meter.size() < kMaxBeats;
             ++k, tick += beatTicks) {
            if (tick < 0)
                continue;
            const double s = file->seconds(std::uint64_t(std::llround(tick)));
            src.meter.push_back({s, k % perBar == 0});
        }
    }

    if (chordPart) {
        std::vector<double> onsets;
        for (auto& g : groups(chordPart->notes)) {
            onsets.push_back(g.front().seconds);
            auto c = nameChord(g);
            if (!c)
                continue;
            if (src.chords.empty() || src.chords.back().rootPc != c->rootPc ||
                src.chords.back().mod != c->mod) {
                // Pull the change back to a bass note of the new root since the chord before.
                const double since = onsets.size() > 1 ? onsets[onsets.size() - 2] : -1;
                // The bass notes are in time order: only those between the two onsets are seen,
                // so the whole search stays linear.
                if (bassPart) {
                    const auto& bass = bassPart->notes;
                    auto n = std::upper_bound(
                        bass.begin(), bass.end(), since + kTogether,
                        [](double t, const RawNote& note) { return t < note.seconds; });
                    for (; n != bass.end() && n->seconds < c->seconds; ++n)
                        if (n->pitch % 12 == c->rootPc) {
                            c->seconds = n->seconds;
                            break;
                        }
                }
                src.chords.push_back(*c);
            }
        }
        if (bassPart)
            for (auto& n : bassPart->notes)
                onsets.push_back(n.seconds);
        std::sort(onsets.begin(), onsets.end());
        // On-beat or off-beat from the tick position, through the tempo map.
        for (double s : onsets) {
            if (!src.strums.empty() && s - src.strums.back().seconds < 0.2)
                continue;
            const double beat = file->tickAt(s) / file->ticksPerQuarter();
            const double frac = beat - std::floor(beat + 0.05);
            src.strums.push_back({s, frac < 0.2});
        }
    }

    // Bass steps: the accompaniment's own bass notes where it has them (abc2midi plays the
    // root on the strong beats); else each bar start and, in even meters, its middle, from the
    // first time signature (4/4 when there is none), counted from the first chord.
    if (bassPart) {
        for (auto& n : bassPart->notes)
            if (src.bassTimes.empty() || n.seconds - src.bassTimes.back() >= 0.2)
                src.bassTimes.push_back(n.seconds);
        return src;
    }
    const auto [num, den] = file->meter();
    const double barTicks = double(file->ticksPerQuarter()) * 4.0 * num / den;
    const double step = std::max(1.0, num % 2 == 1 ? barTicks : barTicks / 2);
    const std::uint64_t first =
        chordPart ? chordPart->notes.front().tick : melody->notes.front().tick;
    // A fast tempo over long deltas would ask for billions of steps: refused beyond a bound.
    if ((double(lastTick) - double(first)) / step > double(kMaxBassSteps))
        return fail("the file's meter gives more than " + std::to_string(kMaxBassSteps) +
                    " bass notes");
    for (double tick = double(first); tick <= double(lastTick); tick += step)
        src.bassTimes.push_back(file->seconds(std::uint64_t(tick)));
    return src;
}

}  // namespace songtool
