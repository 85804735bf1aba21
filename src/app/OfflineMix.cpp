#include "app/OfflineMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/ClipData.h"
#include "platform/Log.h"
#include "platform/WavWriter.h"

namespace app {

namespace {

// Frames mixed and written at a time: memory stays the same whatever the session's length.
constexpr size_t kBlockFrames = 1 << 15;

// One start: its clip sounds on frames [from, to) of the output.
struct Segment {
    size_t from = 0, to = 0;
    const engine::ClipData* clip = nullptr;
    float gain = 1;
    size_t fadeFrom = SIZE_MAX, fadeFrames = 0;  // a release dies away linearly from fadeFrom
};

// What follows a voice's event, seen walking the events backwards.
struct Next {
    double time = 0;        // the voice falls silent here
    double fadeFrom = -1;   // a release begins here (-1: none)
    double fadeLength = 0;  // over this long, s
};

size_t frameAt(double t) {
    return size_t(std::llround(std::max(0.0, t) * kMixRate));
}

}  // namespace

bool writeOfflineMix(const std::vector<engine::AudioEvent>& events, engine::Resources& resources,
                     double endTime, const std::filesystem::path& wav, std::string& error) {
    const size_t total = size_t(std::max(0.0, endTime) * kMixRate);
    // Each clip is decoded once; one that cannot be read is remembered as missing.
    std::map<std::string, std::shared_ptr<const engine::ClipData>> clips;
    std::vector<Segment> segments;
    // The voice sounds until its next event: a new start restarts it, a stop ends it, a
    // release lets it die away.
    std::map<int, Next> nextEvent;
    for (size_t i = events.size(); i-- > 0;) {
        const engine::AudioEvent& e = events[i];
        auto next = nextEvent.find(e.voice);
        const Next after = next == nextEvent.end() ? Next{endTime} : next->second;
        const double until = std::min(endTime, after.time);
        if (e.kind == engine::AudioEvent::Release) {
            nextEvent[e.voice] = {std::min(until, e.time + double(e.fade)), e.time, e.fade};
            continue;
        }
        nextEvent[e.voice] = {e.time};
        if (e.kind != engine::AudioEvent::Start)
            continue;
        auto it = clips.find(e.clip);
        if (it == clips.end()) {
            std::shared_ptr<const engine::ClipData> data;
            if (auto clip = resources.clip(e.clip)) {
                std::string why;
                data = engine::decodeClip(clip->file, kMixRate, &why);
                if (!data)
                    engine::Log::warning("Offline mix: cannot read clip " + clip->file.string() +
                                         ": " + why);
            } else {
                engine::Log::warning("Offline mix: no clip " + e.clip);
            }
            it = clips.emplace(e.clip, data).first;
        }
        if (!it->second)
            continue;
        Segment s;
        s.from = frameAt(e.time);
        s.to = std::min({total, frameAt(until), s.from + it->second->frames()});
        s.clip = it->second.get();
        s.gain = e.volume;
        if (after.fadeFrom >= 0) {
            s.fadeFrom = std::max(s.from, frameAt(after.fadeFrom));
            s.fadeFrames = std::max<size_t>(1, frameAt(after.fadeLength));
        }
        if (s.from < s.to)
            segments.push_back(s);
    }
    std::sort(segments.begin(), segments.end(),
              [](const Segment& a, const Segment& b) { return a.from < b.from; });

    engine::WavWriter out;
    if (!out.open(wav, kMixRate, 2)) {
        error = out.error();
        return false;
    }
    std::vector<float> mix(kBlockFrames * 2);
    std::vector<short> pcm(kBlockFrames * 2);
    std::vector<Segment> active;
    size_t nextSegment = 0;
    bool ok = true;
    for (size_t begin = 0; begin < total && ok; begin += kBlockFrames) {
        const size_t end = std::min(total, begin + kBlockFrames);
        while (nextSegment < segments.size() && segments[nextSegment].from < end)
            active.push_back(segments[nextSegment++]);
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (const Segment& s : active) {
            const size_t a = std::max(begin, s.from), b = std::min(end, s.to);
            const short* in = s.clip->stereo.data();
            const float gain = s.gain * engine::ClipData::kScale;
            for (size_t fr = a; fr < b; ++fr) {
                float g = gain;
                if (fr >= s.fadeFrom)
                    g *= std::max(0.0f, 1.0f - float(fr - s.fadeFrom) / float(s.fadeFrames));
                mix[2 * (fr - begin)] += float(in[2 * (fr - s.from)]) * g;
                mix[2 * (fr - begin) + 1] += float(in[2 * (fr - s.from) + 1]) * g;
            }
        }
        std::erase_if(active, [&](const Segment& s) { return s.to <= end; });
        const size_t n = end - begin;
        for (size_t i = 0; i < 2 * n; ++i)
            pcm[i] = short(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
        ok = out.write(pcm.data(), n * 2 * sizeof(short));
    }
    // The header, written on close, claims what reached the disk even when a write fell short.
    if (!out.close() || !ok) {
        error = out.error();
        return false;
    }
    return true;
}

}  // namespace app
