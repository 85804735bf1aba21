#pragma once
// The one WAV writer of the app and its tools, on libsndfile: RF64 that stays a plain RIFF WAV
// while the data fits 4 GiB, so a recording of any length keeps honest sizes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

/// Writes 16-bit PCM to a WAV file (RF64 past 4 GiB). A write that falls short (a full disk)
/// stops the file where it is: the header, written on close, claims exactly the frames that
/// reached the file, and close() reports the failure.
class WavWriter {
  public:
    WavWriter() = default;
    /// Closes the file if still open.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates `file` for `sampleRate` Hz and `channels` channels; false and error() on failure.
    bool open(const std::filesystem::path& file, int sampleRate, int channels);
    /// Appends `bytes` bytes of interleaved native-endian 16-bit samples; false once a write
    /// fell short (later writes are dropped).
    bool write(const void* data, std::size_t bytes);
    /// Appends `frames` frames of interleaved samples in -1..1 (limited to full scale).
    bool writeFloat(const float* data, std::size_t frames);
    /// Writes the header and closes; false if any write fell short or the close failed.
    bool close();
    /// True between a successful open() and close().
    bool isOpen() const { return file_ != nullptr; }
    /// True once a write fell short.
    bool failed() const { return failed_; }
    /// Sample bytes that reached the file so far.
    std::uint64_t dataBytes() const { return frames_ * std::uint64_t(channels_) * 2; }
    /// What went wrong, for a message ("" when nothing did).
    const std::string& error() const { return error_; }

  private:
    void* file_ = nullptr;  // SNDFILE*, kept out of this header
    std::filesystem::path path_;
    std::uint64_t frames_ = 0;
    int channels_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace engine
