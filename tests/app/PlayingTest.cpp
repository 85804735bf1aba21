// How the strings sound, heard from outside: scripted sessions of the program are recorded to
// WAV files, and each string's known clip is placed in the recording by least squares.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppRun.h"
#include "app/HeadlessSession.h"
#include "platform/ClipPlacement.h"
#include "platform/headless/Headless.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60;
// The Guitar screen's string bands on the canvas (y up): string n spans 124 units centred on
// 710 - 124 (6 - n).
constexpr float kBandTop6 = 772, kBandBottom1 = 28, kBandGap = 124;
// Open-string tones, strings 1..6.
constexpr int kOpenTone[7] = {0, 27, 22, 18, 13, 8, 3};

// Left channel of a 16-bit WAV as floats in -1..1 (empty if unreadable).
std::vector<float> readLeft(const fs::path& wav) {
    SF_INFO info{};
    SNDFILE* f = sf_open(wav.string().c_str(), SFM_READ, &info);
    if (f == nullptr)
        return {};
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    std::vector<float> left(size_t(info.frames));
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = all[i * size_t(info.channels)];
    return left;
}

// The acoustic clip of `tone` as the build rendered it (mono).
std::vector<float> clipOf(int tone) {
    const fs::path file = engine::HeadlessEngine::defaultAssetsDir() / "Audios/Acoustic" /
                          (std::to_string(tone) + ".ogg");
    return readLeft(file);
}

std::vector<float> head(const std::vector<float>& v, size_t n) {
    return {v.begin(), v.begin() + long(std::min(n, v.size()))};
}

double rms(const std::vector<float>& s, long from, long to) {
    double sum = 0;
    long n = 0;
    for (long i = std::max(0L, from); i < to && i < long(s.size()); ++i, ++n)
        sum += double(s[size_t(i)]) * s[size_t(i)];
    return n > 0 ? std::sqrt(sum / double(n)) : 0;
}

float peak(const std::vector<float>& s, long from, long to) {
    float m = 0;
    for (long i = std::max(0L, from); i < to && i < long(s.size()); ++i)
        m = std::max(m, std::fabs(s[size_t(i)]));
    return m;
}

double dB(double ratio) {
    return 20 * std::log10(ratio);
}

class Playing : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(data.path() / "userPortrait.json")
            << R"({"first_Open":false,"isBeginner":false,"isReviewed":false,)"
               R"("lastReviewTimestamp":0,"PatLibViewed":false,"GuitarLibViewd":false,)"
               R"("ChordLibViewed":false,"SongPlayTimes":0,"isTermAccept":true,)"
               R"("playChordsCount":0,"playProgressionCount":0})";
    }
    // Runs `steps` on the Guitar screen of a returning user; the recording's left channel.
    std::vector<float> record(const std::string& name, const std::string& steps) {
        const fs::path s = work.path() / (name + ".txt"), wav = work.path() / (name + ".wav");
        std::ofstream(s) << "wait 4\nexpect-screen Guitar\n" << steps;
        const auto r = app_run::runApp({"--script", s.string(), "--data-dir", data.path().string(),
                                        "--audio-out", wav.string()});
        EXPECT_EQ(r.code, 0) << r.output;
        return readLeft(wav);
    }
    // Sample where the first sound after `from` s begins.
    static long onsetAfter(const std::vector<float>& s, double from) {
        const long start = long(from * kRate);
        const std::vector<float> rest(s.begin() + start, s.end());
        const long i = testing_audio::firstAbove(rest, 0.002f);
        return i < 0 ? -1 : start + i;
    }
    // Starts of the open strings 1..6 (index n) of one stroke whose strings all begin within
    // [from, from + 65 ms): every clip is placed by least squares against what the others
    // leave, round after round, until the recording is rebuilt from them. `rebuilt` gets the
    // residual's level against the recording's there, dB.
    static std::vector<long> placeStroke(const std::vector<float>& s, long from, double* rebuilt) {
        const long to = from + kRate * 65 / 1000, n = kRate / 20;
        std::vector<std::vector<float>> clip(7), part(7);
        std::vector<long> lag(7, from);
        std::vector<double> gain(7, 0);
        std::vector<float> r;
        const auto fit = [&](int k) {
            lag[size_t(k)] = testing_audio::bestFitLag(r, part[size_t(k)], from, to);
            double dot = 0, cc = 0;
            for (long i = 0; i < n; ++i) {
                dot += double(r[size_t(lag[size_t(k)] + i)]) * part[size_t(k)][size_t(i)];
                cc += double(part[size_t(k)][size_t(i)]) * part[size_t(k)][size_t(i)];
            }
            gain[size_t(k)] = dot / cc;
        };
        // What is left of the recording with every placed clip but `keep` taken out.
        const auto others = [&](int keep) {
            r = s;
            for (int k = 1; k <= 6; ++k)
                if (k != keep && gain[size_t(k)] != 0)
                    for (size_t i = 0; i < clip[size_t(k)].size(); ++i)
                        if (size_t(lag[size_t(k)]) + i < r.size())
                            r[size_t(lag[size_t(k)]) + i] -=
                                float(gain[size_t(k)] * clip[size_t(k)][i]);
        };
        for (int k = 1; k <= 6; ++k) {
            clip[size_t(k)] = clipOf(kOpenTone[k]);
            part[size_t(k)] = head(clip[size_t(k)], size_t(n));
        }
        for (int round = 0; round < 6; ++round)
            for (int k = 1; k <= 6; ++k) {
                others(k);
                fit(k);
            }
        others(0);
        *rebuilt = dB(rms(r, from, to) / rms(s, from, to));
        return lag;
    }
    app::TempFolder work, data;
};

}  // namespace

