/*
 * Makes a clip reference from a file's header alone, without decoding its sound. load() tries the
 * quick Ogg Vorbis reader first and falls back to libsndfile when that gives no result. If both
 * fail, the clip is still returned with length and rate 0; null means the path is not a regular
 * file.
 */
#include "platform/Clip.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// Little-endian bytes to a number, taken from the last byte down: 44 AC 00 00 (hex) gives 0xAC44,
// which is 44100.
uint64_t le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

struct Header {
    double length = 0;
    int rate = 0;
};

// Ogg Vorbis: the rate from the identification header, the frame count from the granule
// position of the last page; two small reads instead of setting up a decoder.
std::optional<Header> oggHeader(std::ifstream& in, uint64_t size) {
    unsigned char head[512];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::string_view first(reinterpret_cast<const char*>(head), size_t(in.gcount()));
    const size_t id = first.find("\x01vorbis");
    // The rate sits 12 bytes past the marker (7 of marker, 4 of version, 1 of channel count) and
    // is 4 long, hence the 16 bytes that must have been read.
    if (first.substr(0, 4) != "OggS" || id == std::string_view::npos || id + 16 > first.size())
        return std::nullopt;
    const int rate = int(le(head + id + 12, 4));
    const uint64_t tail = std::min<uint64_t>(size, 65536);
    std::string last(size_t(tail), '\0');
    // A file shorter than `head` leaves the stream in a failed state, in which the seek and the
    // second read would not work.
    in.clear();
    in.seekg(std::streamoff(size - tail));
    in.read(last.data(), std::streamsize(tail));
    if (rate <= 0 || uint64_t(in.gcount()) != tail)
        return std::nullopt;
    const size_t page = last.rfind("OggS");
    // The granule position takes bytes 6 to 13 of the page header, so 14 must be present.
    if (page == std::string::npos || page + 14 > last.size())
        return std::nullopt;
    const uint64_t granule = le(reinterpret_cast<const unsigned char*>(last.data()) + page + 6, 8);
    // All bits set means that no packet ends on this page, so it carries no position.
    if (granule == ~uint64_t(0))
        return std::nullopt;
    // A last position of 88200 at 44100 Hz gives 2 s.
    return Header{double(granule) / rate, rate};
}

// The header through libsndfile: any format it knows.
std::optional<Header> sndfileHeader(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (f == nullptr)
        return std::nullopt;
    sf_close(f);
    if (info.samplerate <= 0)
        return Header{};
    return Header{double(info.frames) / info.samplerate, info.samplerate};
}

}  // namespace

std::shared_ptr<Clip> Clip::load(const std::filesystem::path& file, std::string resourcePath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    auto clip = std::make_shared<Clip>();
    clip->file = file;
    clip->resourcePath = std::move(resourcePath);
    std::optional<Header> h;
    const uint64_t size = std::filesystem::file_size(file, ec);
    if (std::ifstream in{file, std::ios::binary}; in && !ec)
        h = oggHeader(in, size);
    if (!h)
        h = sndfileHeader(file);
    if (h) {
        clip->length = h->length;
        clip->sampleRate = h->rate;
    }
    return clip;
}

}  // namespace engine
