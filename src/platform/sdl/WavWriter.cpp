/*
 * Streams PCM samples to a file behind a 44-byte header that is written twice. open() writes it
 * with a data size of zero, write() appends samples and adds up their bytes, and close() seeks
 * back to the start and overwrites it with the real sizes. A null file_ marks the closed state, in
 * which write() and close() do nothing, so the destructor can call close() at any time.
 */
#include "platform/sdl/WavWriter.h"

#include <array>
#include <limits>

namespace engine::sdl {

namespace {

// Shifting the bytes out gives little-endian order on any host: 36 is stored as 24 00 00 00 in
// hex.
void put32(std::array<unsigned char, 44>& h, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        h[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
}

void put16(std::array<unsigned char, 44>& h, size_t at, uint16_t v) {
    h[at] = static_cast<unsigned char>(v & 0xFF);
    h[at + 1] = static_cast<unsigned char>(v >> 8);
}

std::array<unsigned char, 44> header(int sampleRate, int channels, uint32_t dataBytes) {
    std::array<unsigned char, 44> h{};
    const auto tag = [&](size_t at, const char* s) {
        for (int i = 0; i < 4; ++i) {
            h[at + i] = static_cast<unsigned char>(s[i]);
        }
    };
    tag(0, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
    // samples.
    put32(h, 4, 36 + dataBytes);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put32(h, 16, 16);
    put16(h, 20, 1);  // PCM
    put16(h, 22, static_cast<uint16_t>(channels));
    put32(h, 24, static_cast<uint32_t>(sampleRate));
    // Bytes per second at two bytes a sample: 44100 Hz in stereo gives 176400.
    put32(h, 28, static_cast<uint32_t>(sampleRate * channels * 2));
    put16(h, 32, static_cast<uint16_t>(channels * 2));
    put16(h, 34, 16);
    tag(36, "data");
    put32(h, 40, dataBytes);
    return h;
}

}  // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::filesystem::path& file, int sampleRate, int channels) {
    // Finishes a file still open first, while dataBytes_ and the format fields still describe it.
    close();
    file_ = std::fopen(file.string().c_str(), "wb");
    if (file_ == nullptr) {
        return false;
    }
    dataBytes_ = 0;
    sampleRate_ = sampleRate;
    channels_ = channels;
    // Placeholder sizes until close() knows how much was written.
    const auto h = header(sampleRate, channels, 0);
    std::fwrite(h.data(), 1, h.size(), file_);
    return true;
}

void WavWriter::write(const void* data, size_t bytes) {
    if (file_ == nullptr || bytes == 0) {
        return;
    }
    // A RIFF file cannot describe more than 4 GiB; stop appending rather than corrupt the header.
    if (dataBytes_ + bytes > std::numeric_limits<uint32_t>::max() - 36) {
        // The block is dropped whole. The 36 held back in the limit keeps header()'s 36 +
        // dataBytes within 32 bits.
        return;
    }
    // Counts what fwrite accepted, not what was asked for, so a short write does not inflate the
    // sizes in the header.
    dataBytes_ += std::fwrite(data, 1, bytes, file_);
}

void WavWriter::close() {
    if (file_ == nullptr) {
        return;
    }
    const auto h = header(sampleRate_, channels_, static_cast<uint32_t>(dataBytes_));
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine::sdl