TEST_F(Playing, StrumsSpreadInTheirDirectionAtTheInterpolatedCrossingTimes) {
    // One move per frame: a down and an up swipe in one frame each, a slow slide, and (once
    // every clip has ended) a wiggle on one string. A drag takes its moves' frames plus one.
    const auto s = record("strums",
                          "drag 960 790 960 20 over 0.0167\nwait 2.6\n"
                          "drag 960 20 960 790 over 0.0167\nwait 2.6\n"
                          "drag 960 790 960 20 over 0.4\nwait 3\n"
                          "drag 960 360 960 300 960 380 960 290 960 370 over 0.5\nwait 2\n");
    ASSERT_GT(s.size(), size_t(12 * kRate));
    struct Case {
        const char* what;
        double seconds;  // the move's length in time
        bool down;
    };
    const Case cases[] = {{"one-frame down swipe", kFrame, true},
                          {"one-frame up swipe", kFrame, false},
                          {"slow slide", 0.4, true}};
    // The segment runs 770 units from the press; string n is entered at its band's edge.
    const auto crossing = [](const Case& c, int n) {
        const float d = c.down ? 790 - (kBandTop6 - kBandGap * float(6 - n))
                               : (kBandBottom1 + kBandGap * float(n - 1)) - 20;
        return double(d) / 770.0 * c.seconds;
    };
    // Each stroke begins in silence (clips last 2.5 s): its first sound fixes where to look.
    long strumStart[3] = {};
    double after = 3.5, worst = 0;
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        const long onset = onsetAfter(s, after);
        ASSERT_GT(onset, 0);
        after = double(onset) / kRate + 2.55;
        const int first = c.down ? 6 : 1, last = c.down ? 1 : 6;
        std::vector<long> t(7, 0);
        if (c.seconds == kFrame) {
            double rebuilt = 0;
            t = placeStroke(s, onset - kRate / 50, &rebuilt);
            EXPECT_LT(rebuilt, -40) << "the six clips rebuild the recording";
        } else {
            // A slow slide's strings are far apart: each is placed after the one before, in
            // what is left once the strings placed so far are taken out.
            std::vector<float> r = s;
            long near = onset - kRate / 50;
            for (int n = first;; n += c.down ? -1 : 1) {
                const std::vector<float> clip = clipOf(kOpenTone[n]);
                const long at =
                    testing_audio::bestFitLag(r, head(clip, kRate / 20), near, near + kRate / 10);
                double dot = 0, cc = 0;
                for (long i = 0; i < kRate / 20; ++i) {
                    dot += double(r[size_t(at + i)]) * clip[size_t(i)];
                    cc += double(clip[size_t(i)]) * clip[size_t(i)];
                }
                for (size_t i = 0; i < clip.size() && size_t(at) + i < r.size(); ++i)
                    r[size_t(at) + i] -= float(dot / cc * clip[i]);
                t[size_t(n)] = at;
                near = at + kRate / 50;
                if (n == last)
                    break;
            }
        }
        strumStart[k] = t[size_t(first)];
        for (int n = 1; n <= 6; ++n) {
            const double got = double(t[size_t(n)] - t[size_t(first)]) / kRate;
            EXPECT_NEAR(got, crossing(c, n) - crossing(c, first), 0.001) << "string " << n;
            worst = std::max(worst, std::fabs(got - (crossing(c, n) - crossing(c, first))));
        }
        const double spread = double(t[size_t(last)] - t[size_t(first)]) / kRate;
        if (c.seconds == kFrame) {
            EXPECT_GE(spread, 0.008);
            EXPECT_LE(spread, 0.025);
        }
        RecordProperty(std::string(c.what) + " spread ms", std::to_string(spread * 1000));
    }
    RecordProperty("largest offset from the crossing times ms", std::to_string(worst * 1000));
    // Loudness follows the stroke: the fast swipe's peak stands 6-12 dB over the slow slide's.
    const long fast = strumStart[0], slow = strumStart[2];
    const double louder = dB(peak(s, fast, fast + kRate / 2) / peak(s, slow, slow + kRate / 2));
    EXPECT_GE(louder, 6);
    EXPECT_LE(louder, 12);
    RecordProperty("fast over slow peak dB", std::to_string(louder));

    // The wiggle stays on string 3: its clip sounds once, and nothing else does.
    const long w = onsetAfter(s, double(strumStart[2]) / kRate + 3.0);
    ASSERT_GT(w, 0);
    const std::vector<float> clip = clipOf(kOpenTone[3]);
    const long at = testing_audio::bestFitLag(s, head(clip, kRate / 20), w - kRate / 50, w);
    const long end = at + kRate * 2;
    double dot = 0, cc = 0;
    for (long i = at; i < end; ++i) {
        dot += double(s[size_t(i)]) * clip[size_t(i - at)];
        cc += double(clip[size_t(i - at)]) * clip[size_t(i - at)];
    }
    const double g = dot / cc;
    std::vector<float> rest(size_t(end - at));
    for (long i = at; i < end; ++i)
        rest[size_t(i - at)] = s[size_t(i)] - float(g * clip[size_t(i - at)]);
    EXPECT_LT(dB(rms(rest, 0, long(rest.size())) / (g * rms(clip, 0, end - at))), -40);
}

