// Checks the rendered clips in the packaged assets folder: presence, pitch, loudness, length.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Clip {
    std::vector<float> samples;  // mono
    int rate = 0;
    int channels = 0;
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

fs::path assetsDir() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? fs::path(env) : fs::path("assets");
}

fs::path audios() {
    return assetsDir() / "Audios";
}

Clip readClip(const fs::path& p) {
    Clip c;
    SF_INFO info{};
    SNDFILE* f = sf_open(p.string().c_str(), SFM_READ, &info);
    if (f == nullptr) {
        ADD_FAILURE() << "cannot open " << p << ": " << sf_strerror(nullptr);
        return c;
    }
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG) << p;
    std::vector<float> inter(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(f, inter.data(), info.frames);
    sf_close(f);
    c.rate = info.samplerate;
    c.channels = info.channels;
    c.samples.resize(static_cast<std::size_t>(got));
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        float sum = 0.0f;
        for (int ch = 0; ch < info.channels; ++ch) {
            sum += inter[i * info.channels + ch];
        }
        c.samples[i] = sum / static_cast<float>(info.channels);
    }
    return c;
}

std::vector<std::string> instruments() {
    std::ifstream in(assetsDir() / "Guitars.json");
    std::vector<std::string> names;
    if (!in) {
        ADD_FAILURE() << "no Guitars.json in " << assetsDir();
        return names;
    }
    const auto doc = nlohmann::json::parse(in);
    for (const auto& g : doc.at("guitarList")) {
        names.push_back(g.at("name").get<std::string>());
    }
    return names;
}

double toneHz(int tone) {
    return 440.0 * std::pow(2.0, (tone + 37 - 69) / 12.0);
}

double rmsDb(const Clip& c, double from, double len) {
    const auto a = static_cast<std::size_t>(from * c.rate);
    const auto b = std::min(c.samples.size(), a + static_cast<std::size_t>(len * c.rate));
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        sum += static_cast<double>(c.samples[i]) * c.samples[i];
    }
    return 10.0 * std::log10(sum / static_cast<double>(std::max<std::size_t>(1, b - a)) + 1e-20);
}

// Power of one frequency in a Hann-windowed stretch (Goertzel).
double partialPower(const float* x, std::size_t n, double hz, int rate) {
    const double w = 2.0 * M_PI * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
        const double s0 = x[i] * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Level of a frequency relative to the strongest of the first eight harmonics of `f0`, in dB.
double partialDb(const Clip& c, double hz, double f0) {
    const auto start = static_cast<std::size_t>(0.15 * c.rate);
    const auto n = static_cast<std::size_t>(0.2 * c.rate);
    const float* x = c.samples.data() + start;
    double strongest = 0.0;
    for (int k = 1; k <= 8 && k * f0 < c.rate / 2.0; ++k) {
        strongest = std::max(strongest, partialPower(x, n, k * f0, c.rate));
    }
    return 10.0 * std::log10(partialPower(x, n, hz, c.rate) / strongest + 1e-20);
}

struct PitchResult {
    double hz = 0.0;
    double clarity = 0.0;  // normalised autocorrelation at the chosen period, 0..1
};

// McLeod-style pitch: normalised square-difference over a window after the attack, first key
// maximum within 90 % of the best (so a period multiple never wins), refined by a parabola.
// The lag range spans more than an octave both ways of `expectHz`, so octave faults show.
PitchResult estimatePitch(const Clip& c, double expectHz) {
    const auto start = static_cast<std::size_t>(0.15 * c.rate);
    const auto n = static_cast<std::size_t>(0.2 * c.rate);
    const auto tauMin = static_cast<std::size_t>(c.rate / (expectHz * 2.2));
    const auto tauMax = static_cast<std::size_t>(c.rate / (expectHz / 2.2)) + 2;
    if (c.samples.size() < start + n + tauMax) {
        return {};
    }
    const float* x = c.samples.data() + start;
    std::vector<double> nsdf(tauMax + 1, 0.0);
    for (std::size_t tau = 0; tau <= tauMax; ++tau) {
        double acf = 0.0, m = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            acf += static_cast<double>(x[i]) * x[i + tau];
            m += static_cast<double>(x[i]) * x[i] + static_cast<double>(x[i + tau]) * x[i + tau];
        }
        nsdf[tau] = m > 0.0 ? 2.0 * acf / m : 0.0;
    }
    // Key maxima: the highest point of each positive lobe after the lobe around lag 0.
    std::vector<std::size_t> keys;
    std::size_t tau = 1;
    while (tau < tauMax && nsdf[tau] > 0.0) {
        ++tau;
    }
    while (tau < tauMax) {
        while (tau < tauMax && nsdf[tau] <= 0.0) {
            ++tau;
        }
        std::size_t best = tau;
        while (tau < tauMax && nsdf[tau] > 0.0) {
            if (nsdf[tau] > nsdf[best]) {
                best = tau;
            }
            ++tau;
        }
        if (best >= tauMin && best > 0 && best < tauMax && nsdf[best] > 0.0) {
            keys.push_back(best);
        }
    }
    if (keys.empty()) {
        return {};
    }
    // Peak heights between lags: at short periods the nearest whole lag undershoots the peak.
    auto height = [&](std::size_t k) {
        const double a = nsdf[k - 1], b = nsdf[k], d = nsdf[k + 1];
        const double den = a - 2.0 * b + d;
        return den < 0.0 ? b - (a - d) * (a - d) / (8.0 * den) : b;
    };
    double top = 0.0;
    for (auto k : keys) {
        top = std::max(top, height(k));
    }
    auto pick = *std::find_if(keys.begin(), keys.end(),
                              [&](std::size_t k) { return height(k) >= 0.9 * top; });
    // A decayed fundamental can leave the second harmonic as the clearer period; the lowest
    // partial that is really there names the note.
    auto refined = [&](std::size_t k) {
        const double a = nsdf[k - 1], b = nsdf[k], d = nsdf[k + 1];
        const double den = a - 2.0 * b + d;
        return static_cast<double>(k) + (den != 0.0 ? 0.5 * (a - d) / den : 0.0);
    };
    for (auto k : keys) {
        const double f = c.rate / refined(pick);
        if (k > pick * 1.94 && k < pick * 2.06 && nsdf[k] > 0.5 &&
            partialDb(c, f / 2.0, f / 2.0) > -25.0) {
            pick = k;
            break;
        }
    }
    return {c.rate / refined(pick), nsdf[pick]};
}

