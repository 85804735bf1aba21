#include "ClipRenderer.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace Clips {
namespace {

// Events are applied on block boundaries; 32 samples keeps onsets within 0.7 ms.
constexpr int kBlock = 32;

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
    // Whole font in memory: FluidSynth shares one copy of the sample data between all synths
    // that load the same file, while its per-preset loading mishandles that sharing.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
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

std::vector<float> ClipRenderer::render(const ClipJob& job, double shiftCents) {
    // No system reset: it would reselect presets on all channels; each score sets the
    // programs of the channels it uses, and bends are set below.
    fluid_synth_all_sounds_off(synth_, -1);
    const int shift = bendForCents(shiftCents) - 8192;
    for (int ch = 0; ch < 16; ++ch) {
        fluid_synth_pitch_bend(synth_, ch, bendForCents(0.0) + shift);
    }

    const int total = frames(job.length);
    std::vector<float> left(static_cast<std::size_t>(total)), right(left.size());
    std::size_t next = 0;
    for (int pos = 0; pos < total; pos += kBlock) {
        while (next < job.events.size() && frames(job.events[next].time) <= pos) {
            const ScoreEvent& e = job.events[next++];
            switch (e.kind) {
                case ScoreEvent::Kind::Program: {
                    std::lock_guard lock(presetMutex());
                    fluid_synth_program_select(synth_, e.channel, fontId_, 0, e.value);
                    break;
                }
                case ScoreEvent::Kind::NoteOn:
                    fluid_synth_noteon(synth_, e.channel, e.value, e.velocity);
                    break;
                case ScoreEvent::Kind::NoteOff:
                    fluid_synth_noteoff(synth_, e.channel, e.value);
                    break;
                case ScoreEvent::Kind::PitchBend:
                    fluid_synth_pitch_bend(synth_, e.channel,
                                           std::clamp(e.value + shift, 0, 16383));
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

std::vector<float> ClipRenderer::renderInTune(const ClipJob& job) {
    std::vector<float> samples = render(job);
    if (job.pitchHz <= 0.0) {
        return samples;
    }
    const double off = pitchOffsetCents(samples, job.pitchHz);
    // Below a cent nobody hears it; bending is linear in cents, so one correction suffices.
    if (std::fabs(off) < 1.0) {
        return samples;
    }
    return render(job, -off);
}

double pitchOffsetCents(const std::vector<float>& samples, double nearHz) {
    const std::size_t start = static_cast<std::size_t>(frames(0.1));
    const std::size_t n = static_cast<std::size_t>(frames(0.5));
    const double period = kSampleRate / nearHz;
    const auto lo = static_cast<std::size_t>(period / 1.06);
    const auto hi = static_cast<std::size_t>(period * 1.06) + 1;
    if (lo < 2 || samples.size() < start + n + hi + 1) {
        return 0.0;
    }
    const float* x = samples.data() + start;
    // Normalised autocorrelation, only near the intended period: the octave is given by the
    // note number, the measurement is just the fine offset.
    auto nac = [&](std::size_t lag) {
        double acf = 0.0, energy = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            acf += static_cast<double>(x[i]) * x[i + lag];
            energy +=
                static_cast<double>(x[i]) * x[i] + static_cast<double>(x[i + lag]) * x[i + lag];
        }
        return energy > 0.0 ? 2.0 * acf / energy : 0.0;
    };
    std::vector<double> r(hi + 2, 0.0);
    std::size_t best = lo;
    for (std::size_t lag = lo - 1; lag <= hi + 1; ++lag) {
        r[lag] = nac(lag);
    }
    for (std::size_t lag = lo; lag <= hi; ++lag) {
        if (r[lag] > r[best]) {
            best = lag;
        }
    }
    // A maximum on the edge of the search is no peak; neither is a weak one.
    if (best == lo || best == hi || r[best] < 0.5) {
        return 0.0;
    }
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    const double den = a - 2.0 * b + c;
    const double lag = static_cast<double>(best) + (den != 0.0 ? 0.5 * (a - c) / den : 0.0);
    return 1200.0 * std::log2(period / lag);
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
