#include "ClipRenderer.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace Clips {
namespace {

// Events are applied on block boundaries; 32 samples keeps onsets within 0.7 ms.
constexpr int kBlock = 32;

int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

}  // namespace

ClipRenderer::ClipRenderer(const std::string& soundFont) {
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        throw std::runtime_error("fluidsynth: cannot create settings");
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    // Dry output: no tail leaks into the next clip, and the level stays predictable.
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.polyphony", 64);
    // Only the handful of presets used get their samples read from the 140 MB font.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        delete_fluid_settings(settings_);
        throw std::runtime_error("fluidsynth: cannot create synth");
    }
    fontId_ = fluid_synth_sfload(synth_, soundFont.c_str(), 1);
    if (fontId_ == FLUID_FAILED) {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        throw std::runtime_error("cannot load sound font " + soundFont);
    }
}

ClipRenderer::~ClipRenderer() {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

std::vector<float> ClipRenderer::render(const ClipJob& job) {
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_system_reset(synth_);

    const int total = frames(job.length);
    std::vector<float> left(static_cast<std::size_t>(total)), right(left.size());
    std::size_t next = 0;
    for (int pos = 0; pos < total; pos += kBlock) {
        while (next < job.events.size() && frames(job.events[next].time) <= pos) {
            const ScoreEvent& e = job.events[next++];
            switch (e.kind) {
                case ScoreEvent::Kind::Program:
                    fluid_synth_program_select(synth_, e.channel, fontId_, 0, e.value);
                    break;
                case ScoreEvent::Kind::NoteOn:
                    fluid_synth_noteon(synth_, e.channel, e.value, e.velocity);
                    break;
                case ScoreEvent::Kind::NoteOff:
                    fluid_synth_noteoff(synth_, e.channel, e.value);
                    break;
                case ScoreEvent::Kind::PitchBend:
                    fluid_synth_pitch_bend(synth_, e.channel, e.value);
                    break;
            }
        }
        const int n = std::min(kBlock, total - pos);
        if (fluid_synth_write_float(synth_, n, left.data(), pos, 1, right.data(), pos, 1) !=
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

void writeOgg(const std::string& path, const std::vector<float>& samples) {
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path());
    const std::string tmp = path + ".part";
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        throw std::runtime_error("cannot write " + tmp + ": " + sf_strerror(nullptr));
    }
    double quality = 0.5;  // Vorbis q5: transparent for plucked strings, ~20 KB per tone
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const auto n = static_cast<sf_count_t>(samples.size());
    const sf_count_t written = sf_writef_float(f, samples.data(), n);
    const int closeErr = sf_close(f);
    if (written != n || closeErr != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("short write to " + tmp);
    }
    std::filesystem::rename(tmp, target);
}

}  // namespace Clips
