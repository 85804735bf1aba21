// Checks the rendered clips in the packaged assets folder: presence, note and tuning measured
// from outside, loudness, length.

#include <aubio/aubio.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <stdlib.h>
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

// The note aubio hears: the median of its YIN pitch track over 0.15-1.15 s, as a MIDI number.
// A low threshold keeps YIN on the true period where a weak fundamental would let the third
// harmonic pass (an octave and a fifth up). 0 when aubio finds no pitch.
double aubioMidi(const fs::path& file) {
    constexpr uint_t kHop = 512, kWindow = 4096;
    aubio_source_t* src = new_aubio_source(file.string().c_str(), 44100, kHop);
    if (src == nullptr) {
        return 0.0;
    }
    aubio_pitch_t* pitch = new_aubio_pitch("yin", kWindow, kHop, 44100);
    aubio_pitch_set_unit(pitch, "midi");
    aubio_pitch_set_tolerance(pitch, 0.05);
    aubio_pitch_set_silence(pitch, -60.0);
    fvec_t* in = new_fvec(kHop);
    fvec_t* out = new_fvec(1);
    std::vector<double> track;
    uint_t read = 0;
    std::size_t pos = 0;
    do {
        aubio_source_do(src, in, &read);
        aubio_pitch_do(pitch, in, out);
        const double t = static_cast<double>(pos) / 44100.0;
        pos += read;
        if (t > 0.15 && t < 1.15 && out->data[0] > 0.0f) {
            track.push_back(out->data[0]);
        }
    } while (read == kHop);
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(pitch);
    del_aubio_source(src);
    if (track.empty()) {
        return 0.0;
    }
    std::nth_element(track.begin(), track.begin() + track.size() / 2, track.end());
    return track[track.size() / 2];
}

