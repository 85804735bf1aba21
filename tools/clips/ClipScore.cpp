#include "ClipScore.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Clips {
namespace {

using Kind = ScoreEvent::Kind;

constexpr double kToneLength = 2.5;
constexpr double kToneFade = 0.15;
constexpr int kToneVelocity = 100;

// The twelve-string's pairs: octave strings below the open B string, unison pairs from it up.
constexpr int kTwelveFirstUnisonTone = 22;
constexpr double kTwelvePairDelay = 0.006;  // the pick meets the second string of a course later
constexpr double kTwelveDetuneCents = 5.0;

struct Instrument {
    const char* name;
    int program;
    bool secondFont;  // the first font's samples of it waver (its tones read off by 5-15 cents)
};

constexpr Instrument kInstruments[] = {
    {"Acoustic", 25, false}, {"Classic", 24, false}, {"Electric", 27, false},
    {"Jazz", 26, true},      {"Twelve", 25, false},  {"Distortion", 30, true},
};

void program(std::vector<ScoreEvent>& ev, int channel, int prog) {
    ev.push_back({0.0, Kind::Program, channel, prog, 0});
}

void note(std::vector<ScoreEvent>& ev, int channel, double on, double off, int key, int vel) {
    ev.push_back({on, Kind::NoteOn, channel, key, vel});
    ev.push_back({off, Kind::NoteOff, channel, key, 0});
}

// Keys struck one after another with `step` seconds between them, all released at `off`.
void strum(std::vector<ScoreEvent>& ev, int channel, double start, double step, double off,
           const std::vector<int>& keys, int vel) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        note(ev, channel, start + step * static_cast<double>(i), off, keys[i], vel);
    }
}

ClipJob finish(std::string path, double length, double fade, std::vector<ScoreEvent> ev) {
    // Programs and bends first at equal times, so a note never starts with the old setting.
    std::stable_sort(ev.begin(), ev.end(), [](const ScoreEvent& a, const ScoreEvent& b) {
        if (a.time != b.time) {
            return a.time < b.time;
        }
        auto rank = [](Kind k) { return k == Kind::NoteOn ? 1 : 0; };
        return rank(a.kind) < rank(b.kind);
    });
    return ClipJob{std::move(path), length, fade, std::move(ev), 0.0, {}};
}

double hzOfKey(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// The two strings of a twelve-string course; each is tuned on its own (octave string to its
// octave, unison strings a few cents either side, so the course averages to the note).
std::vector<ScoreEvent> twelveStringTone(int tone, std::vector<TunedVoice>& voices) {
    std::vector<ScoreEvent> ev;
    const int key = midiKeyOfTone(tone);
    program(ev, 0, 25);
    program(ev, 1, 25);
    if (tone < kTwelveFirstUnisonTone) {
        // The thin octave string is quieter than the main one.
        note(ev, 0, 0.0, kToneLength, key, kToneVelocity);
        note(ev, 1, kTwelvePairDelay, kToneLength, key + 12, 80);
        voices = {{0, hzOfKey(key), 0.0, false}, {1, hzOfKey(key + 12), 0.0, true}};
    } else {
        // Struck alike, so neither string of the pair outweighs the other in the course's pitch.
        note(ev, 0, 0.0, kToneLength, key, kToneVelocity);
        note(ev, 1, kTwelvePairDelay, kToneLength, key, kToneVelocity);
        voices = {{0, hzOfKey(key), -kTwelveDetuneCents, false},
                  {1, hzOfKey(key), kTwelveDetuneCents, false}};
    }
    return ev;
}

}  // namespace

int bendForCents(double cents) {
    const long v = 8192 + std::lround(cents * 8192.0 / 200.0);
    return static_cast<int>(std::clamp(v, 0L, 16383L));
}

int gmProgramOf(const std::string& instrument) {
    for (const auto& i : kInstruments) {
        if (instrument == i.name) {
            return i.program;
        }
    }
    return -1;
}

std::vector<ClipJob> toneJobs(const std::string& instrument) {
    const int prog = gmProgramOf(instrument);
    if (prog < 0) {
        throw std::invalid_argument("no recipe for instrument \"" + instrument + "\"");
    }
    std::vector<ClipJob> jobs;
    for (int tone = kFirstTone; tone <= kLastTone; ++tone) {
        std::vector<ScoreEvent> ev;
        std::vector<TunedVoice> voices;
        if (instrument == "Twelve") {
            ev = twelveStringTone(tone, voices);
        } else {
            program(ev, 0, prog);
            // Held to the end: the clip carries the string's natural decay, the fade ends it.
            note(ev, 0, 0.0, kToneLength, midiKeyOfTone(tone), kToneVelocity);
            voices = {{0, hzOfKey(midiKeyOfTone(tone)), 0.0, false}};
        }
        jobs.push_back(finish(instrument + "/" + std::to_string(tone) + ".ogg", kToneLength,
                              kToneFade, std::move(ev)));
        jobs.back().pitchHz = hzOfKey(midiKeyOfTone(tone));
        jobs.back().voices = std::move(voices);
        for (const auto& i : kInstruments)
            if (instrument == i.name)
                jobs.back().secondFont = i.secondFont;
    }
    return jobs;
}

