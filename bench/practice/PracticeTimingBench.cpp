// Timing of the metronome's clicks and of a slowed song's bass, measured in the recorded audio:
// each start is found in the offline mix by fitting its own clip (least squares over 50 ms, to
// the sample) near the time it is due, computed here from the tempo and the track's samples.
// Reported: the largest and the mean |onset - due| in ms.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "app/GuitarScreen.h"
#include "app/OfflineMix.h"
#include "foundation/CatalogueDao.h"
#include "guitar/PlayPatternLogic.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "practice/PracticeSettings.h"
#include "songgame/CrdGameController.h"
#include "songgame/MelodyVoice.h"
#include "songgame/SongListController.h"

namespace {

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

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

// The sample near `guess` (within 20 ms) where the clip fits the mix best, s.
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
        const double cost = mm - mc * mc / cc;
        if (cost < bestCost) {
            bestCost = cost;
            best = at;
        }
    }
    return double(best) / rate;
}

struct Result {
    double maxMs = 0, meanMs = 0;
    int count = 0;
};

// Mixes what `h` recorded and fits the clip of each (due, clip) pair.
Result fitAll(engine::HeadlessEngine& h, const std::vector<std::pair<double, std::string>>& due,
              double until) {
    const std::filesystem::path wav = h.dataDir() / "practice.wav";
    std::string error;
    app::writeOfflineMix(h.audio().events(), h.resources(), until, wav, error);
    const std::vector<float> mix = readMono(wav);
    std::map<std::string, std::vector<float>> clips;
    Result r;
    double sum = 0;
    for (const auto& [t, clip] : due) {
        auto& c = clips[clip];
        if (c.empty())
            if (auto p = h.resources().resolve(clip, {".ogg", ".wav"}))
                c = readMono(*p);
        if (mix.empty() || c.empty())
            return {INFINITY, INFINITY, 0};
        const double err = std::abs(fitOnset(mix, c, t) - t) * 1000;
        r.maxMs = std::max(r.maxMs, err);
        sum += err;
        ++r.count;
    }
    r.meanMs = r.count > 0 ? sum / r.count : INFINITY;
    return r;
}

// Four bars of clicks (one of count-in) at 100 bpm in 4/4 with frames of 1/fps and one
// `stall` s frame; a pattern without notes, so only the clicks sound.
Result clicks(int fps, float stall) {
    engine::Log::setEcho(false);
    engine::resetStatics();
    Result r;
    {
        engine::HeadlessEngine h(assets());
        h.screens().registerScreen("Guitar", screens::buildGuitarScreen);
        h.load("Guitar");
        h.step();
        Practice::PracticeSettingsDao::Get().metronome = true;
        Logic::PlayPatternLogic::tempoOverride = 100;
        auto& player =
            h.screens().currentRoot().createChild("Timing").addComponent<Logic::PlayPatternLogic>();
        Pattern p;
        p.bpm = 120;
        p.beat = 44;
        player.SetPattern(p);
        h.audio().clear();
        const double t0 = h.clock().unscaledTime();
        player.Play();
        const double beat = 0.6, length = 16 * beat;
        bool stalled = stall <= 0;
        while (h.clock().unscaledTime() < t0 + length) {
            if (!stalled && h.clock().unscaledTime() >= t0 + 1.03) {
                h.step(stall);
                stalled = true;
            } else {
                h.step(1.0f / float(fps));
            }
        }
        player.Stop();
        std::vector<std::pair<double, std::string>> due;
        for (int k = 0; k < 16; ++k)
            due.push_back({t0 + beat * k, k % 4 == 0 ? "Audios/ClickAccent" : "Audios/Click"});
        r = fitAll(h, due, t0 + length + 0.5);
    }
    engine::resetStatics();
    return r;
}

// The first packaged song at `tempo` percent, its bass only (the tune's voice off, no clicks):
// each bass note must start at gameStart + (2.24 + s / rate) / tempo.
Result slowedBass(int tempo) {
    engine::Log::setEcho(false);
    engine::resetStatics();
    Result r;
    {
        engine::HeadlessEngine h(assets());
        h.screens().registerScreen("Guitar", screens::buildGuitarScreen);
        h.load("Guitar");
        h.step();
        Controller::MelodyVoice::setEnabled(false);
        Practice::PracticeSettingsDao::Get().songTempo = tempo;
        auto* game = h.screens().find("NoteField")->getComponent<Controller::CrdGameController>();
        auto* list =
            h.screens().find("SongListLogic")->getComponent<Controller::SongListController>();
        if (list == nullptr || list->songs.empty())
            return {INFINITY, INFINITY, 0};
        h.audio().clear();
        const double start = h.clock().unscaledTime();
        game->loadGame(list->songs.front());
        const auto bass = game->bassEvents;
        const auto end = game->endTimeInSample;
        const int rate = game->SampleRate;
        for (int i = 0; i < 60 * 120 && game->isGameStart; ++i)
            h.step();
        std::vector<std::pair<double, std::string>> due;
        const double speed = tempo / 100.0;
        for (const auto& e : bass)
            if (e.startSample < end)
                due.push_back({start + (2.24 + double(e.startSample) / rate) / speed,
                               "Audios/Acoustic/" + std::to_string(e.payload - 37)});
        r = fitAll(h, due, h.clock().unscaledTime() + 1);
    }
    engine::resetStatics();
    return r;
}

void report(benchmark::State& state, const Result& r) {
    state.counters["max_error_ms"] = r.maxMs;
    state.counters["mean_error_ms"] = r.meanMs;
    state.counters["starts"] = r.count;
    state.counters["goal_ms"] = 1;
    if (!(r.maxMs <= 1))
        state.SkipWithError("a start is more than 1 ms off its due time");
}

void BM_MetronomeClicks(benchmark::State& state) {
    Result r;
    for (auto _ : state)
        r = clicks(int(state.range(0)), float(state.range(1)) / 1000);
    report(state, r);
}

void BM_SlowedSongBass(benchmark::State& state) {
    Result r;
    for (auto _ : state)
        r = slowedBass(int(state.range(0)));
    report(state, r);
}

}  // namespace

// {frames per second, one stall of this many ms (0 = none)}
BENCHMARK(BM_MetronomeClicks)
    ->Args({60, 0})
    ->Args({30, 0})
    ->Args({60, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// {tempo, percent}
BENCHMARK(BM_SlowedSongBass)->Arg(70)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
