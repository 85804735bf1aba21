// The tuner on guitar plucks rendered here with FluidSynth from a sound font the app does not
// use, each detuned by a known amount with sox's pitch effect: the reading moves by that amount.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "listening/Tuner.h"
#include "platform/Capture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPluckAt = 0.1;  // s into the recording

// A steel-string pluck of MIDI note `note`, 1.5 s, mono.
std::vector<float> renderPluck(int note) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> out;
    if (fluid_synth_sfload(synth, SIX_PLUCK_SOUNDFONT, 1) != FLUID_FAILED) {
        fluid_synth_program_change(synth, 0, 25);  // Acoustic Guitar (steel)
        std::vector<float> l(kRate * 3 / 2), r(l.size());
        const int at = int(kPluckAt * kRate);
        fluid_synth_write_float(synth, at, l.data(), 0, 1, r.data(), 0, 1);
        fluid_synth_noteon(synth, 0, note, 100);
        fluid_synth_write_float(synth, int(l.size()) - at, l.data(), at, 1, r.data(), at, 1);
        out.resize(l.size());
        for (size_t i = 0; i < l.size(); ++i)
            out[i] = 0.5f * (l[i] + r[i]);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

bool writeWav(const fs::path& p, const std::vector<float>& x) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    if (f == nullptr)
        return false;
    sf_writef_float(f, x.data(), sf_count_t(x.size()));
    sf_close(f);
    return true;
}

std::vector<float> readWav(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    std::vector<float> x;
    if (f == nullptr || info.channels != 1 || info.samplerate != kRate)
        return x;
    x.resize(size_t(info.frames));
    x.resize(size_t(sf_readf_float(f, x.data(), info.frames)));
    sf_close(f);
    return x;
}

struct Heard {
    Logic::TunerReading reading;  // 0.6 s after the pluck
    double answerSec = -1;        // from the pluck to the first reading of the right note
    int changes = 0;              // times the shown note changed after that (flicker)
    double jump = 0;              // largest frame-to-frame needle move after 0.2 s, cents
};

// Plays x into a tuner a frame (1/60 s) at a time, as the capture delivers it.
Heard listen(const std::vector<float>& x, int note) {
    Logic::Tuner tuner;
    Heard h;
    const size_t frame = kRate / 60;
    for (size_t i = 0; i + frame <= x.size(); i += frame) {
        tuner.feed(x.data() + i, frame);
        const double t = double(i + frame) / kRate - kPluckAt;
        const Logic::TunerReading& r = tuner.reading();
        if (h.answerSec >= 0 && (!r.heard || r.midi != note))
            ++h.changes;
        if (t > 0.2 && t <= 0.6)
            h.jump = std::max(h.jump, std::abs(r.cents - h.reading.cents));
        if (h.answerSec < 0 && r.heard && r.midi == note)
            h.answerSec = t;
        if (t <= 0.6)
            h.reading = tuner.reading();
    }
    return h;
}

TEST(FileCapture, FeedsTheFileInStepWithTheClockThenSilence) {
    const fs::path wav =
        fs::temp_directory_path() / ("six_feed_" + std::to_string(getpid()) + ".wav");
    std::vector<float> ramp(kRate / 2);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 100) / 200.0f;
    ASSERT_TRUE(writeWav(wav, ramp));
    engine::FileCapture feed(wav);
    ASSERT_TRUE(feed.available()) << feed.problem();
    std::vector<float> got;
    feed.read(10.0, got);  // the first read starts the file
    EXPECT_TRUE(got.empty());
    feed.read(10.25, got);
    ASSERT_EQ(got.size(), size_t(kRate / 4));
    EXPECT_NEAR(got[150], ramp[150], 1e-4);
    feed.read(11.0, got);  // past its end: silence, sample for sample
    ASSERT_EQ(got.size(), size_t(kRate));
    EXPECT_EQ(got.back(), 0.0f);
    fs::remove(wav);
    engine::FileCapture missing(wav);
    EXPECT_FALSE(missing.available());
    EXPECT_NE(missing.problem().find("cannot be read"), std::string::npos);
}

TEST(TunerOnPlucks, DetunedPlucksReadWithinTwoCents) {
    const fs::path dir = fs::temp_directory_path() / ("six_plucks_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The open strings of standard tuning, a low fret, and the 12th fret of high E.
    const struct {
        int note;
        const char* name;
        int string;
    } notes[] = {{40, "E2", 6}, {41, "F2", 6}, {45, "A2", 5}, {50, "D3", 4},
                 {55, "G3", 3}, {59, "B3", 2}, {64, "E4", 1}, {76, "E5", 1}};
    const double detunes[] = {-30, -9, -2.5, 4, 16, 35};
    double worstCents = 0, slowest = 0, steadiest = 0;
    for (const auto& n : notes) {
        const std::vector<float> pluck = renderPluck(n.note);
        ASSERT_FALSE(pluck.empty()) << "cannot render with " << SIX_PLUCK_SOUNDFONT;
        const fs::path clean = dir / (std::string(n.name) + ".wav");
        ASSERT_TRUE(writeWav(clean, pluck));
        const Heard base = listen(pluck, n.note);
        ASSERT_TRUE(base.reading.heard) << n.name;
        EXPECT_EQ(base.reading.note, n.name);
        EXPECT_EQ(base.reading.string, n.string) << n.name;
        EXPECT_GE(base.answerSec, 0) << n.name;
        EXPECT_LE(base.answerSec, 0.150) << n.name;
        for (double d : detunes) {
            const fs::path shifted = dir / (std::string(n.name) + "_" + std::to_string(d) + ".wav");
            const std::string cmd = std::string(SIX_SOX) + " -q " + clean.string() + " " +
                                    shifted.string() + " pitch " + std::to_string(d);
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
            const Heard h = listen(readWav(shifted), n.note);
            ASSERT_TRUE(h.reading.heard) << n.name << " " << d;
            EXPECT_EQ(h.reading.note, n.name) << d;
            EXPECT_EQ(h.reading.string, n.string) << n.name << " " << d;
            EXPECT_NEAR(h.reading.cents - base.reading.cents, d, 2.0) << n.name << " " << d;
            worstCents = std::max(worstCents, std::abs(h.reading.cents - base.reading.cents - d));
            slowest = std::max(slowest, h.answerSec);
            EXPECT_EQ(h.reading.inTune, std::abs(h.reading.cents) <= 3) << n.name << " " << d;
            EXPECT_GE(h.answerSec, 0) << n.name << " " << d;
            EXPECT_LE(h.answerSec, 0.150) << n.name << " " << d;
            EXPECT_EQ(h.changes, 0) << n.name << " " << d;
            EXPECT_LT(h.jump, 1.0) << n.name << " " << d;
            steadiest = std::max(steadiest, h.jump);
        }
    }
    std::cout << "worst error " << worstCents << " cents, slowest answer " << slowest * 1000
              << " ms, largest needle step " << steadiest << " cents\n";
    fs::remove_all(dir);
}

}  // namespace
