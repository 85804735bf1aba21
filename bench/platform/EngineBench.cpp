// What the engine costs a player on the "Guitar" screen, measured on the app's own frame (the
// window loop's tick, fingerprint, drawing with the software renderer into a 1920 x 1080 window
// of SDL's dummy video driver, and present), with the real assets. Each figure names its goal.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/GuitarScreen.h"
#include "app/OfflineMix.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// Every chord of the table, for a full chord bar.
std::vector<Chord> allChords() {
    std::vector<Chord> out;
    for (const std::string& root : Dao::ChordDao::GetChordRootNames())
        for (const std::string& mode : Dao::ChordDao::GetModesByRootName(root))
            for (const Chord& c : Dao::ChordDao::GetChordsByRootAndMode(root, mode))
                out.push_back(c);
    return out;
}

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Runs f in a child process and returns the double it reports (peak memory stays its own).
template <class F>
double inChild(F f) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        const double v = f();
        (void)!write(pipeFd[1], &v, sizeof v);
        _exit(0);
    }
    close(pipeFd[1]);
    double v = -1;
    if (read(pipeFd[0], &v, sizeof v) != sizeof v)
        v = -1;
    close(pipeFd[0]);
    waitpid(pid, nullptr, 0);
    return v;
}

// The app's window (dummy video driver, software renderer) and engine, with a temporary data
// folder whose chord bar holds `chords` chords (0: the default six).
struct WindowRig {
    fs::path data;
    std::unique_ptr<engine::sdl::SdlApp> app;
    engine::sdl::SdlAudio* audio = nullptr;
    std::unique_ptr<engine::Engine> engine;

