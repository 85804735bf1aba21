#pragma once
// Finding where a known clip sits in a recording: the lag that best fits it by least squares.
// Used to check start times from outside the code that placed them.

#include <cmath>
#include <cstdint>
#include <vector>

namespace testing_audio {

/// A deterministic 20 ms noise burst with a fast decay: its fit has one sharp best lag.
inline std::vector<float> noiseBurst(int rate = 44100) {
    std::vector<float> out(size_t(rate / 50));
    uint32_t s = 12345;
    for (size_t i = 0; i < out.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        const float white = float(int32_t(s >> 8) - (1 << 23)) / float(1 << 23);
        out[i] = 0.6f * white * std::exp(-float(i) / float(rate / 200));
    }
    return out;
}

/// The lag in [from, to] at which `clip` scaled by a free gain fits `signal` best (least
/// squares with a positive gain: the largest correlation).
inline long bestLag(const std::vector<float>& signal, const std::vector<float>& clip, long from,
                    long to) {
    long best = from;
    double bestScore = -1e300;
    for (long lag = std::max(0L, from); lag <= to; ++lag) {
        double dot = 0;
        for (size_t i = 0; i < clip.size() && size_t(lag) + i < signal.size(); ++i)
            dot += double(signal[size_t(lag) + i]) * clip[i];
        if (dot > bestScore) {
            bestScore = dot;
            best = lag;
        }
    }
    return best;
}

/// The lag in [from, to] at which `clip` explains the most of `signal` over the clip's length
/// (least squares with a free gain, as a fraction of the signal there: the largest normalised
/// correlation). Unlike bestLag() it does not favour loud stretches of a signal that holds
/// more than the clip; near silence it never wins.
inline long bestFitLag(const std::vector<float>& signal, const std::vector<float>& clip, long from,
                       long to) {
    double cc = 0;
    for (float c : clip)
        cc += double(c) * c;
    long best = from;
    double bestScore = -1;
    for (long lag = std::max(0L, from); lag <= to; ++lag) {
        double dot = 0, ss = 0;
        for (size_t i = 0; i < clip.size() && size_t(lag) + i < signal.size(); ++i) {
            const double x = signal[size_t(lag) + i];
            dot += x * clip[i];
            ss += x * x;
        }
        const double score = dot > 0 && ss > 0 ? dot * dot / (cc * ss) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

/// Index of the first sample whose magnitude reaches `threshold`, or -1.
inline long firstAbove(const std::vector<float>& signal, float threshold) {
    for (size_t i = 0; i < signal.size(); ++i)
        if (std::fabs(signal[i]) >= threshold)
            return long(i);
    return -1;
}

}  // namespace testing_audio
