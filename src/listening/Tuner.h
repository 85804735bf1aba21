#pragma once
// The tuner's logic: listens to the captured samples and says which note sounds, the nearest
// string of standard tuning and how far off it is, steadily enough to be read.

#include <string>
#include <vector>

#include "listening/PitchReader.h"

namespace Logic {

/// What the tuner shows.
struct TunerReading {
    bool heard = false;      ///< A tone is being read (false: nothing yet, or it died away).
    double hz = 0;           ///< Fundamental, Hz.
    int midi = 0;            ///< Nearest note (MIDI number).
    std::string note;        ///< Its name with octave, e.g. "E2".
    double cents = 0;        ///< Offset from that note, cents (-50..50), as the needle shows it.
    int string = 0;          ///< Nearest string of standard tuning: 6 (low E) .. 1 (high E).
    std::string stringName;  ///< That string's name, e.g. "6th (E)".
    bool inTune = false;     ///< |cents| within kInTuneCents.
};

/// Standard-tuning tuner over a stream of mono samples at PitchReader::kRate.
class Tuner {
  public:
    static constexpr double kInTuneCents = 3;    ///< "in tune" within this, cents.
    static constexpr double kMinA4 = 415;        ///< Lowest reference A4, Hz.
    static constexpr double kMaxA4 = 466;        ///< Highest reference A4, Hz.
    static constexpr double kHoldSeconds = 1.5;  ///< Last reading kept after the tone fades, s.

    /// Reference pitch of A4, Hz (clamped to kMinA4..kMaxA4).
    void setA4(double hz);
    double a4() const { return a4_; }  ///< Reference pitch of A4, Hz.

    /// Takes the samples captured since the last call and updates the reading.
    void feed(const float* samples, std::size_t n);
    const TunerReading& reading() const { return reading_; }  ///< What to show now.

    /// Name with octave of MIDI note `midi` ("A4" for 69).
    static std::string noteName(int midi);
    /// The string of standard tuning (6 = low E .. 1 = high E) nearest to MIDI note `midi`.
    static int nearestString(double midi);

  private:
    void analyse();
    double a4_ = 440;
    PitchReader reader_;
    std::vector<float> window_;      // the latest samples, at most kWindow
    std::size_t sinceOnset_ = 0;     // samples since the last pluck began
    std::size_t sinceAnalysis_ = 0;  // samples since the last reading
    std::size_t sinceHeard_ = 0;     // samples since a tone was last read
    double level_ = 0;               // short-term RMS of the newest block
    double smoothed_ = 0;            // the shown pitch, MIDI note number with fraction
    int pending_ = 0;                // a new note waiting to hold for a second reading
    TunerReading reading_;
};

}  // namespace Logic