double cents(double hz, double ref) {
    return 1200.0 * std::log2(hz / ref);
}

class ClipsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { names_ = instruments(); }
    void SetUp() override { ASSERT_FALSE(names_.empty()) << "no instruments"; }
    static std::vector<std::string> names_;
};
std::vector<std::string> ClipsTest::names_;

TEST_F(ClipsTest, EveryInstrumentHasAllTonesAsMonoOgg) {
    ASSERT_EQ(names_, (std::vector<std::string>{"Acoustic", "Classic", "Electric", "Jazz", "Twelve",
                                                "Distortion"}));
    for (const auto& name : names_) {
        for (int tone = 3; tone <= 52; ++tone) {
            const fs::path p = audios() / name / (std::to_string(tone) + ".ogg");
            ASSERT_TRUE(fs::exists(p)) << p;
        }
        // One full read per instrument checks the format the app is promised.
        const Clip c = readClip(audios() / name / "3.ogg");
        EXPECT_EQ(c.rate, 44100) << name;
        EXPECT_EQ(c.channels, 1) << name;
        EXPECT_NEAR(c.seconds(), 2.5, 0.01) << name;
        EXPECT_FALSE(fs::exists(audios() / name / "2.ogg"));
        EXPECT_FALSE(fs::exists(audios() / name / "53.ogg"));
    }
}

TEST_F(ClipsTest, TonesAreInTuneWithTheirFundamentalPresent) {
    // Open strings, the octave-pair/unison boundary of the twelve-string, and the top.
    const int tones[] = {3, 8, 13, 18, 21, 22, 27, 40, 52};
    for (const auto& name : names_) {
        for (int tone : tones) {
            SCOPED_TRACE(name + " tone " + std::to_string(tone));
            const Clip c = readClip(audios() / name / (std::to_string(tone) + ".ogg"));
            ASSERT_GT(c.samples.size(), 0u);
            EXPECT_GT(rmsDb(c, 0.0, 0.5), -40.0) << "silent";
            const double want = toneHz(tone);
            const PitchResult p = estimatePitch(c, want);
            EXPECT_GT(p.clarity, 0.7);
            EXPECT_NEAR(cents(p.hz, want), 0.0, 10.0) << p.hz << " Hz, want " << want;
            // The expected fundamental is a real partial and nothing sounds an octave below,
            // so a clip an octave off cannot pass on a shared period.
            EXPECT_GT(partialDb(c, want, want), -40.0);
            EXPECT_LT(partialDb(c, want / 2.0, want), -30.0);
        }
    }
}

TEST_F(ClipsTest, TonesShareOneLoudnessAndNeverClip) {
    double lo = 1e9, hi = -1e9;
    for (const auto& name : names_) {
        for (int tone = 3; tone <= 52; tone += 7) {
            const Clip c = readClip(audios() / name / (std::to_string(tone) + ".ogg"));
            const double db = rmsDb(c, 0.0, 0.5);
            lo = std::min(lo, db);
            hi = std::max(hi, db);
            float peak = 0.0f;
            for (float s : c.samples) {
                peak = std::max(peak, std::fabs(s));
            }
            EXPECT_LT(peak, 1.0f) << name << " " << tone;
            // Faded to silence at the end.
            EXPECT_LT(rmsDb(c, 2.45, 0.05), db - 12.0) << name << " " << tone;
            EXPECT_LT(std::fabs(c.samples.back()), 1e-3f) << name << " " << tone;
        }
    }
    EXPECT_LT(hi - lo, 3.0) << "loudest " << hi << " dBFS, quietest " << lo << " dBFS";
}

TEST_F(ClipsTest, EffectClipsExistWithTheirLengths) {
    struct Case {
        const char* file;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"mute.ogg", 0.1, 0.3},     {"mute2.ogg", 0.1, 0.3},    {"Scoring.ogg", 1.0, 2.0},
        {"Start.ogg", 1.0, 2.0},    {"Intro1.ogg", 0.5, 1.5},   {"Intro2_1.ogg", 0.5, 1.5},
        {"Intro2_2.ogg", 0.5, 1.5}, {"Intro2_3.ogg", 0.5, 1.5}, {"Intro3.ogg", 0.5, 1.5},
    };
    std::vector<Clip> clips;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        Clip c = readClip(audios() / k.file);
        EXPECT_GE(c.seconds(), k.minSeconds);
        EXPECT_LE(c.seconds(), k.maxSeconds);
        EXPECT_GT(rmsDb(c, 0.0, 0.5), -30.0) << "too quiet";
        clips.push_back(std::move(c));
    }
    // The two mute clips are played side by side by patterns; they must differ audibly.
    const auto& a = clips[0].samples;
    const auto& b = clips[1].samples;
    double diff = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        diff += (a[i] - b[i]) * (a[i] - b[i]);
        energy += a[i] * a[i];
    }
    EXPECT_GT(diff, 0.5 * energy);
}

}  // namespace
