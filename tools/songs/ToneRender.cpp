/*
 * Mixes a song's tracks into one mono buffer and can write that buffer as a WAV file. The notes of
 * all tracks are first gathered into one list of starts sorted by time, then their clips are
 * fetched through a cache, and only then is the buffer sized and filled. A start sounds until its
 * voice starts again, its time limit is reached or its clip runs out. An empty buffer is the sign
 * of failure between mixing and writing.
 */
#include "ToneRender.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "platform/WavWriter.h"

namespace songtool {

namespace {

bool loadClip(const std::filesystem::path& file, MonoClip& out) {
    // libsndfile needs the format field to be zero when a file is opened for reading.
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
        // Samples are interleaved, so channel c of frame i is at i * channels + c. Averaging the
        // channels, rather than adding them, keeps the result within -1..1.
        for (int c = 0; c < info.channels; ++c)
            sum += frames[size_t(i) * size_t(info.channels) + size_t(c)];
        out.samples[size_t(i)] = sum / float(info.channels);
    }
    return true;
}

}  // namespace

ClipBank::ClipBank(std::filesystem::path assetsDir, std::string instrument)
    : dir_(std::move(assetsDir) / "Audios" / std::move(instrument)) {}

// A tone without a readable clip is kept as an empty entry, so the disk is tried once per tone.
// The returned pointer stays valid while other tones are loaded, because std::map doesn't move its
// elements; it ends with the bank.
const MonoClip* ClipBank::clip(int tone) {
    if (auto it = clips_.find(tone); it != clips_.end())
        return it->second.samples.empty() ? nullptr : &it->second;
    const auto base = (dir_ / std::to_string(tone)).string();
    MonoClip m;
    if (!loadClip(base + ".ogg", m) && !loadClip(base + ".wav", m))
        m.samples.clear();
    auto& kept = clips_[tone] = std::move(m);
    return kept.samples.empty() ? nullptr : &kept;
}

std::vector<float> mixSong(const Logic::SongTracks& tracks, int sampleRate, ClipBank& bank,
                           const MixOptions& options, std::string* why) {
    auto fail = [&](std::string r) {
        if (why)
            *why = std::move(r);
        return std::vector<float>{};
    };
    struct Start {
        std::int64_t at;
        int tone;
        int voice;  // tone for the strings and bass; the tune's voices apart (tone + 1000)
        float gain;
    };
    std::vector<Start> starts;
    size_t k = 0;
    for (const auto& n : tracks.strings.events) {
        const auto covered = Logic::coveredStrings(n.payload);
        if (!covered)
            return fail("a note names a string outside 1..6");
        // The tone track holds one event per covered string, so k runs on across notes and a strum
        // over four strings uses four events. Payload 37 is tone 0.
        for (int s = covered->first; s <= covered->second; ++s, ++k) {
            if (k >= tracks.tone.events.size())
                return fail("the tone track is too short");
            const int tone = tracks.tone.events[k].payload - 37;
            starts.push_back({n.startSample, tone, tone, 1.0f});
        }
    }
    if (options.withBass)
        for (const auto& b : tracks.bass.events)
            starts.push_back({b.startSample, b.payload - 37, b.payload - 37, 1.0f});
    // The offset of 1000 lets the tune and the strings hold the same tone without cutting each
    // other off, while both look up the same clip.
    if (options.melodyVolume > 0)
        for (const auto& m : tracks.melody.events)
            starts.push_back(
                {m.startSample, m.payload - 37, m.payload - 37 + 1000, options.melodyVolume});
    // The search for a voice's next start below relies on this order.
    std::stable_sort(starts.begin(), starts.end(), [](auto& a, auto& b) { return a.at < b.at; });

    std::map<int, const MonoClip*> clips;
    for (auto& st : starts) {
        if (clips.count(st.tone))
            continue;
        const MonoClip* c = bank.clip(st.tone);
        if (!c)
            return fail("no clip for tone " + std::to_string(st.tone));
        clips[st.tone] = c;
    }

    const std::int64_t cap =
        options.maxSeconds > 0 ? std::int64_t(options.maxSeconds * sampleRate) : INT64_MAX;
    std::int64_t length = 0;
    for (auto& st : starts)
        length = std::max<std::int64_t>(
            length,
            st.at + std::min<std::int64_t>(cap, std::int64_t(clips[st.tone]->samples.size())));
    // The extra second leaves silence at the end, and keeps a song without notes from looking like
    // a failure.
    std::vector<float> mix(size_t(length + sampleRate), 0.0f);
    for (size_t i = 0; i < starts.size(); ++i) {
        // With no limit cap is INT64_MAX, so st.at + cap would overflow; the test avoids the
        // addition.
        const Start& st = starts[i];
        // One voice per tone: this start sounds until the same voice starts again.
        std::int64_t until = std::min(length, st.at > INT64_MAX - cap ? length : st.at + cap);
        // Starts of one voice at the same sample don't end each other. A tone at 0 and again at
        // 22050 stops its first sound at 22050.
        for (size_t j = i + 1; j < starts.size(); ++j)
            if (starts[j].voice == st.voice && starts[j].at > st.at) {
                until = std::min(until, starts[j].at);
                break;
            }
        const MonoClip& c = *clips[st.tone];
        // A 48000 Hz clip in a 44100 Hz mix advances about 1.088 clip samples per output sample,
        // which keeps its pitch.
        const double step = double(c.rate) / sampleRate;
        for (std::int64_t s = std::max<std::int64_t>(st.at, 0); s < until; ++s) {
            const double pos = double(s - st.at) * step;
            const size_t p = size_t(pos);
            if (p + 1 >= c.samples.size())
                break;
            const double f = pos - double(p);
            // Linear interpolation: position 2.25 takes 0.75 of sample 2 and 0.25 of sample 3. The
            // factor 0.5 leaves room for two full-scale voices at gain 1.
            mix[size_t(s)] += float(c.samples[p] * (1 - f) + c.samples[p + 1] * f) * 0.5f * st.gain;
        }
    }
    return mix;
}

bool renderSong(const Logic::SongTracks& tracks, int sampleRate,
                const std::filesystem::path& assetsDir, const std::string& instrument,
                bool withBass, const std::filesystem::path& wav, std::string* why,
                float melodyVolume) {
    auto fail = [&](std::string r) {
        if (why)
            *why = std::move(r);
        return false;
    };
    ClipBank bank(assetsDir, instrument);
    MixOptions options;
    options.withBass = withBass;
    options.melodyVolume = melodyVolume;
    std::vector<float> mix = mixSong(tracks, sampleRate, bank, options, why);
    if (mix.empty())
        return false;
    // Chords can add up past full scale: three full voices give 1.5, held here to 1.
    for (auto& v : mix)
        v = std::clamp(v, -1.0f, 1.0f);
    engine::WavWriter out;
    if (!out.open(wav, sampleRate, 1) || !out.writeFloat(mix.data(), mix.size()) || !out.close())
        return fail(out.error());
    return true;
}

}  // namespace songtool
