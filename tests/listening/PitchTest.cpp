// The pitch reader and the tuner on synthetic tones whose frequency is known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "listening/PitchReader.h"
#include "listening/Tuner.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A string-like tone: partials 1..8 falling off as 1/k (the first scaled by `fundamental`),
// slightly inharmonic as a real string is not, decaying over a second.
std::vector<float> tone(double hz, double seconds, double fundamental = 1.0, double from = 0) {
    const int rate = Logic::PitchReader::kRate;
    std::vector<float> x(size_t(seconds * rate), 0.0f);
    for (size_t i = size_t(from * rate); i < x.size(); ++i) {
        const double t = double(i) / rate - from;
        double v = 0;
        for (int k = 1; k <= 8; ++k)
            v += (k == 1 ? fundamental : 1.0) / k * std::sin(2 * kPi * hz * k * t + k);
        x[i] = float(0.15 * v * std::exp(-t));
    }
    return x;
}

double cents(double hz, double ref) {
    return 1200 * std::log2(hz / ref);
}

TEST(PitchReader, ReadsStringTonesWithinACent) {
    // Low E to the 12th fret of high E, each also with its fundamental 26 dB down.
    for (double hz : {82.407, 87.31, 110.0, 146.83, 196.0, 246.94, 329.63, 440.0, 659.26})
        for (double fundamental : {1.0, 0.05}) {
            const auto x = tone(hz, 0.4, fundamental);
            Logic::PitchReader reader;
            const double got = reader.read(x.data() + 2000, 8192);
            EXPECT_NEAR(cents(got, hz), 0, 1.0) << hz << " Hz, fundamental " << fundamental;
            // Refined from a start 2.5 % off.
            EXPECT_NEAR(cents(Logic::PitchReader::refine(x.data() + 2000, 8192, hz * 1.025), hz), 0,
                        1.0)
                << hz;
        }
}

TEST(PitchReader, HearsNoToneInSilenceOrNoise) {
    std::vector<float> silence(8192, 0.0f);
    Logic::PitchReader reader;
    EXPECT_EQ(reader.read(silence.data(), silence.size()), 0);
    std::vector<float> noise(8192);
    unsigned s = 1;
    for (float& v : noise) {
        s = s * 1664525u + 1013904223u;
        v = float(int(s >> 9) % 2000 - 1000) / 10000.0f;
    }
    EXPECT_EQ(reader.read(noise.data(), noise.size()), 0);
}

TEST(Tuner, NamesNoteStringAndCentsAndHoldsSteady) {
    struct Case {
        double hz;
        double a4;
        const char* note;
        int string;
        double cents;
    };
    const Case cases[] = {
        {82.407, 440, "E2", 6, 0},    {110.0 * std::pow(2, 10 / 1200.0), 440, "A2", 5, 10},
        {146.83, 440, "D3", 4, 0},    {196.0 * std::pow(2, -20 / 1200.0), 440, "G3", 3, -20},
        {246.94, 440, "B3", 2, 0},    {329.63, 440, "E4", 1, 0},
        {659.26, 440, "E5", 1, 0},    {415.0, 415, "A4", 1, 0},
        {466.0 / 4, 466, "A2", 5, 0},
    };
    for (const Case& c : cases) {
        Logic::Tuner tuner;
        tuner.setA4(c.a4);
        const auto x = tone(c.hz, 1.2, 1.0, 0.1);
        std::vector<double> shown;
        for (size_t i = 0; i + 735 <= x.size(); i += 735) {
            tuner.feed(x.data() + i, 735);
            if (i > size_t(0.35 * 44100))
                shown.push_back(tuner.reading().cents);
        }
        const auto& r = tuner.reading();
        ASSERT_TRUE(r.heard) << c.note;
        EXPECT_EQ(r.note, c.note);
        EXPECT_EQ(r.string, c.string) << c.note;
        EXPECT_NEAR(r.cents, c.cents, 1.0) << c.note;
        EXPECT_EQ(r.inTune, std::abs(c.cents) <= 3) << c.note;
        // Steady: frame to frame the needle moves less than half a cent.
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], shown[i - 1], 0.5) << c.note << " frame " << i;
    }
}

TEST(Tuner, ReferenceIsClampedAndNamesAreRight) {
    Logic::Tuner t;
    t.setA4(400);
    EXPECT_EQ(t.a4(), 415);
    t.setA4(500);
    EXPECT_EQ(t.a4(), 466);
    EXPECT_EQ(Logic::Tuner::noteName(40), "E2");
    EXPECT_EQ(Logic::Tuner::noteName(61), "C#4");
    EXPECT_EQ(Logic::Tuner::nearestString(76), 1);
    EXPECT_EQ(Logic::Tuner::nearestString(47), 5);  // B2: a whole tone above A, three below D
}

}  // namespace
