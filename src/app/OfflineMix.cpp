#include "app/OfflineMix.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/Log.h"

namespace app {

namespace {

// A decoded clip as interleaved stereo float frames at kMixRate.
struct Decoded {
    std::vector<float> stereo;
    size_t frames() const { return stereo.size() / 2; }
};

std::shared_ptr<Decoded> decode(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (f == nullptr) {
        engine::Log::warning("Offline mix: cannot read clip " + file.string() + ": " +
                             sf_strerror(nullptr));
        return nullptr;
    }
    std::vector<float> raw(size_t(info.frames) * size_t(std::max(1, info.channels)));
    const sf_count_t got = sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    const int ch = std::max(1, info.channels);
    const size_t frames = size_t(std::max<sf_count_t>(0, got));
    auto out = std::make_shared<Decoded>();
    const auto sample = [&](size_t frame, int c) {
        return raw[frame * size_t(ch) + size_t(std::min(c, ch - 1))];
    };
    if (info.samplerate == kMixRate || info.samplerate <= 0) {
        out->stereo.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            out->stereo[2 * i] = sample(i, 0);
            out->stereo[2 * i + 1] = sample(i, 1);
        }
        return out;
    }
    // Linear resampling is plenty for short effect and tone clips.
    const double ratio = double(info.samplerate) / kMixRate;
    const size_t outFrames = frames == 0 ? 0 : size_t(double(frames) / ratio);
    out->stereo.resize(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double pos = double(i) * ratio;
        const size_t a = std::min(frames - 1, size_t(pos));
        const size_t b = std::min(frames - 1, a + 1);
        const float t = float(pos - double(a));
        for (int c = 0; c < 2; ++c) {
            out->stereo[2 * i + size_t(c)] = sample(a, c) * (1 - t) + sample(b, c) * t;
        }
    }
    return out;
}

}  // namespace

bool writeOfflineMix(const std::vector<engine::AudioEvent>& events, engine::Resources& resources,
                     double endTime, const std::filesystem::path& wav, std::string& error) {
    const size_t total = size_t(std::max(0.0, endTime) * kMixRate);
    std::vector<float> mix(total * 2, 0.0f);
    std::map<std::string, std::shared_ptr<Decoded>> cache;
    for (size_t i = 0; i < events.size(); ++i) {
        const engine::AudioEvent& e = events[i];
        if (e.kind != engine::AudioEvent::Start) {
            continue;
        }
        // The voice sounds until its next event: a new start restarts it, a stop ends it.
        double until = endTime;
        for (size_t j = i + 1; j < events.size(); ++j) {
            if (events[j].voice == e.voice) {
                until = std::min(until, events[j].time);
                break;
            }
        }
        auto it = cache.find(e.clip);
        if (it == cache.end()) {
            std::shared_ptr<Decoded> d;
            if (auto clip = resources.clip(e.clip)) {
                d = decode(clip->file);
            } else {
                engine::Log::warning("Offline mix: no clip " + e.clip);
            }
            it = cache.emplace(e.clip, d).first;
        }
        if (!it->second) {
            continue;
        }
        const Decoded& d = *it->second;
        const size_t from = size_t(std::llround(std::max(0.0, e.time) * kMixRate));
        const size_t to = std::min(
            {total, size_t(std::llround(std::max(0.0, until) * kMixRate)), from + d.frames()});
        const float gain = e.volume;
        for (size_t f = from; f < to; ++f) {
            mix[2 * f] += d.stereo[2 * (f - from)] * gain;
            mix[2 * f + 1] += d.stereo[2 * (f - from) + 1] * gain;
        }
    }
    std::vector<short> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        pcm[i] = short(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    }
    SF_INFO info{};
    info.samplerate = kMixRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(wav.string().c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        error = "cannot write " + wav.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t frames = sf_count_t(pcm.size() / 2);
    const bool ok = sf_writef_short(f, pcm.data(), frames) == frames;
    sf_close(f);
    if (!ok) {
        error = "cannot write all of " + wav.string();
    }
    return ok;
}

}  // namespace app
