#include "ClipRenderer.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "TunerMeasure.hpp"

namespace Clips {
namespace {

// Events are applied on block boundaries; 32 samples keeps onsets within 0.7 ms.
constexpr int kBlock = 32;

// How close to its pitch a tuned voice is rendered, in cents.
constexpr double kTuneToleranceCents = 0.1;

// FluidSynth's shared cache of dynamically loaded samples is not safe when several synths
// load or drop presets at once; everything that selects presets holds this lock.
std::mutex& presetMutex() {
    static std::mutex m;
    return m;
}

int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

}  // namespace

ClipRenderer::ClipRenderer(const std::string& soundFont) : soundFont_(soundFont) {
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        throw std::runtime_error("fluidsynth: cannot create settings");
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    // Dry output: no tail leaks into the next clip, and the level stays predictable.
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.polyphony", 64);
    // Whole font in memory: FluidSynth shares one copy of the sample data between all synths
    // that load the same file, and this synth keeps it loaded for the ones each render makes.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 0);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        delete_fluid_settings(settings_);
        throw std::runtime_error("fluidsynth: cannot create synth");
    }
    std::lock_guard lock(presetMutex());
    fontId_ = fluid_synth_sfload(synth_, soundFont.c_str(), 1);
    if (fontId_ == FLUID_FAILED) {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        throw std::runtime_error("cannot load sound font " + soundFont);
    }
}

ClipRenderer::~ClipRenderer() {
    std::lock_guard lock(presetMutex());
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

std::vector<float> ClipRenderer::render(const ClipJob& job, const ChannelCents& shiftCents,
                                        int soloChannel) {
    // A synth of its own for every render: a reset one still carries state from the clip
    // before (the clips then depended on which thread rendered what, in which order). The
    // font's samples stay loaded in the long-lived synth, so loading it here is cheap.
    struct Fresh {
        fluid_synth_t* synth = nullptr;
        ~Fresh() {
            std::lock_guard lock(presetMutex());
            delete_fluid_synth(synth);
        }
    } fresh;
    int fontId = FLUID_FAILED;
    {
        std::lock_guard lock(presetMutex());
        fresh.synth = new_fluid_synth(settings_);
        if (fresh.synth != nullptr) {
            fontId = fluid_synth_sfload(fresh.synth, soundFont_.c_str(), 1);
        }
    }
    if (fresh.synth == nullptr || fontId == FLUID_FAILED) {
        throw std::runtime_error("fluidsynth: cannot set up a synth for " + job.relPath);
    }
    fluid_synth_t* const synth = fresh.synth;
    std::array<int, 16> shift{};
    for (int ch = 0; ch < 16; ++ch) {
        shift[ch] = bendForCents(shiftCents[ch]) - 8192;
        fluid_synth_pitch_bend(synth, ch, 8192 + shift[ch]);
    }

    const int total = frames(job.length);
    std::vector<float> left(static_cast<std::size_t>(total)), right(left.size());
    std::size_t next = 0;
    for (int pos = 0; pos < total; pos += kBlock) {
        while (next < job.events.size() && frames(job.events[next].time) <= pos) {
            const ScoreEvent& e = job.events[next++];
            const bool silenced = soloChannel >= 0 && e.channel != soloChannel;
            switch (e.kind) {
                case ScoreEvent::Kind::Program: {
                    std::lock_guard lock(presetMutex());
                    fluid_synth_program_select(synth, e.channel, fontId, 0, e.value);
                    break;
                }
                case ScoreEvent::Kind::NoteOn:
                    if (!silenced) {
                        fluid_synth_noteon(synth, e.channel, e.value, e.velocity);
                    }
                    break;
                case ScoreEvent::Kind::NoteOff:
                    fluid_synth_noteoff(synth, e.channel, e.value);
                    break;
                case ScoreEvent::Kind::PitchBend:
                    fluid_synth_pitch_bend(synth, e.channel,
                                           std::clamp(e.value + shift[e.channel & 15], 0, 16383));
                    break;
            }
        }
        const int n = std::min(kBlock, total - pos);
        if (fluid_synth_write_float(synth, n, left.data(), pos, 1, right.data(), pos, 1) !=
            FLUID_OK) {
            throw std::runtime_error("fluidsynth: render failed for " + job.relPath);
        }
    }
    // Mono: GM guitars sit in the centre, and one channel halves size and decode time.
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.5f * (left[i] + right[i]);
    }
    return left;
}

