#include "ToneRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace songtool {

namespace {

// A clip as mono samples at its own rate.
struct Mono {
    std::vector<float> samples;
    int rate = 0;
};

bool loadClip(const std::filesystem::path& file, Mono& out) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f)
        return false;
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    out.rate = info.samplerate;
    out.samples.resize(size_t(info.frames));
    for (sf_count_t i = 0; i < info.frames; ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[size_t(i) * size_t(info.channels) + size_t(c)];
        out.samples[size_t(i)] = sum / float(info.channels);
    }
    return true;
}

}  // namespace

bool renderSong(const Logic::SongTracks& tracks, int sampleRate,
                const std::filesystem::path& assetsDir, const std::string& instrument,
                bool withBass, const std::filesystem::path& wav, std::string* why) {
    auto fail = [&](std::string r) {
        if (why)
            *why = std::move(r);
        return false;
    };
    // (start sample, tone) of every voice start, in time order.
    std::vector<std::pair<std::int64_t, int>> starts;
    size_t k = 0;
    for (const auto& n : tracks.strings.events) {
        const auto covered = Logic::coveredStrings(n.payload);
        if (!covered)
            return fail("a note names a string outside 1..6");
        for (int s = covered->first; s <= covered->second; ++s, ++k) {
            if (k >= tracks.tone.events.size())
                return fail("the tone track is too short");
            starts.push_back({n.startSample, tracks.tone.events[k].payload - 37});
        }
    }
    if (withBass)
        for (const auto& b : tracks.bass.events)
            starts.push_back({b.startSample, b.payload - 37});
    std::stable_sort(starts.begin(), starts.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });

    std::map<int, Mono> clips;
    for (auto& [at, tone] : starts) {
        if (clips.count(tone))
            continue;
        const auto base = assetsDir / "Audios" / instrument / std::to_string(tone);
        Mono m;
        if (!loadClip(base.string() + ".ogg", m) && !loadClip(base.string() + ".wav", m))
            return fail("no clip for tone " + std::to_string(tone));
        clips[tone] = std::move(m);
    }

    std::int64_t length = 0;
    for (auto& [at, tone] : starts)
        length = std::max<std::int64_t>(length, at + std::int64_t(clips[tone].samples.size()));
    std::vector<float> mix(size_t(length + sampleRate), 0.0f);
    for (size_t i = 0; i < starts.size(); ++i) {
        const auto [at, tone] = starts[i];
        // One voice per tone: this start sounds until the same tone starts again.
        std::int64_t until = length;
        for (size_t j = i + 1; j < starts.size(); ++j)
            if (starts[j].second == tone && starts[j].first > at) {
                until = starts[j].first;
                break;
            }
        const Mono& c = clips[tone];
        const double step = double(c.rate) / sampleRate;
        for (std::int64_t s = at; s < until; ++s) {
            const double pos = double(s - at) * step;
            const size_t p = size_t(pos);
            if (p + 1 >= c.samples.size())
                break;
            const double f = pos - double(p);
            mix[size_t(s)] += float(c.samples[p] * (1 - f) + c.samples[p + 1] * f) * 0.5f;
        }
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(wav.string().c_str(), SFM_WRITE, &info);
    if (!out)
        return fail("cannot write " + wav.string());
    for (auto& v : mix)
        v = std::clamp(v, -1.0f, 1.0f);
    sf_writef_float(out, mix.data(), sf_count_t(mix.size()));
    sf_close(out);
    return true;
}

}  // namespace songtool
