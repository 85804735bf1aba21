#pragma once
// The pitch of a plucked string: aubio's estimate, refined from the phase advance of the
// partials over a longer window (aubio alone reads low strings several cents off).

#include <cstddef>
#include <memory>
#include <vector>

namespace Logic {

/// Reads the fundamental frequency of the latest stretch of a mono signal.
class PitchReader {
  public:
    static constexpr int kRate = 44100;       ///< Sample rate it reads, Hz.
    static constexpr int kCoarseSize = 2048;  ///< Samples aubio's estimate looks at.
    PitchReader();
    ~PitchReader();
    PitchReader(const PitchReader&) = delete;
    PitchReader& operator=(const PitchReader&) = delete;

    /// Fundamental of x[0..n) (most recent samples last), Hz; 0 when it hears no clear tone.
    /// Needs at least kCoarseSize samples; the more (up to about 0.2 s), the finer.
    double read(const float* x, std::size_t n);

    /// Refines `nearHz` (within about 3 %) to the fundamental of x[0..n), Hz, from the phase
    /// advance of each of its first partials between overlapping windows, weighted by the
    /// partials' strength; a weak or missing fundamental is read from the partials above it.
    static double refine(const float* x, std::size_t n, double nearHz);

  private:
    struct Aubio;
    std::unique_ptr<Aubio> aubio_;
};

}  // namespace Logic
