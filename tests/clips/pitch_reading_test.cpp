// The whole-tone and fundamental readings on synthetic tones whose pitch is known exactly, then
// on every rendered clip.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PitchReading.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

// A decaying tone of 2.5 s whose partial k sounds at `hz(k, t)` with amplitude `amp[k-1]`;
// `second` adds a line at +`secondCents` beside the fundamental with that amplitude.
template <class Hz>
std::vector<float> tone(Hz hz, const std::vector<double>& amp, double second = 0,
                        double secondCents = 0) {
    std::vector<float> out(size_t(2.5 * kRate));
    std::vector<double> phase(amp.size() + 1, 0.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (size_t k = 1; k <= amp.size(); ++k) {
            phase[k - 1] += 2 * M_PI * hz(int(k), t) / kRate;
            v += amp[k - 1] * std::sin(phase[k - 1]);
        }
        if (second > 0) {
            phase.back() += 2 * M_PI * hz(1, t) * std::pow(2.0, secondCents / 1200) / kRate;
            v += second * std::sin(phase.back());
        }
        out[i] = float(0.1 * v * std::exp(-t / 1.2));
    }
    return out;
}

double cents(double ratio) {
    return 1200 * std::log2(ratio);
}

// The first channel of a sound file (empty if unreadable).
std::vector<float> readMono(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (f == nullptr)
        return {};
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    std::vector<float> out(size_t(info.frames));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = all[i * size_t(info.channels)];
    return out;
}

}  // namespace

TEST(PitchReading, ReadsKnownTonesByTheWholeToneAndTheFundamental) {
    const std::vector<double> harmonics{1, 0.5, 0.33, 0.25, 0.2, 0.17};
    struct Case {
        const char* what;
        double nominal;
        std::vector<float> samples;
        double w, f, tolerance;
    };
    const double e2 = 82.4069, a3 = 220, f6 = 1396.91;
    const auto at = [](double base, double c) {
        return [=](int k, double) { return k * base * std::pow(2.0, c / 1200); };
    };
    // A glide from -4 to +4 cents over the reading's stretch (0.15-1.15 s): its middle is 0.
    const auto glide = [=](int k, double t) {
        return k * a3 * std::pow(2.0, (-4 + 8 * (t - 0.15)) / 1200);
    };
    // A stiff string: partial k is sharp by sqrt(1 + B k^2).
    constexpr double kB = 2e-4;
    const auto stiff = [=](int k, double) { return k * a3 * std::sqrt(1 + kB * k * k); };
    double stiffW = 0, stiffWeight = 0;
    for (int k = 1; k <= 6; ++k) {
        const double p = harmonics[size_t(k - 1)] * harmonics[size_t(k - 1)];
        stiffW += p * cents(std::sqrt(1 + kB * k * k));
        stiffWeight += p;
    }
    // The fundamental 20 dB under the second partial.
    const std::vector<double> weak{0.05, 0.5, 0.33, 0.25, 0.2, 0.17};
    const Case cases[] = {
        {"plain, 3 c sharp", a3, tone(at(a3, 3), harmonics), 3, 3, 0.1},
        {"low E, 2 c flat", e2, tone(at(e2, -2), harmonics), -2, -2, 0.1},
        {"high F, 4 c sharp", f6, tone(at(f6, 4), harmonics), 4, 4, 0.1},
        {"gliding -4..+4 c", a3, tone(glide, harmonics), 0, 0, 0.3},
        {"stiff string", a3, tone(stiff, harmonics), stiffW / stiffWeight, cents(std::sqrt(1 + kB)),
         0.1},
        {"weak fundamental, 2 c flat", a3, tone(at(a3, -2), weak), -2, -2, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pitch_reading::Reading r = pitch_reading::read(c.samples, kRate, c.nominal);
        EXPECT_NEAR(r.w, c.w, c.tolerance);
        EXPECT_NEAR(r.f, c.f, c.tolerance);
    }
    EXPECT_NEAR(pitch_reading::read(tone(at(a3, 0), weak), kRate, a3).fundamentalDb, -20, 0.5);

    // A doubled fundamental (a second line 18 c up, as loud): the band reads between the two,
    // and the whole tone is pulled by the fundamental's share of the power.
    const auto doubled = pitch_reading::read(tone(at(a3, 0), harmonics, 1.0, 18), kRate, a3);
    EXPECT_GT(doubled.f, 6);
    EXPECT_LT(doubled.f, 12);
    EXPECT_GT(doubled.w, 2);
    EXPECT_LT(doubled.w, doubled.f);
    // A quiet second line hardly moves it.
    const auto faint = pitch_reading::read(tone(at(a3, 0), harmonics, 0.05, 18), kRate, a3);
    EXPECT_LT(std::fabs(faint.f), 1.5);
}

// Every tone clip of every instrument, read by both: within 5 cents by the whole tone, and by
// its fundamental wherever that is within 12 dB of the strongest partial; the typical clip of
// each instrument (the median) within a cent. One fixed tolerance, whatever a clip does.
TEST(PitchReading, EveryClipIsInTuneByTheWholeToneAndTheFundamental) {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    ASSERT_NE(env, nullptr);
    const fs::path audios = fs::path(env) / "Audios";
    std::ifstream in(fs::path(env) / "Guitars.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.contains("guitarList"));
    std::vector<std::string> names;
    for (const auto& g : doc["guitarList"])
        names.push_back(g.value("name", ""));
    ASSERT_EQ(names.size(), 6u);
    constexpr int kFirst = 3, kLast = 52;
    std::vector<std::vector<pitch_reading::Reading>> readings(names.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < names.size(); ++i)
        workers.emplace_back([&, i] {
            for (int t = kFirst; t <= kLast; ++t) {
                const std::vector<float> x =
                    readMono(audios / names[i] / (std::to_string(t) + ".ogg"));
                const double hz = 440 * std::pow(2.0, (t + 37 - 69) / 12.0);
                readings[i].push_back(x.empty() ? pitch_reading::Reading{1e9, 1e9, 0}
                                                : pitch_reading::read(x, kRate, hz));
            }
        });
    for (auto& w : workers)
        w.join();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        std::vector<double> absW;
        for (int t = kFirst; t <= kLast; ++t) {
            const pitch_reading::Reading& r = readings[i][size_t(t - kFirst)];
            absW.push_back(std::fabs(r.w));
            EXPECT_LE(std::fabs(r.w), 5) << "tone " << t << " W " << r.w;
            if (r.fundamentalDb > -12) {
                EXPECT_LE(std::fabs(r.f), 5) << "tone " << t << " F " << r.f;
            }
        }
        std::sort(absW.begin(), absW.end());
        EXPECT_LE(absW[absW.size() / 2], 1.0);
    }
}
