// Timing error of a looping pattern, measured in the recorded audio: four bars of a 4/4
// pattern at 120 bpm (string 1 on every sixteenth), mixed offline, and each note's start found
// in the mix by fitting its clip (least squares over 50 ms, to the sample). Reported: the
// largest and the mean |onset - grid| in ms, at 60 fps, at 30 fps and with one 50 ms stall.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GuitarScreen.h"
#include "app/OfflineMix.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/PlayPatternLogic.h"
#include "guitar/ResourceManager.h"
#include "patterns/PatternCollection.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"

namespace {

constexpr double kStep = 0.125;  // 120 bpm, sixteenths
constexpr int kSteps = 64;       // four bars

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// First channel of a sound file.
std::vector<float> readMono(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr)
        return {};
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    std::vector<float> out(size_t(info.frames));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = all[i * size_t(info.channels)];
    return out;
}

// The sample near `guess` (within 20 ms) where the clip fits the mix best.
double fitOnset(const std::vector<float>& mix, const std::vector<float>& clip, double guess) {
    const int rate = app::kMixRate;
    const size_t n = std::min<size_t>(clip.size(), size_t(rate / 20));
    double cc = 0;
    for (size_t i = 0; i < n; ++i)
        cc += double(clip[i]) * clip[i];
    const long centre = std::lround(guess * rate), span = rate / 50;
    double bestCost = INFINITY;
    long best = centre;
    for (long at = centre - span; at <= centre + span; ++at) {
        if (at < 0 || size_t(at) + n > mix.size())
            continue;
        double mm = 0, mc = 0;
        for (size_t i = 0; i < n; ++i) {
            const double m = mix[size_t(at) + i];
            mm += m * m;
            mc += m * clip[i];
        }
        const double cost = mm - mc * mc / cc;  // residual after the best gain
        if (cost < bestCost) {
            bestCost = cost;
            best = at;
        }
    }
    return double(best) / rate;
}

struct Result {
    double maxMs = 0, meanMs = 0;
};

// Plays the pattern for four bars with frames of 1/fps (one frame `stall` s long at 1.03 s),
// mixes what was recorded and measures every note against the grid.
Result measure(int fps, float stall) {
    engine::Log::setEcho(false);
    engine::resetStatics();
    Result r;
    {
        engine::HeadlessEngine h(assets());
        h.screens().registerScreen("Guitar", screens::buildGuitarScreen);
        h.load("Guitar");
        h.step();
        auto& player =
            h.screens().currentRoot().createChild("Timing").addComponent<Logic::PlayPatternLogic>();
        Pattern p;
        p.bpm = 120;
        p.beat = 44;
        for (int i = 0; i < 16; ++i) {
            p.times.push_back(i);
            p.strings.push_back(1);
        }
        player.SetPattern(p);
        h.audio().clear();
        const double t0 = h.clock().unscaledTime();
        player.Play();
        bool stalled = stall <= 0;
        while (h.clock().unscaledTime() < t0 + kStep * kSteps) {
            if (!stalled && h.clock().unscaledTime() >= t0 + 1.03) {
                h.step(stall);
                stalled = true;
            } else {
                h.step(1.0f / float(fps));
            }
        }
        player.Stop();
        const std::filesystem::path wav = h.dataDir() / "timing.wav";
        std::string error;
        app::writeOfflineMix(h.audio().events(), h.resources(), t0 + kStep * kSteps + 0.5, wav,
                             error);
        const std::vector<float> mix = readMono(wav);
        const auto clipPath = h.resources().resolve("Audios/Acoustic/27", {".ogg", ".wav"});
        const std::vector<float> clip = clipPath ? readMono(*clipPath) : std::vector<float>{};
        if (mix.empty() || clip.empty())
            return {INFINITY, INFINITY};
        double sum = 0;
        for (int k = 0; k < kSteps; ++k) {
            const double grid = t0 + kStep * k;
            const double err = std::abs(fitOnset(mix, clip, grid) - grid) * 1000;
            r.maxMs = std::max(r.maxMs, err);
            sum += err;
        }
        r.meanMs = sum / kSteps;
    }
    engine::resetStatics();
    return r;
}

void BM_PatternGridError(benchmark::State& state) {
    const int fps = int(state.range(0));
    const float stall = float(state.range(1)) / 1000;
    Result r;
    for (auto _ : state)
        r = measure(fps, stall);
    state.counters["max_error_ms"] = r.maxMs;
    state.counters["mean_error_ms"] = r.meanMs;
    state.counters["goal_ms"] = 1;
    if (!(r.maxMs <= 1))
        state.SkipWithError("a note is more than 1 ms off its grid time");
}

}  // namespace

// {frames per second, one stall of this many ms (0 = none)}
BENCHMARK(BM_PatternGridError)
    ->Args({60, 0})
    ->Args({30, 0})
    ->Args({60, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