std::vector<float> ClipRenderer::renderInTune(const ClipJob& job) {
    if (job.voices.empty()) {
        return render(job);
    }
    ChannelCents shifts{};
    for (const TunedVoice& v : job.voices) {
        const double target = v.hz * std::pow(2.0, v.cents / 1200.0);
        double bend = v.cents;
        // Bending is linear in cents, so one correction nearly suffices; the loop takes out
        // what the sample's own drift leaves.
        for (int pass = 0; pass < 4; ++pass) {
            TunerReading r;
            if (v.inMix) {
                ChannelCents all = shifts;
                all[v.channel & 15] = bend;
                const std::vector<float> mix = render(job, all);
                const std::size_t from = static_cast<std::size_t>(0.15 * kSampleRate);
                const std::size_t to =
                    std::min(mix.size(), static_cast<std::size_t>(2.3 * kSampleRate));
                r.hz =
                    measurePartial(mix.data() + from, to - from, kSampleRate, v.hz, job.pitchHz).hz;
            } else {
                ChannelCents solo{};
                solo[v.channel & 15] = bend;
                r = measureTuner(render(job, solo, v.channel), kSampleRate, v.hz);
            }
            if (r.hz <= 0.0) {
                throw std::runtime_error("no pitch found in " + job.relPath);
            }
            const double off = 1200.0 * std::log2(r.hz / target);
            if (std::fabs(off) < kTuneToleranceCents) {
                break;
            }
            bend -= off;
        }
        shifts[v.channel & 15] = bend;
    }
    return render(job, shifts);
}

void normaliseAndFade(std::vector<float>& samples, double fadeOut) {
    const std::size_t window =
        std::min(samples.size(), static_cast<std::size_t>(frames(kLoudnessWindow)));
    double sum = 0.0;
    for (std::size_t i = 0; i < window; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    const double rms = window > 0 ? std::sqrt(sum / static_cast<double>(window)) : 0.0;
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    if (rms <= 1e-9) {
        throw std::runtime_error("clip is silent");
    }
    double gain = kTargetRms / rms;
    // A spiky attack would clip at the target level; such a clip ends up a little quieter.
    gain = std::min(gain, kPeakCeiling / peak);
    for (float& s : samples) {
        s = static_cast<float>(s * gain);
    }
    const std::size_t fade = std::min(samples.size(), static_cast<std::size_t>(frames(fadeOut)));
    const std::size_t start = samples.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        // Raised-cosine: no click at either end of the fade.
        const double x = static_cast<double>(i + 1) / static_cast<double>(fade);
        samples[start + i] =
            static_cast<float>(samples[start + i] * 0.5 * (1.0 + std::cos(M_PI * x)));
    }
}

std::string encodeOgg(const std::vector<float>& samples, int streamId) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Quality 0.5 (q5): transparent for plucked strings, ~20 KB per tone.
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.5f) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis: cannot set up the encoder");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number: a random one (as general-purpose writers choose) would make every
    // render differ.
    ogg_stream_init(&os, streamId);
    std::string out;
    ogg_page page;
    auto flushPages = [&](bool force) {
        while ((force ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) != 0) {
            out.append(reinterpret_cast<const char*>(page.header), page.header_len);
            out.append(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        flushPages(true);  // audio starts on a page of its own, as the format asks
    }
    constexpr std::size_t kChunk = 4096;
    ogg_packet packet;
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                flushPages(false);
            }
        }
    };
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        std::copy_n(samples.data() + at, n, buffer[0]);
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    drain();
    flushPages(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void writeOgg(const std::string& path, const std::vector<float>& samples) {
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path());
    // The serial number comes from the clip's own name (FNV-1a), stable between renders.
    std::uint32_t id = 2166136261u;
    for (unsigned char c :
         target.parent_path().filename().string() + "/" + target.filename().string()) {
        id = (id ^ c) * 16777619u;
    }
    const std::string bytes = encodeOgg(samples, static_cast<int>(id & 0x7fffffff));
    const std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) {
            std::remove(tmp.c_str());
            throw std::runtime_error("short write to " + tmp);
        }
    }
    std::filesystem::rename(tmp, target);
}

}  // namespace Clips
