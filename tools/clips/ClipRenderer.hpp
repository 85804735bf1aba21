#pragma once

#include <array>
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

    /// Cents of pitch bend per synth channel, on top of the score's own bends.
    using ChannelCents = std::array<double, 16>;

    /// Plays the job's score into a mono buffer at kSampleRate, before any level processing,
    /// from a freshly reset synth (so a clip never depends on the one rendered before it);
    /// channel c is bent by `shiftCents[c]`. With `soloChannel` >= 0 only that channel's notes
    /// sound.
    std::vector<float> render(const ClipJob& job, const ChannelCents& shiftCents = {},
                              int soloChannel = -1);

    /// Renders the job with every tuned voice bent so that a tuner reads it at its pitch (plus
    /// its intended offset) within a tenth of a cent: sound-font samples are up to 20 cents
    /// off. Each voice is measured alone, so a twelve-string's two strings never blur.
    std::vector<float> renderInTune(const ClipJob& job);

  private:
    std::string soundFont_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int fontId_ = -1;
};

/// Scales to kTargetRms (held under kPeakCeiling) and fades the last `fadeOut` seconds out.
void normaliseAndFade(std::vector<float>& samples, double fadeOut);

/// The OGG Vorbis bytes of mono samples; the same samples and `streamId` give the same bytes.
std::string encodeOgg(const std::vector<float>& samples, int streamId);

/// Writes mono samples as OGG Vorbis via a temporary file renamed into place, its stream
/// serial number taken from the path so the file is reproducible; throws on failure.
void writeOgg(const std::string& path, const std::vector<float>& samples);

}  // namespace Clips
