#pragma once
// Decoded clip samples, shared by the audio device's mixer and the offline mix.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A clip decoded to interleaved stereo 16-bit frames at one output rate (half the memory of
/// floats; the clips are 16-bit anyway).
struct ClipData {
    std::vector<short> stereo;  ///< Left, right, left, right... full scale 32767.
    static constexpr float kScale = 1.0f / 32767.0f;     ///< From a sample to -1..1.
    int rate = 0;                                        ///< Frames per second.
    size_t frames() const { return stereo.size() / 2; }  ///< Length in frames.
    double length() const { return rate > 0 ? double(frames()) / rate : 0; }  ///< Length, s.
    size_t bytes() const { return stereo.size() * sizeof(short); }  ///< Memory held, bytes.
};

/// Decodes an OGG or WAV file with libsndfile to stereo at `rate` Hz (mono goes to both
/// channels, other rates are resampled linearly); null with `error` set if it cannot be read.
std::shared_ptr<const ClipData> decodeClip(const std::filesystem::path& file, int rate,
                                           std::string* error = nullptr);

}  // namespace engine
