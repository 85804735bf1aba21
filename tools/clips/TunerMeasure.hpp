#pragma once
// What a tuner shows for a recorded tone: the frequency of its fundamental, measured from the
// phase of that one partial over a long stretch after the attack.

#include <cstddef>
#include <vector>

namespace Clips {

/// One partial of a tone, isolated by a narrow band around it.
struct PartialReading {
    double hz = 0.0;     ///< measured frequency, Hz; 0 when the stretch is too short
    double level = 0.0;  ///< RMS magnitude of the isolated partial, linear full scale
};

/// The reading of a whole tone.
struct TunerReading {
    double hz = 0.0;  ///< what a tuner shows: fundamental frequency, Hz; 0 when none was found
    int partial = 0;  ///< which partial it was taken from (1 = the fundamental)
};

/// Partials weaker than this fraction of the strongest (-40 dB) count as absent.
inline constexpr double kPresentLevel = 0.01;

/// Frequency and level of the partial near `nearHz` in `x[0..n)` at `rate` Hz. The band that
/// isolates it is `spacingHz` wide (the distance to its neighbours, usually the fundamental):
/// the signal is shifted down by `nearHz`, windowed (Blackman-Harris, whose far side lobes are
/// below -92 dB), and the frequency is read from the phase advance of what remains, which
/// neither a decaying envelope nor the other partials move: per 0.2 s frame, averaged over the
/// frames as a tuner's display would be read.
PartialReading measurePartial(const float* x, std::size_t n, int rate, double nearHz,
                              double spacingHz);

/// The tuner's reading of the tone in `samples` (mono, `rate` Hz) that should sound near
/// `nominalHz`, over `fromSec`..`toSec` (by default the whole tone between attack and fade, so
/// a wavering sample is read as the mean of many frames): the fundamental, or where it is weaker
/// than kPresentLevel of the strongest of the first eight partials, the lowest present partial
/// divided by its number.
TunerReading measureTuner(const std::vector<float>& samples, int rate, double nominalHz,
                          double fromSec = 0.15, double toSec = 2.3);

}  // namespace Clips
