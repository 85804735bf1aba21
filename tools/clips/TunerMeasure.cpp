#include "TunerMeasure.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

namespace Clips {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxPartial = 8;
// Shortest analysis window, s: its main lobe is +-16 Hz.
constexpr double kWindowSeconds = 0.25;
// Length of one reading of the display, s.
constexpr double kFrameSeconds = 0.2;

// Four-term Blackman-Harris window of length n.
std::vector<double> blackmanHarris(std::size_t n) {
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = kTwoPi * static_cast<double>(i) / static_cast<double>(n - 1);
        w[i] =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    }
    return w;
}

}  // namespace

PartialReading measurePartial(const float* x, std::size_t n, int rate, double nearHz,
                              double spacingHz) {
    // The window's main lobe spans four bins each side: at most half the spacing to the
    // neighbours, and no wider than a tuner's narrow band (+-16 Hz), so the sidebands of a
    // wavering partial do not pull the reading.
    const auto len = static_cast<std::size_t>(
        std::lround(std::max(8.0 * rate / spacingHz, kWindowSeconds * rate)));
    const std::size_t hop = std::max<std::size_t>(1, len / 8);
    if (len < 16 || n < len + 2 * hop) {
        return {};
    }
    const std::vector<double> w = blackmanHarris(len);
    double wsum = 0.0;
    for (double v : w) {
        wsum += v;
    }
    double hz = nearHz;
    double level = 0.0;
    std::vector<std::complex<double>> shifted(n);
    std::vector<std::complex<double>> advance;
    // Each pass re-centres the band on the last reading; the third is exact to far below a
    // cent. The reading is taken as a tuner's display is: the frequency of each 0.2 s frame
    // (its mean phase advance, so where two strings beat the louder leads), averaged over the
    // frames, so the loud attack does not outweigh the settled tone.
    const std::size_t frameSteps =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kFrameSeconds * rate / hop)));
    for (int pass = 0; pass < 3; ++pass) {
        const double step = kTwoPi * hz / rate;
        // Phase kept exact over the long stretch: computed from the absolute index.
        for (std::size_t i = 0; i < n; ++i) {
            const double ph = -step * static_cast<double>(i);
            shifted[i] =
                static_cast<double>(x[i]) * std::complex<double>(std::cos(ph), std::sin(ph));
        }
        advance.clear();
        std::complex<double> prev;
        double power = 0.0;
        std::size_t count = 0;
        for (std::size_t start = 0; start + len <= n; start += hop, ++count) {
            std::complex<double> z;
            for (std::size_t j = 0; j < len; ++j) {
                z += w[j] * shifted[start + j];
            }
            if (count > 0) {
                advance.push_back(std::conj(prev) * z);
            }
            power += std::norm(z);
            prev = z;
        }
        if (advance.size() < frameSteps || power == 0.0) {
            return {};
        }
        double sum = 0.0;
        std::size_t frames = 0;
        for (std::size_t f = 0; f + frameSteps <= advance.size();
             f += frameSteps / 2 + 1, ++frames) {
            std::complex<double> a;
            for (std::size_t m = f; m < f + frameSteps; ++m) {
                a += advance[m];
            }
            sum += std::arg(a);
        }
        hz += (sum / static_cast<double>(frames)) * rate / (kTwoPi * static_cast<double>(hop));
        level = std::sqrt(power / static_cast<double>(count)) / wsum;
    }
    return {hz, level};
}

TunerReading measureTuner(const std::vector<float>& samples, int rate, double nominalHz,
                          double fromSec, double toSec) {
    const auto from = static_cast<std::size_t>(fromSec * rate);
    const auto to = std::min(samples.size(), static_cast<std::size_t>(toSec * rate));
    if (nominalHz <= 0.0 || to <= from) {
        return {};
    }
    PartialReading partials[kMaxPartial + 1];
    double strongest = 0.0;
    for (int k = 1; k <= kMaxPartial && k * nominalHz < 0.45 * rate; ++k) {
        partials[k] =
            measurePartial(samples.data() + from, to - from, rate, k * nominalHz, nominalHz);
        strongest = std::max(strongest, partials[k].level);
    }
    for (int k = 1; k <= kMaxPartial; ++k) {
        if (partials[k].hz > 0.0 && partials[k].level >= kPresentLevel * strongest) {
            return {partials[k].hz / k, k};
        }
    }
    return {};
}

}  // namespace Clips