// DTFT power of a Gaussian-windowed stretch at `hz` (Goertzel).
double gaussPower(const std::vector<double>& xw, double hz, int rate) {
    const double w = 2.0 * M_PI * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (double v : xw) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Frequency of the partial near `nearHz`, a method of this test alone: in short Gaussian-
// windowed frames (0.2 s, every 0.05 s) over 0.15-2.3 s (the whole tone before its fade), the
// power-weighted centre of the partial's spectral peak, which is symmetric whatever its decay,
// averaged over the frames so every moment counts alike. Two strings of a course merge into one
// peak whose centre lies between them.
struct Peak {
    double hz = 0.0;
    double stderrCents = 0.0;  // standard error of the mean over the frames, cents
};
Peak spectralPeak(const Clip& c, double nearHz, double searchCents) {
    const auto frame = static_cast<std::size_t>(0.2 * c.rate);
    const auto hop = static_cast<std::size_t>(0.05 * c.rate);
    const auto from = static_cast<std::size_t>(0.15 * c.rate);
    const auto to = static_cast<std::size_t>(2.3 * c.rate);
    if (c.samples.size() < to) {
        return {};
    }
    const double sigma = static_cast<double>(frame) / 8.0;
    const double sigmaHz = c.rate / (2.0 * M_PI * sigma);
    const double lo = nearHz * std::pow(2.0, -searchCents / 1200.0);
    const double hi = nearHz * std::pow(2.0, searchCents / 1200.0);
    std::vector<double> readings;
    int frames = 0;
    std::vector<double> xw(frame);
    for (std::size_t start = from; start + frame <= to; start += hop, ++frames) {
        for (std::size_t i = 0; i < frame; ++i) {
            const double d = (static_cast<double>(i) - 0.5 * static_cast<double>(frame)) / sigma;
            xw[i] = c.samples[start + i] * std::exp(-0.5 * d * d);
        }
        double bestHz = lo, bestPower = 0.0;
        for (double f = lo; f <= hi; f += sigmaHz / 4.0) {
            const double p = gaussPower(xw, f, c.rate);
            if (p > bestPower) {
                bestHz = f;
                bestPower = p;
            }
        }
        double sum = 0.0, weighted = 0.0;
        for (double f = bestHz - 2.5 * sigmaHz; f <= bestHz + 2.5 * sigmaHz; f += sigmaHz / 4.0) {
            const double p = gaussPower(xw, f, c.rate);
            sum += p;
            weighted += p * f;
        }
        readings.push_back(sum > 0.0 ? weighted / sum : 0.0);
    }
    double mean = 0.0;
    for (double r : readings) {
        mean += r / frames;
    }
    double var = 0.0;
    for (double r : readings) {
        const double d = 1200.0 * std::log2(r / mean);
        var += d * d / (frames - 1);
    }
    return {mean, std::sqrt(var / frames)};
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

// Every tone clip is the right note (aubio) and within 3 cents of equal temperament with
// A4 = 440 Hz (the spectral peak of its fundamental, or of the lowest partial a tuner would
// use). The renderer tunes with a different measure, so the two cannot share a bias.
TEST_F(ClipsTest, EveryToneIsTheRightNoteWithin3Cents) {
    constexpr double kTolerance = 3.0;
    int checked = 0;
    for (const auto& name : names_) {
        for (int tone = 3; tone <= 52; ++tone) {
            SCOPED_TRACE(name + " tone " + std::to_string(tone));
            const fs::path file = audios() / name / (std::to_string(tone) + ".ogg");
            const Clip c = readClip(file);
            ASSERT_GT(c.samples.size(), 0u);
            EXPECT_GT(rmsDb(c, 0.0, 0.5), -40.0) << "silent";
            const int midi = tone + 37;
            EXPECT_EQ(std::lround(aubioMidi(file)), midi) << "aubio hears another note";
            const double want = toneHz(tone);
            // The partial a tuner would use: the fundamental unless it is 40 dB under the
            // strongest of the first eight, then the lowest that is there.
            std::vector<double> levels;
            for (int k = 1; k <= 8 && k * want < 0.45 * c.rate; ++k) {
                levels.push_back(partialDb(c, k * want, want));
            }
            int k = 1;
            while (k < int(levels.size()) && levels[k - 1] < -40.0) {
                ++k;
            }
            // One tolerance for every clip: a clip whose pitch wavers is rendered otherwise, it is
            // never excused by the spread of its own readings.
            const Peak p = spectralPeak(c, k * want, 30.0);
            EXPECT_NEAR(cents(p.hz / k, want), 0.0, kTolerance)
                << "read from partial " << k << ", spread " << p.stderrCents << " cents";
            // A twelve-string's octave course counts against its octave. Its band holds two
            // lines (the octave string and the main string's second harmonic, a little sharp),
            // whose one peak lies between them: it is held to the 5 cents a whole tone is.
            if (name == "Twelve" && tone < 22) {
                const Peak octave = spectralPeak(c, 2 * want, 30.0);
                EXPECT_NEAR(cents(octave.hz / 2.0, want), 0.0, 5.0) << "octave";
            }
            // Nothing sounds an octave below, so a clip an octave off cannot pass.
            EXPECT_LT(partialDb(c, want / 2.0, want), -30.0);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 300);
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

// The same recipe gives the same bytes, whatever the thread count or the clips rendered
// before: a render is reproducible, and these files are those of the build.
TEST_F(ClipsTest, RenderingAgainGivesTheSameBytes) {
    char tmpl[] = "/tmp/six_clips_again_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::vector<std::string> clips = {"Twelve/22.ogg", "Twelve/9.ogg", "Distortion/3.ogg",
                                            "Acoustic/27.ogg", "mute.ogg"};
    std::string list;
    for (const std::string& c : clips) {
        list += (list.empty() ? "" : ",") + c;
    }
    for (const char* jobs : {"1", "4"}) {
        const std::string cmd = std::string("'") + SIX_CLIPRENDER + "' --guitars '" +
                                SIX_GUITARS_JSON + "' --soundfont '" + SIX_SOUNDFONT +
                                "' --second-soundfont '" + SIX_SECOND_SOUNDFONT + "' --out '" +
                                (dir / jobs).string() + "' --jobs " + jobs + " --only " + list +
                                " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (const std::string& c : clips) {
        const std::string one = bytes(dir / "1" / "Audios" / c);
        EXPECT_FALSE(one.empty()) << c;
        EXPECT_EQ(one, bytes(dir / "4" / "Audios" / c)) << c;
        EXPECT_EQ(one, bytes(audios() / c)) << c;
    }
    fs::remove_all(dir);
}

}  // namespace