TEST_F(Playing, AStringStopsItsOldToneWhenItPlaysANewOne) {
    // C then G, against G alone at the same instant: after the G strum the two recordings must
    // agree, the C tones gone within 100 ms. Strings not replayed ring on: open strings, then
    // C (string 6 closed), against C alone, differ by the open low E alone.
    const std::string swipe = "drag 960 790 960 20 over 0.0167\n", idle = "wait 0.0333\n";
    const auto cg = record("cg", "tap @ChordItem_1\n" + swipe + "wait 1\ntap @ChordItem_1051\n" +
                                     swipe + "wait 1.5\n");
    const auto g = record(
        "g", "tap @ChordItem_1\n" + idle + "wait 1\ntap @ChordItem_1051\n" + swipe + "wait 1.5\n");
    ASSERT_EQ(cg.size(), g.size());
    const long gOnset = onsetAfter(g, 3.5);
    ASSERT_GT(gOnset, 0);
    std::vector<float> diff(cg.size());
    for (size_t i = 0; i < diff.size(); ++i)
        diff[i] = cg[i] - g[i];
    const long from = gOnset + kRate / 10, to = gOnset + kRate * 6 / 10;
    EXPECT_LT(dB(rms(diff, from, to) / rms(g, from, to)), -40);
    RecordProperty("C after G, 0.1-0.6 s after G, dB",
                   std::to_string(dB(rms(diff, from, to) / rms(g, from, to))));
    // Before the G strum the C chord did sound in the first recording.
    EXPECT_GT(dB(rms(diff, gOnset - kRate / 2, gOnset) / rms(g, from, to)), -10);

    const auto oc = record("oc", swipe + "wait 1\ntap @ChordItem_1\n" + swipe + "wait 1.5\n");
    const auto c = record("c", idle + "wait 1\ntap @ChordItem_1\n" + swipe + "wait 1.5\n");
    ASSERT_EQ(oc.size(), c.size());
    const long openOnset = onsetAfter(oc, 3.5), cOnset = onsetAfter(c, 3.5);
    ASSERT_GT(cOnset, openOnset);
    // The low E started with the open strum; after the C strum the difference is that clip.
    const std::vector<float> e = clipOf(kOpenTone[6]);
    const long eAt =
        testing_audio::bestFitLag(oc, head(e, kRate / 20), openOnset - kRate / 50, openOnset);
    const long a = cOnset + kRate / 10, b = cOnset + kRate * 6 / 10;
    double dot = 0, ee = 0;
    for (long i = a; i < b; ++i) {
        const double x = e[size_t(i - eAt)];
        dot += (double(oc[size_t(i)]) - c[size_t(i)]) * x;
        ee += x * x;
    }
    const double gain = dot / ee;
    double res = 0, sig = 0;
    for (long i = a; i < b; ++i) {
        const double x = gain * e[size_t(i - eAt)];
        const double r = double(oc[size_t(i)]) - c[size_t(i)] - x;
        res += r * r;
        sig += x * x;
    }
    EXPECT_GT(gain, 0.5) << "the open low E still rings at the level it was struck";
    EXPECT_LT(10 * std::log10(res / sig), -30);
}
