#pragma once

#include <string>
#include <vector>

#include <fluidsynth.h>

#include "ClipScore.hpp"

namespace Clips {

/// Output rate of every clip, in Hz.
inline constexpr int kSampleRate = 44100;

/// Loudness every clip is scaled to: RMS of its first `kLoudnessWindow` seconds, linear full scale.
inline constexpr double kTargetRms = 0.0708;  // -23 dBFS: leaves room for the spikiest attacks
/// Seconds at the start of a clip over which its loudness is measured.
inline constexpr double kLoudnessWindow = 0.5;
/// Highest sample magnitude a clip may reach after scaling (-1 dBFS).
inline constexpr double kPeakCeiling = 0.891;

/// An offline FluidSynth instance with the sound font loaded; one per thread, not shared.
class ClipRenderer {
  public:
    /// Loads the sound font; throws std::runtime_error when it cannot.
    explicit ClipRenderer(const std::string& soundFont);
    ~ClipRenderer();
    ClipRenderer(const ClipRenderer&) = delete;
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    /// Plays the job's score into a mono buffer at kSampleRate, before any level processing;
    /// every channel is bent by `shiftCents` on top of the score's own bends.
    std::vector<float> render(const ClipJob& job, double shiftCents = 0.0);

    /// Renders the job, and for a job with a pitch re-renders it bent so that its settled
    /// pitch meets `pitchHz`: some sound-font samples are tuned 10-20 cents off.
    std::vector<float> renderInTune(const ClipJob& job);

  private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int fontId_ = -1;
};

/// Deviation in cents of the sound's pitch from `nearHz`, measured 0.1-0.6 s into it and
/// searched within a semitone of `nearHz` only; 0 when no clear period is found there.
double pitchOffsetCents(const std::vector<float>& samples, double nearHz);

/// Scales to kTargetRms (held under kPeakCeiling) and fades the last `fadeOut` seconds out.
void normaliseAndFade(std::vector<float>& samples, double fadeOut);

/// Writes mono samples as OGG Vorbis via a temporary file renamed into place; throws on failure.
void writeOgg(const std::string& path, const std::vector<float>& samples);

}  // namespace Clips
