/*
 * Decodes a whole file into interleaved 16-bit stereo at the requested rate. libsndfile delivers
 * floats, which are copied frame by frame when the rates agree and interpolated between
 * neighbouring frames when they differ.
 */
#include "platform/ClipData.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<const ClipData> decodeClip(const std::filesystem::path& file, int rate,
                                           std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (f == nullptr) {
        // With no handle to ask, a null argument gives the error of the failed open.
        if (error)
            *error = sf_strerror(nullptr);
        return nullptr;
    }
    const int ch = std::max(1, info.channels);
    std::vector<float> raw(size_t(std::max<sf_count_t>(0, info.frames)) * size_t(ch));
    const sf_count_t got = sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    // Counts the frames really read, which can be fewer than the header announces.
    const size_t frames = size_t(std::max<sf_count_t>(0, got));
    const auto sample = [&](size_t frame, int c) {
        // Mono gives its one channel to both sides; channels after the second are not used.
        return raw[frame * size_t(ch) + size_t(std::min(c, ch - 1))];
    };
    // Clamped first, as a value beyond full scale would not fit a short.
    const auto pcm = [](float v) { return short(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); };
    auto out = std::make_shared<ClipData>();
    out->rate = rate;
    if (info.samplerate == rate || info.samplerate <= 0) {
        out->stereo.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            out->stereo[2 * i] = pcm(sample(i, 0));
            out->stereo[2 * i + 1] = pcm(sample(i, 1));
        }
        return out;
    }
    // Linear resampling is plenty for short effect and tone clips.
    const double ratio = double(info.samplerate) / rate;
    // From 22050 to 44100 Hz the ratio is 0.5, so 100 frames become 200; output frame 3 lies at
    // 1.5, halfway between frames 1 and 2.
    const size_t outFrames = frames == 0 ? 0 : size_t(double(frames) / ratio);
    out->stereo.resize(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double pos = double(i) * ratio;
        const size_t a = std::min(frames - 1, size_t(pos));
        // Past the last frame `b` equals `a`, which holds the final sample.
        const size_t b = std::min(frames - 1, a + 1);
        const float t = float(pos - double(a));
        for (int c = 0; c < 2; ++c)
            out->stereo[2 * i + size_t(c)] = pcm(sample(a, c) * (1 - t) + sample(b, c) * t);
    }
    return out;
}

}  // namespace engine
