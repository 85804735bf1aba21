#include "listening/PitchReader.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace Logic {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPartials = 8;
constexpr double kLowestHz = 70;  // below a drop-D string

// The Hann window of `len` samples, made once per length (the tuner uses few lengths).
const std::vector<float>& hann(std::size_t len) {
    thread_local std::vector<std::vector<float>> made;
    for (const auto& w : made)
        if (w.size() == len)
            return w;
    if (made.size() > 32)
        made.erase(made.begin());
    std::vector<float> w(len);
    for (std::size_t i = 0; i < len; ++i)
        w[i] = float(0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(len)));
    made.push_back(std::move(w));
    return made.back();
}

// Hann-windowed DFT of x[0..len) at `hz`, the phase taken at x[0].
std::complex<double> probe(const float* x, std::size_t len, double hz) {
    const double step = 2 * kPi * hz / PitchReader::kRate;
    const std::complex<double> rot(std::cos(step), -std::sin(step));
    const std::vector<float>& win = hann(len);
    std::complex<double> osc(1, 0), sum(0, 0);
    for (std::size_t i = 0; i < len; ++i) {
        sum += osc * double(win[i] * x[i]);
        osc *= rot;
        // Renormalised now and then: the product drifts over thousands of steps.
        if ((i & 1023) == 1023)
            osc /= std::abs(osc);
    }
    return sum;
}

}  // namespace

struct PitchReader::Aubio {
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
    aubio_pitch_t* pitch = nullptr;
    Aubio() {
        in = new_fvec(kCoarseSize);
        out = new_fvec(1);
        pitch = new_aubio_pitch("yin", kCoarseSize, kCoarseSize, kRate);
        aubio_pitch_set_unit(pitch, "Hz");
        aubio_pitch_set_silence(pitch, -60);
    }
    ~Aubio() {
        del_aubio_pitch(pitch);
        del_fvec(out);
        del_fvec(in);
    }
};

PitchReader::PitchReader() : aubio_(std::make_unique<Aubio>()) {}
PitchReader::~PitchReader() = default;

double PitchReader::read(const float* x, std::size_t n) {
    if (n < std::size_t(kCoarseSize))
        return 0;
    const float* last = x + n - kCoarseSize;
    for (int i = 0; i < kCoarseSize; ++i)
        aubio_->in->data[i] = last[i];
    aubio_pitch_do(aubio_->pitch, aubio_->in, aubio_->out);
    double coarse = aubio_->out->data[0];
    if (coarse < 60 || coarse > 1400 || aubio_pitch_get_confidence(aubio_->pitch) < 0.5f)
        return 0;
    // yin slips an octave up on a low string whose fundamental is weak: then the odd partials
    // of the true fundamental sound halfway between those it found.
    if (coarse / 2 >= kLowestHz) {
        const std::size_t len = std::min<std::size_t>(n, 4096);
        const float* last4 = x + n - len;
        double between = 0, on = 0;
        for (int k = 1; k <= 3; ++k) {
            between += std::abs(probe(last4, len, coarse * (k - 0.5)));
            on += std::abs(probe(last4, len, coarse * k));
        }
        if (between > 0.15 * on)
            coarse /= 2;
    }
    return refine(x, n, coarse);
}

double PitchReader::refine(const float* x, std::size_t n, double nearHz) {
    if (nearHz <= 0 || n < 1024)
        return 0;
    // Windows of half the stretch, five of them a hop apart: the phase advance over one hop
    // is unambiguous for an error up to rate / (2 hop), over 40 Hz even at 0.2 s.
    const std::size_t len = n / 2;
    const std::size_t hop = (n - len) / 4;
    const double hopSec = double(hop) / kRate;
    double weightSum = 0, hzSum = 0;
    // Partial by partial, each probed where the partials below put it: a start a few percent
    // off would put the upper partials beyond the unambiguous range.
    double f0 = nearHz;
    for (int k = 1; k <= kPartials; ++k) {
        const double fk = f0 * k;
        if (fk > 0.45 * kRate)
            break;
        std::complex<double> prev = probe(x, len, fk);
        double level = std::abs(prev);
        double advance = 0;
        for (int s = 1; s <= 4; ++s) {
            const std::complex<double> cur = probe(x + s * hop, len, fk);
            // The phase a tone at exactly fk gains over a hop is taken out before wrapping.
            double d = std::arg(cur / prev) - 2 * kPi * fk * hopSec;
            d = std::remainder(d, 2 * kPi);
            advance += d;
            level += std::abs(cur);
            prev = cur;
        }
        const double hz = fk + advance / 4 / (2 * kPi * hopSec);
        // Strength squared, so a partial lost in the others' leakage barely counts.
        const double weight = level * level;
        hzSum += weight * hz / k;
        weightSum += weight;
        f0 = hzSum / weightSum;
    }
    return weightSum > 0 ? hzSum / weightSum : 0;
}

}  // namespace Logic
