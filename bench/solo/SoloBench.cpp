// The "Solo" screen on the SDL audio backend (dummy driver) and the real clips: its start with
// every voice made from a cold clip cache (main thread, then the worker's decoding), and the
// frame of a touch on a note once the screen is shown.
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "WindowPicture.h"
#include "foundation/Util.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlAudio.h"
#include "solo/ScaleModeController.h"
#include "solo/SoloNoteObj.h"
#include "solo/SoloScreen.h"

namespace {

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// A new engine on a new SDL mixer, so no clip is decoded before the screen starts.
struct Rig {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> engine;
    engine::sdl::SdlAudio* audio = nullptr;
    Rig() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::setEcho(false);
        engine::resetStatics();
        char tmpl[] = "/tmp/six_solo_bench_XXXXXX";
        data = mkdtemp(tmpl);
        auto backend = std::make_unique<engine::sdl::SdlAudio>();
        audio = backend.get();
        engine = std::make_unique<engine::Engine>(std::move(backend),
                                                  std::make_unique<engine::HeadlessDevice>(data),
                                                  engine::Resources(assets()));
        engine->screens().registerScreen("Solo", screens::buildSoloScreen);
        engine->screens().registerScreen("Blank", [](engine::Element&) {});
        screens::registerSoloTemplates(engine->resources());
        engine->screens().loadNow("Blank");
        engine->tick(1.0f / 60);
    }
    ~Rig() {
        engine.reset();
        engine::resetStatics();
        std::filesystem::remove_all(data);
    }
};

// Loading "Solo" and running the frame on which it starts: 78 notes, 40 voices, both lists.
// The time is the main thread's; decode_ms is how long the worker then needs for the 40 clips.
void BM_SoloScreenStart(benchmark::State& state) {
    double decodeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>();
        state.ResumeTiming();
        // The screen swaps in at the end of one frame and starts on the next.
        rig->engine->screens().loadNow("Solo");
        rig->engine->tick(1.0f / 60);
        rig->engine->tick(1.0f / 60);
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        rig->audio->waitForDecoding();
        decodeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        state.counters["voices"] = double(Logic::ResourceManager::_audioSources.size());
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["decode_ms"] = decodeMs / double(state.iterations());
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_SoloScreenStart)->Unit(benchmark::kMillisecond)->Iterations(20);

// The frame of a touch on a note the screen has not played before, drawn, once the worker has
// decoded the screen's clips (well before a finger gets there); decoded_on_touch counts bytes
// decoded during the touch frames, which must stay 0.
void BM_SoloTouchFrame(benchmark::State& state) {
    Rig rig;
    rig.engine->screens().loadNow("Solo");
    rig.engine->tick(1.0f / 60);
    rig.engine->tick(1.0f / 60);
    rig.audio->waitForDecoding();
    // The frame is drawn as the window draws it (software renderer, what changed).
    WindowPicture picture;
    for (int f = 0; f < 30; ++f) {
        rig.engine->tick(1.0f / 60);
        picture.draw(rig.engine->screens());
    }
    picture.drawer->pictures().waitIdle();
    const size_t decoded = rig.audio->decodedBytes();
    float drawn = 0;
    auto& strings = Controller::ScaleModeController::Instance()->strings;
    int i = 0;
    for (auto _ : state) {
        Controller::SoloNoteObj& n = *strings[size_t(i / 9 % 6)].noteObjs[size_t(i % 9)];
        ++i;
        const engine::Vec2 at = engine::HeadlessEngine::centerOf(n.element());
        rig.engine->input().pointerDown(0, at);
        rig.engine->input().pointerUp(0, at);
        rig.engine->tick(1.0f / 60);
        drawn += picture.draw(rig.engine->screens());
    }
    state.counters["drawn_fraction"] = drawn / float(state.iterations());
    state.counters["decoded_on_touch"] = double(rig.audio->decodedBytes() - decoded);
    state.counters["goal_ms"] = 16.7;
}
BENCHMARK(BM_SoloTouchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