std::vector<ClipJob> effectJobs() {
    constexpr int kSteel = 25, kNylon = 24, kJazz = 26, kClean = 27, kMuted = 28;
    constexpr int kFretNoise = 120, kTrumpet = 56, kBrass = 61;
    const std::vector<int> openE = {40, 47, 52, 56, 59, 64};
    std::vector<ClipJob> jobs;
    {
        // Palm-muted down strum of the whole E chord: a dull "thud".
        std::vector<ScoreEvent> ev;
        program(ev, 0, kMuted);
        strum(ev, 0, 0.0, 0.005, 0.11, openE, 110);
        jobs.push_back(finish("mute.ogg", 0.25, 0.06, std::move(ev)));
    }
    {
        // Choked up strum on the treble strings with fret noise: a bright "chk".
        std::vector<ScoreEvent> ev;
        program(ev, 0, kMuted);
        program(ev, 1, kFretNoise);
        strum(ev, 0, 0.0, 0.003, 0.045, {64, 59, 55, 52}, 127);
        note(ev, 1, 0.0, 0.08, 60, 100);
        jobs.push_back(finish("mute2.ogg", 0.22, 0.05, std::move(ev)));
    }
    {
        // The metronome: GM wood blocks on the drum channel, high for a bar's first beat and
        // low for the others, as mechanical and studio metronomes tell them apart.
        constexpr int kDrums = 9, kHiWoodBlock = 76, kLowWoodBlock = 77;
        std::vector<ScoreEvent> accent;
        note(accent, kDrums, 0.0, 0.05, kHiWoodBlock, 127);
        jobs.push_back(finish("ClickAccent.ogg", 0.15, 0.04, std::move(accent)));
        std::vector<ScoreEvent> click;
        note(click, kDrums, 0.0, 0.05, kLowWoodBlock, 100);
        jobs.push_back(finish("Click.ogg", 0.15, 0.04, std::move(click)));
    }
    {
        // Rising C major call on a trumpet, answered by brass and a strummed guitar chord.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kTrumpet);
        program(ev, 1, kBrass);
        program(ev, 2, kSteel);
        note(ev, 0, 0.00, 0.11, 72, 110);
        note(ev, 0, 0.12, 0.23, 76, 110);
        note(ev, 0, 0.24, 0.35, 79, 115);
        note(ev, 0, 0.36, 1.20, 84, 120);
        strum(ev, 1, 0.36, 0.0, 1.20, {72, 76, 79}, 100);
        strum(ev, 2, 0.36, 0.012, 1.50, {48, 52, 55, 60, 64}, 105);
        jobs.push_back(finish("Scoring.ogg", 1.5, 0.3, std::move(ev)));
    }
    {
        // Open G chord picked string by string, left to ring.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kSteel);
        strum(ev, 0, 0.0, 0.07, 1.5, {43, 47, 50, 55, 59, 67}, 95);
        jobs.push_back(finish("Start.ogg", 1.5, 0.3, std::move(ev)));
    }
    {
        // E minor pentatonic run upwards on nylon strings.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kNylon);
        const int run[] = {52, 55, 57, 59, 62, 64};
        for (int i = 0; i < 6; ++i) {
            note(ev, 0, 0.1 * i, i == 5 ? 1.0 : 0.1 * (i + 1) + 0.02, run[i], 100);
        }
        jobs.push_back(finish("Intro1.ogg", 1.0, 0.2, std::move(ev)));
    }
    {
        // Full down strum of E major.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kSteel);
        strum(ev, 0, 0.0, 0.012, 1.0, openE, 105);
        jobs.push_back(finish("Intro2_1.ogg", 1.0, 0.2, std::move(ev)));
    }
    {
        // Up strum of A major, treble string first.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kSteel);
        strum(ev, 0, 0.0, 0.012, 1.0, {64, 61, 57, 52, 45}, 100);
        jobs.push_back(finish("Intro2_2.ogg", 1.0, 0.2, std::move(ev)));
    }
    {
        // Hammered-on lick landing on a double stop, clean electric.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kClean);
        note(ev, 0, 0.00, 0.14, 57, 105);
        note(ev, 0, 0.14, 0.28, 59, 90);
        note(ev, 0, 0.28, 1.0, 62, 105);
        note(ev, 0, 0.28, 1.0, 69, 95);
        jobs.push_back(finish("Intro2_3.ogg", 1.0, 0.2, std::move(ev)));
    }
    {
        // Cmaj7 rolled on a jazz guitar.
        std::vector<ScoreEvent> ev;
        program(ev, 0, kJazz);
        strum(ev, 0, 0.0, 0.04, 1.0, {48, 52, 55, 59, 64}, 100);
        jobs.push_back(finish("Intro3.ogg", 1.0, 0.2, std::move(ev)));
    }
    return jobs;
}

std::uint64_t digestOf(const std::vector<ClipJob>& jobs) {
    // FNV-1a over every field; only has to change when a recipe changes.
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ULL;
        }
    };
    for (const auto& j : jobs) {
        mix(j.relPath.data(), j.relPath.size());
        mix(&j.length, sizeof j.length);
        mix(&j.fadeOut, sizeof j.fadeOut);
        mix(&j.pitchHz, sizeof j.pitchHz);
        mix(&j.secondFont, sizeof j.secondFont);
        for (const auto& v : j.voices) {
            mix(&v.channel, sizeof v.channel);
            mix(&v.hz, sizeof v.hz);
            mix(&v.cents, sizeof v.cents);
            mix(&v.inMix, sizeof v.inMix);
        }
        for (const auto& e : j.events) {
            const int fields[] = {static_cast<int>(e.kind), e.channel, e.value, e.velocity};
            mix(&e.time, sizeof e.time);
            mix(fields, sizeof fields);
        }
    }
    return h;
}

}  // namespace Clips
