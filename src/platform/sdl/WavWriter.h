#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace engine::sdl {

/// Writes 16-bit PCM to a RIFF WAV file; the sizes in the header are patched on close.
class WavWriter {
  public:
    WavWriter() = default;
    /// Closes (and patches) the file if still open.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates `file` with a header for `sampleRate` Hz and `channels` channels; false on failure.
    bool open(const std::filesystem::path& file, int sampleRate, int channels);
    /// Appends `bytes` bytes of interleaved little-endian 16-bit samples.
    void write(const void* data, size_t bytes);
    /// Writes the final chunk sizes into the header and closes the file.
    void close();
    /// True between a successful open() and close().
    bool isOpen() const { return file_ != nullptr; }
    /// Sample bytes written so far.
    uint64_t dataBytes() const { return dataBytes_; }

  private:
    std::FILE* file_ = nullptr;
    uint64_t dataBytes_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
};

}  // namespace engine::sdl
