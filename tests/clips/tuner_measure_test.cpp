// The clip renderer's tuner measure, tried on synthetic tones of known frequency: the renderer
// bends every clip by what this reads, so it has to read what a tuner would.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "TunerMeasure.hpp"

namespace {

constexpr int kRate = 44100;

struct Tone {
    const char* what;
    double f0;                    // the fundamental, Hz: what a tuner must show
    std::vector<double> levels;   // amplitude of partial k+1
    double stretch = 0.0;         // inharmonicity B: partial k at k f0 sqrt((1 + B k^2) / (1 + B))
    double decayPerSecond = 3.0;  // exponential decay rate of every partial
};

std::vector<float> synth(const Tone& t, double seconds = 2.5) {
    std::vector<float> x(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t k = 0; k < t.levels.size(); ++k) {
        const double n = static_cast<double>(k + 1);
        const double f = n * t.f0 * std::sqrt((1 + t.stretch * n * n) / (1 + t.stretch));
        if (f >= 0.48 * kRate) {
            break;
        }
        // Higher partials die faster, as on a plucked string; phases spread as a pluck's do.
        const double decay = t.decayPerSecond * (1.0 + 0.3 * static_cast<double>(k));
        const double phase = 0.7 * n * n;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double s = static_cast<double>(i) / kRate;
            x[i] += static_cast<float>(t.levels[k] * std::exp(-decay * s) *
                                       std::sin(2 * M_PI * f * s + phase));
        }
    }
    return x;
}

// The estimator the renderer used to trust: normalised autocorrelation near the nominal
// period, 0.1-0.6 s into the tone, refined by a parabola. Kept to show what the test catches.
double autocorrelationCents(const std::vector<float>& samples, double nearHz) {
    const std::size_t start = static_cast<std::size_t>(0.1 * kRate);
    const std::size_t n = static_cast<std::size_t>(0.5 * kRate);
    const double period = kRate / nearHz;
    const auto lo = static_cast<std::size_t>(period / 1.06);
    const auto hi = static_cast<std::size_t>(period * 1.06) + 1;
    const float* x = samples.data() + start;
    auto nac = [&](std::size_t lag) {
        double acf = 0.0, energy = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            acf += static_cast<double>(x[i]) * x[i + lag];
            energy +=
                static_cast<double>(x[i]) * x[i] + static_cast<double>(x[i + lag]) * x[i + lag];
        }
        return energy > 0.0 ? 2.0 * acf / energy : 0.0;
    };
    std::vector<double> r(hi + 2, 0.0);
    std::size_t best = lo;
    for (std::size_t lag = lo - 1; lag <= hi + 1; ++lag) {
        r[lag] = nac(lag);
    }
    for (std::size_t lag = lo; lag <= hi; ++lag) {
        if (r[lag] > r[best]) {
            best = lag;
        }
    }
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    const double den = a - 2.0 * b + c;
    const double lag = static_cast<double>(best) + (den != 0.0 ? 0.5 * (a - c) / den : 0.0);
    return 1200.0 * std::log2(period / lag);
}

double cents(double hz, double ref) {
    return 1200.0 * std::log2(hz / ref);
}

// Tones off the equal-tempered grid by a few cents, low E to the top of the neck.
std::vector<Tone> tones() {
    std::vector<Tone> out;
    for (double f0 :
         {82.41 * 1.004, 110.0 * 0.9971, 246.94 * 1.0023, 659.26 * 0.998, 1396.9 * 1.0031}) {
        out.push_back({"decaying harmonic", f0, {1.0, 0.5, 0.33, 0.25, 0.2, 0.17, 0.14, 0.12}});
        out.push_back({"strong upper partials", f0, {0.1, 1.0, 0.9, 0.8, 0.6, 0.5, 0.4, 0.3}});
        out.push_back(
            {"stretched partials", f0, {1.0, 0.7, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15}, 0.0004});
        out.push_back({"weak fundamental", f0, {0.002, 1.0, 0.8, 0.6, 0.4, 0.3, 0.2, 0.1}});
        out.push_back({"fast decay", f0, {1.0, 0.6, 0.4, 0.3}, 0.0, 6.0});
    }
    return out;
}

TEST(TunerMeasure, ReadsKnownTonesWithinHalfACent) {
    for (const Tone& t : tones()) {
        SCOPED_TRACE(std::string(t.what) + " at " + std::to_string(t.f0) + " Hz");
        const std::vector<float> x = synth(t);
        // Searched from the nearest equal-tempered note, as the renderer does.
        const double nominal =
            440.0 * std::pow(2.0, std::round(12.0 * std::log2(t.f0 / 440.0)) / 12.0);
        const Clips::TunerReading r = Clips::measureTuner(x, kRate, nominal);
        ASSERT_GT(r.hz, 0.0);
        EXPECT_NEAR(cents(r.hz, t.f0), 0.0, 0.5) << r.hz << " Hz from partial " << r.partial;
        // A weak fundamental is read through the lowest partial that is really there.
        EXPECT_EQ(r.partial, t.levels[0] < 0.01 ? 2 : 1);
    }
}

// The old estimator misreads some of these tones by more than half a cent, so a clip test
// built on it could not see the renderer's tuning faults.
TEST(TunerMeasure, AutocorrelationEstimatorFailsTheSameTones) {
    int misread = 0;
    for (const Tone& t : tones()) {
        const std::vector<float> x = synth(t);
        const double nominal =
            440.0 * std::pow(2.0, std::round(12.0 * std::log2(t.f0 / 440.0)) / 12.0);
        const double truth = cents(t.f0, nominal);
        misread += std::fabs(autocorrelationCents(x, nominal) - truth) > 0.5 ? 1 : 0;
    }
    EXPECT_GT(misread, 0);
}

TEST(TunerMeasure, NothingToReadGivesNothing) {
    const std::vector<float> silence(kRate * 2, 0.0f);
    EXPECT_EQ(Clips::measureTuner(silence, kRate, 110.0).hz, 0.0);
    EXPECT_EQ(Clips::measureTuner(std::vector<float>(100, 0.5f), kRate, 110.0).hz, 0.0);
    EXPECT_EQ(Clips::measureTuner(synth({"", 110.0, {1.0}}), kRate, 0.0).hz, 0.0);
}

}  // namespace