    explicit WindowRig(size_t chords = 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        engine::Log::setEcho(false);
        engine::resetStatics();
        char tmpl[] = "/tmp/six_engine_bench_XXXXXX";
        data = mkdtemp(tmpl);
        // A returning player: past the terms and the intro, no pulsing song button.
        std::ofstream(data / "userPortrait.json")
            << R"({"first_Open":false,"isBeginner":false,"isTermAccept":true})";
        app = std::make_unique<engine::sdl::SdlApp>(
            engine::sdl::SdlAppOptions::sized("bench", 1920, 1080));
        auto sound = std::make_unique<engine::sdl::SdlAudio>();
        audio = sound.get();
        engine = std::make_unique<engine::Engine>(std::move(sound), app->makeDevice(data),
                                                  engine::Resources(assets()));
        engine->screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine->screens().registerScreen("Blank", [](engine::Element&) {});
        engine->screens().loadNow("Blank");
        frame();
        if (chords > 0) {
            std::vector<Chord> bar = allChords();
            while (bar.size() < chords)
                bar.insert(bar.end(), bar.begin(), bar.end());
            bar.resize(chords);
            Dao::UserChordDao::WriteChordsFile(bar);
        }
    }
    ~WindowRig() {
        engine.reset();
        app.reset();
        engine::resetStatics();
        fs::remove_all(data);
    }
    // One frame of the window loop; returns its wall time, s.
    double frame() {
        const auto t0 = Clock::now();
        app->frame(*engine, 1.0f / 60);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    // Enters "Guitar" and lets it settle (voices decoded, pictures made, intro over).
    void settleOnGuitar() {
        engine->screens().loadNow("Guitar");
        for (int i = 0; i < 240; ++i)
            frame();
        audio->waitForDecoding();
        for (int i = 0; i < 60; ++i)
            frame();
    }
    engine::Vec2 stringCentre(int n) {
        return engine::HeadlessEngine::centerOf(
            *engine->screens().find("String_" + std::to_string(n)));
    }
    // Points just beyond string 6 and string 1 on the strings' vertical through x.
    std::pair<engine::Vec2, engine::Vec2> strumEnds() {
        const engine::Vec2 top = stringCentre(6), bottom = stringCentre(1);
        const float pad = std::abs(top.y - bottom.y) / 10;
        const float x = (top.x + bottom.x) / 2;
        return {{x, std::max(top.y, bottom.y) + pad}, {x, std::min(top.y, bottom.y) - pad}};
    }
};

// An idle frame: nothing moves, so the loop ticks and fingerprints but does not draw.
void BM_GuitarFrameIdle(benchmark::State& state) {
    WindowRig rig(size_t(state.range(0)));
    rig.settleOnGuitar();
    const long drawnBefore = rig.app->drawnFrames();
    long frames = 0;
    for (auto _ : state) {
        rig.frame();
        ++frames;
    }
    state.counters["drawn_per_frame"] = double(rig.app->drawnFrames() - drawnBefore) / frames;
    state.SetLabel("goal: nothing drawn while idle (drawn_per_frame 0)");
}
BENCHMARK(BM_GuitarFrameIdle)->Arg(6)->Arg(1656)->Unit(benchmark::kMicrosecond);

// A frame during a strum: one move across all six strings per frame, strike animations running,
// the whole window drawn and presented.
void BM_GuitarFrameStrum(benchmark::State& state) {
    WindowRig rig(size_t(state.range(0)));
    rig.settleOnGuitar();
    const auto [up, down] = rig.strumEnds();
    auto& input = rig.engine->input();
    input.pointerDown(0, up);
    bool atTop = true;
    for (auto _ : state) {
        input.pointerMove(0, atTop ? down : up);
        atTop = !atTop;
        rig.frame();
    }
    input.pointerUp(0, atTop ? up : down);
    state.SetLabel("goal: under 16.7 ms (one frame at 60 fps), the same with a full bar");
}
BENCHMARK(BM_GuitarFrameStrum)->Arg(6)->Arg(1656)->Unit(benchmark::kMillisecond);

// One move event across all six strings with the chord bar holding range(0) chords (0 = the six
// defaults). Each move comes after a whole window frame (tick, draw, present), as in play, so
// the caches are as cold as they are then and checking the targets after a frame is paid
// wherever it falls.
void BM_MoveAcrossSixStrings(benchmark::State& state) {
    WindowRig rig(size_t(state.range(0)));
    rig.settleOnGuitar();
    const auto [up, down] = rig.strumEnds();
    auto& input = rig.engine->input();
    input.pointerDown(0, up);
    bool atTop = true;
    for (auto _ : state) {
        input.pointerMove(0, atTop ? down : up);
        atTop = !atTop;
        state.PauseTiming();
        rig.frame();
        state.ResumeTiming();
    }
    input.pointerUp(0, atTop ? up : down);
    state.counters["targets"] = double(input.targetCount());
    state.counters["index_builds"] = double(input.indexBuilds());
    state.SetLabel(state.range(0) > 6 ? "goal: under 50 us, and within 2x of 6 chords"
                                      : "goal: the base for 2x");
}
BENCHMARK(BM_MoveAcrossSixStrings)
    ->Arg(6)
    ->Arg(1656)
    ->Iterations(400)  // each comes with a whole untimed frame
    ->Unit(benchmark::kMicrosecond);

// The same move within one frame (targets already found): the crossing search alone.
void BM_MoveAcrossSixStringsSameFrame(benchmark::State& state) {
    WindowRig rig(size_t(state.range(0)));
    rig.settleOnGuitar();
    const auto [up, down] = rig.strumEnds();
    auto& input = rig.engine->input();
    input.pointerDown(0, up);
    bool atTop = true;
    for (auto _ : state) {
        input.pointerMove(0, atTop ? down : up);
        atTop = !atTop;
    }
    input.pointerUp(0, atTop ? up : down);
    state.SetLabel("goal: under 50 us");
}
BENCHMARK(BM_MoveAcrossSixStringsSameFrame)->Arg(6)->Arg(1656)->Unit(benchmark::kMicrosecond);

// Entering "Guitar" with cold caches, as after tapping Continue: the longest frame from the
// switch through 3 s on the screen and a first strum.
void BM_EnterGuitarLongestFrame(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<WindowRig>();
        state.ResumeTiming();
        double longest = 0;
        rig->engine->screens().loadNow("Guitar");
        for (int i = 0; i < 180; ++i)
            longest = std::max(longest, rig->frame());
        const auto [up, down] = rig->strumEnds();
        auto& input = rig->engine->input();
        input.pointerDown(0, up);
        for (int i = 0; i < 10; ++i) {
            input.pointerMove(0, i % 2 == 0 ? down : up);
            longest = std::max(longest, rig->frame());
        }
        input.pointerUp(0, up);
        for (int i = 0; i < 30; ++i)
            longest = std::max(longest, rig->frame());
        state.SetIterationTime(longest);
        worst = std::max(worst, longest);
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000;
    state.SetLabel("goal: no frame over 16.7 ms");
}
BENCHMARK(BM_EnterGuitarLongestFrame)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Peak memory after choosing one instrument, and after choosing all six in turn (each with all
// its tones, as the solo screen makes them), decoded on the audio backend.
void BM_InstrumentsPeakMemory(benchmark::State& state) {
    const char* names[] = {"Acoustic", "Classic", "Electric", "Jazz", "Twelve", "Distortion"};
    const auto run = [&](int count) {
        return inChild([&] {
            WindowRig rig;
            rig.engine->screens().loadNow("Guitar");
            rig.frame();
            for (int i = 0; i < count; ++i) {
                Logic::ResourceManager::ClearAll();
                rig.frame();  // the voices of the previous instrument go
                Dao::UserGuitarDao::SetUserGuitar(Guitar{names[i], ""});
                Logic::ResourceManager::addAllAudio();
                rig.audio->waitForDecoding();
                rig.frame();
            }
            return peakRssMb();
        });
    };
    double one = 0, six = 0;
    for (auto _ : state) {
        one = run(1);
        six = run(6);
    }
    state.counters["one_MB"] = one;
    state.counters["six_MB"] = six;
    state.counters["diff_MB"] = six - one;
    state.SetLabel("goal: six within 20 MB of one (diff_MB <= 20)");
}
BENCHMARK(BM_InstrumentsPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Peak memory of the offline mix of a 10-minute and a 60-minute recorded session: a six-string
// strum every half second on the real clips, written to a WAV.
void BM_OfflineMixPeakMemory(benchmark::State& state) {
    const auto run = [&](double minutes) {
        return inChild([&] {
            engine::Log::setEcho(false);
            char tmpl[] = "/tmp/six_mix_bench_XXXXXX";
            const fs::path dir = mkdtemp(tmpl);
            engine::Resources resources(assets());
            std::vector<engine::AudioEvent> events;
            const int tones[] = {8, 13, 17, 20, 22, 27};
            for (double t = 0; t < minutes * 60; t += 0.5)
                for (int s = 0; s < 6; ++s)
                    events.push_back({t + 0.015 * s, s,
                                      "Audios/Acoustic/" + std::to_string(tones[s]),
                                      engine::AudioEvent::Start, 0.8f});
            std::string error;
            const bool ok =
                app::writeOfflineMix(events, resources, minutes * 60, dir / "mix.wav", error);
            fs::remove_all(dir);
            return ok ? peakRssMb() : -1.0;
        });
    };
    double ten = 0, sixty = 0;
    for (auto _ : state) {
        ten = run(10);
        sixty = run(60);
    }
    state.counters["10min_MB"] = ten;
    state.counters["60min_MB"] = sixty;
    state.counters["diff_MB"] = sixty - ten;
    state.SetLabel("goal: equal within 5 MB (diff_MB <= 5)");
}
BENCHMARK(BM_OfflineMixPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
