/*
 * Streams 16-bit samples through one libsndfile handle and remembers the first failed write until
 * the next open(). Both write calls add up the frames libsndfile accepted, and a short count sets
 * a flag that makes later writes return at once. close() completes the file and reports that flag;
 * the destructor runs it too.
 */
#include "platform/WavWriter.h"

#include <sndfile.h>

#include "platform/Log.h"

namespace engine {

namespace {

SNDFILE* sf(void* f) {
    return static_cast<SNDFILE*>(f);
}

}  // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::filesystem::path& file, int sampleRate, int channels) {
    // Finishes a file still open before its counters and path are reset and its handle is
    // replaced.
    close();
    frames_ = 0;
    failed_ = false;
    error_.clear();
    channels_ = channels;
    path_ = file;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        // With no handle to ask, sf_strerror(nullptr) gives the reason of the failed open.
        error_ = "cannot write " + Log::escaped(file.string()) + ": " + sf_strerror(nullptr);
        return false;
    }
    // A file that stays under 4 GiB is written as a plain RIFF WAV that every player reads.
    sf_command(f, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    // Float samples past full scale are limited, not wrapped.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    file_ = f;
    return true;
}

bool WavWriter::write(const void* data, std::size_t bytes) {
    if (file_ == nullptr || failed_)
        return false;
    // Counts whole frames: 12 bytes of stereo are 12 / (2 * 2) = 3 frames.
    const auto frames = sf_count_t(bytes / (2 * std::size_t(channels_)));
    const sf_count_t n = sf_writef_short(sf(file_), static_cast<const short*>(data), frames);
    frames_ += std::uint64_t(n);
    if (n != frames) {
        failed_ = true;
        error_ =
            "cannot write all of " + Log::escaped(path_.string()) + ": " + sf_strerror(sf(file_));
    }
    return !failed_;
}

bool WavWriter::writeFloat(const float* data, std::size_t frames) {
    if (file_ == nullptr || failed_)
        return false;
    const sf_count_t n = sf_writef_float(sf(file_), data, sf_count_t(frames));
    frames_ += std::uint64_t(n);
    if (n != sf_count_t(frames)) {
        failed_ = true;
        error_ =
            "cannot write all of " + Log::escaped(path_.string()) + ": " + sf_strerror(sf(file_));
    }
    return !failed_;
}

bool WavWriter::close() {
    if (file_ == nullptr)
        return !failed_;
    // libsndfile writes the header with the frames that reached the file.
    if (sf_close(sf(file_)) != 0 && !failed_) {
        // An earlier short write keeps its own message, which tells more.
        failed_ = true;
        error_ = "cannot finish " + Log::escaped(path_.string());
    }
    // Cleared even if sf_close failed, so a second close() just repeats the result.
    file_ = nullptr;
    return !failed_;
}

}  // namespace engine
