#pragma once
// Two pitch readings of a recorded tone that share nothing with the clip renderer's tuner: each
// partial's frequency is the power-weighted middle of its band in the Blackman-Harris windowed
// spectrum of the whole stretch (no phase, no frames).
//   W, the whole tone: partials 1-6, each in cents against its multiple of the nominal pitch,
//      averaged with their powers as weights (what the ear hears as the tone's pitch);
//   F, the fundamental alone: the power-weighted middle of partial 1's band.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace pitch_reading {

/// One partial: its frequency (Hz) and its power in the windowed spectrum.
struct Partial {
    double hz = 0;
    double power = 0;
};

/// Both readings of a tone, in cents against the nominal pitch.
struct Reading {
    double w = 0;              ///< the whole tone (partials 1-6, power-weighted)
    double f = 0;              ///< the fundamental's band alone
    double fundamentalDb = 0;  ///< the fundamental's level against the strongest partial, dB
};

/// Power of the windowed stretch `x` (window `win`, same length) at `hz`.
inline double powerAt(const std::vector<float>& x, const std::vector<double>& win, int rate,
                      double hz) {
    const double step = 2 * M_PI * hz / rate;
    // The complex phasor is advanced by rotation and renormalised now and then.
    double c = 1, s = 0;
    const double dc = std::cos(step), ds = std::sin(step);
    double re = 0, im = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double v = double(x[i]) * win[i];
        re += v * c;
        im -= v * s;
        const double nc = c * dc - s * ds;
        s = s * dc + c * ds;
        c = nc;
        if ((i & 1023) == 1023) {
            const double r = std::sqrt(c * c + s * s);
            c /= r;
            s /= r;
        }
    }
    return re * re + im * im;
}

/// The four-term Blackman-Harris window of n points (far side lobes below -92 dB).
inline std::vector<double> blackmanHarris(size_t n) {
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = 2 * M_PI * double(i) / double(n - 1);
        w[i] =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    }
    return w;
}

/// The power-weighted mean frequency of the band around `nearHz` (+-60 cents, and never
/// narrower than the window's main lobe, +-8 Hz), over the part within 20 dB of its peak: where
/// a partial is a doubled line, the middle of the pair by their powers rather than whichever way
/// their lobes happen to add. Steps of a cent or a quarter hertz, whichever is wider.
inline Partial centroidNear(const std::vector<float>& x, const std::vector<double>& win, int rate,
                            double nearHz) {
    const double half = std::max(nearHz * (std::pow(2.0, 60.0 / 1200) - 1), 8.0);
    const double step = std::max(0.25, nearHz * (std::pow(2.0, 1.0 / 1200) - 1));
    std::vector<double> hz, power;
    for (double f = nearHz - half; f <= nearHz + half + 1e-9; f += step) {
        hz.push_back(f);
        power.push_back(powerAt(x, win, rate, f));
    }
    const double top = *std::max_element(power.begin(), power.end());
    double sum = 0, weight = 0;
    for (size_t i = 0; i < power.size(); ++i)
        if (power[i] >= top / 100) {
            sum += power[i] * hz[i];
            weight += power[i];
        }
    return {weight > 0 ? sum / weight : nearHz, top};
}

/// Reads the tone in `samples` (mono, `rate` Hz) that should sound at `nominalHz`, over
/// `fromSec`..`toSec`.
inline Reading read(const std::vector<float>& samples, int rate, double nominalHz,
                    double fromSec = 0.15, double toSec = 1.15) {
    const size_t a = std::min(samples.size(), size_t(fromSec * rate));
    const size_t b = std::min(samples.size(), size_t(toSec * rate));
    const std::vector<float> x(samples.begin() + long(a), samples.begin() + long(b));
    Reading r;
    if (x.size() < size_t(rate / 10))
        return r;
    const std::vector<double> win = blackmanHarris(x.size());
    double sum = 0, weight = 0, strongest = 0;
    Partial first;
    for (int k = 1; k <= 6; ++k) {
        const Partial p = centroidNear(x, win, rate, k * nominalHz);
        const double cents = 1200 * std::log2(p.hz / (k * nominalHz));
        sum += p.power * cents;
        weight += p.power;
        strongest = std::max(strongest, p.power);
        if (k == 1) {
            first = p;
            r.f = cents;
        }
    }
    r.w = weight > 0 ? sum / weight : 0;
    r.fundamentalDb =
        strongest > 0 && first.power > 0 ? 10 * std::log10(first.power / strongest) : -300;
    return r;
}

}  // namespace pitch_reading
