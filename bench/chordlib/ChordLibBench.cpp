// Costs of the "ChordLib" screen on the real table, clips and pictures: its start, a change of
// root or of chord name from the tap to the drawn grid, and a touch on a diagram. Every frame is
// also drawn with the software renderer. The audio backend counts the clips it is handed for the
// first time (each one is decoded then, whichever way the backend decodes), so a measured frame
// must add none.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/GuitarScreen.h"
#include "chordlib/ChordGrid.h"
#include "chordlib/ChordLibScreen.h"
#include "chordlib/CrdLibController.h"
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
#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/ElementRenderer.h"
#include "platform/sdl/SdlAudio.h"

namespace {

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// The SDL mixer, counting every clip it meets for the first time (the moment it decodes it).
class DecodeCounter : public engine::AudioBackend {
  public:
    int createVoice() override { return sdl_.createVoice(); }
    void destroyVoice(int voice) override { sdl_.destroyVoice(voice); }
    void play(int voice, const engine::Clip& clip, float volume) override {
        meet(clip);
        sdl_.play(voice, clip, volume);
    }
    void playAt(int voice, const engine::Clip& clip, float volume, double due) override {
        meet(clip);
        sdl_.playAt(voice, clip, volume, due);
    }
    void stop(int voice) override { sdl_.stop(voice); }
    bool isPlaying(int voice) const override { return sdl_.isPlaying(voice); }
    void setVolume(int voice, float volume) override { sdl_.setVolume(voice, volume); }
    void preload(const engine::Clip& clip) override {
        meet(clip);
        sdl_.preload(clip);
    }
    long decoded = 0;                 // clips met for the first time
    void forget() { seen_.clear(); }  // after the mixer's clips were freed
    engine::sdl::SdlAudio& sdl() { return sdl_; }

  private:
    void meet(const engine::Clip& clip) {
        if (seen_.insert(clip.file.string()).second)
            ++decoded;
    }
    engine::sdl::SdlAudio sdl_;
    std::set<std::string> seen_;
};

// An engine on the counting SDL mixer (dummy driver), a software renderer for drawing, and a
// temporary data folder; the user comes from the "Guitar" screen, as in the app.
struct Rig {
    std::filesystem::path data;
    DecodeCounter* audio = nullptr;
    std::unique_ptr<engine::Engine> engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::sdl::ElementRenderer> drawer;

    Rig() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Log::setEcho(false);
        engine::resetStatics();
        char tmpl[] = "/tmp/six_chordlib_bench_XXXXXX";
        data = mkdtemp(tmpl);
        auto counter = std::make_unique<DecodeCounter>();
        audio = counter.get();
        engine = std::make_unique<engine::Engine>(std::move(counter),
                                                  std::make_unique<engine::HeadlessDevice>(data),
                                                  engine::Resources(assets()));
        auto& screens = engine->screens();
        screens.registerScreen("ChordLib", screens::buildChordLibScreen);
        screens.registerScreen("Guitar", screens::buildGuitarScreen);
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        drawer = std::make_unique<engine::sdl::ElementRenderer>(renderer);
        // As in the window: new picture sizes are rasterised on a worker, never in a frame.
        drawer->pictures().setBackground(true);
        UserPortrait p;
        p.isTermAccept = true;
        Dao::UserPortraitDao::WritePortraitFile(p);
        open("Guitar");
    }
    ~Rig() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        engine.reset();
        engine::resetStatics();
        std::filesystem::remove_all(data);
    }
    void frame() {
        engine->tick(1.0f / 60);
        draw();
    }
    void draw() {
        drawer->pictures().collect();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        drawer->render(engine->screens(), engine::sdl::CanvasViewport(1920, 1080));
        SDL_RenderPresent(renderer);
        drawer->endFrame();
    }
    // Loads a screen and runs the frames on which it is built, started and laid out.
    void open(const std::string& screen) {
        engine->screens().loadNow(screen);
        for (int i = 0; i < 3; ++i)
            frame();
    }
    void tap(const std::string& name) {  // pointer down and up on the element's centre
        engine::Element* e = engine->screens().find(name);
        if (e == nullptr) {
            std::fprintf(stderr, "no element %s\n", name.c_str());
            std::abort();
        }
        const engine::Vec2 p = engine::HeadlessEngine::centerOf(*e);
        engine->input().pointerDown(0, p);
        engine->input().pointerUp(0, p);
    }
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Per iteration: the tap named by `target(i)` and the frame it runs on, then the drawing of
// that frame. Reports the mean and slowest of both parts and the clips first met meanwhile.
template <class Target>
void measureFrames(benchmark::State& state, Rig& rig, Target target) {
    const long before = rig.audio->decoded;
    double worstFrame = 0, worstDraw = 0, frameSum = 0, drawSum = 0;
    long n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        rig.tap(target(n++));
        rig.engine->tick(1.0f / 60);
        const double frame = msSince(t0);
        t0 = std::chrono::steady_clock::now();
        rig.draw();
        const double draw = msSince(t0);
        frameSum += frame;
        drawSum += draw;
        worstFrame = std::max(worstFrame, frame);
        worstDraw = std::max(worstDraw, draw);
    }
    state.counters["tap_frame_ms"] = frameSum / double(n);
    state.counters["tap_frame_worst_ms"] = worstFrame;
    state.counters["draw_ms"] = drawSum / double(n);
    state.counters["draw_worst_ms"] = worstDraw;
    state.counters["clips_decoded"] = double(rig.audio->decoded - before);
}

// Entering the library from "Guitar", cold: the chord table closed (its tones read again), the
// resource cache cleared, the voices those of "Guitar". The figure is the longest single frame
// (tick and drawing) from the switch until the screen has settled, not a sum of frames.
void BM_ChordLibStartFromGuitar(benchmark::State& state) {
    Rig rig;
    long decoded = 0;
    double worst = 0, worstTick = 0, worstDraw = 0;
    for (auto _ : state) {
        rig.open("Guitar");
        Logic::ResourceManager::ClearAll();
        rig.frame();
        rig.engine->resources().clearCache();
        rig.open("Guitar");  // the bank as a user has it on "Guitar"
        Dao::ChordDao::Reset();
        const long before = rig.audio->decoded;
        rig.audio->forget();
        rig.engine->screens().loadNow("ChordLib");
        double longest = 0;
        for (int i = 0; i < 10; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            rig.engine->tick(1.0f / 60);
            const double tick = msSince(t0);
            t0 = std::chrono::steady_clock::now();
            rig.draw();
            const double draw = msSince(t0);
            longest = std::max(longest, tick + draw);
            worstTick = std::max(worstTick, tick);
            worstDraw = std::max(worstDraw, draw);
        }
        state.SetIterationTime(longest / 1000);
        worst = std::max(worst, longest);
        decoded += rig.audio->decoded - before;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_tick_ms"] = worstTick;
    state.counters["worst_draw_ms"] = worstDraw;
    state.counters["voices"] = double(Logic::ResourceManager::_audioSources.size());
    state.counters["clips_met_per_start"] =
        benchmark::Counter(double(decoded), benchmark::Counter::kAvgIterations);
    state.SetLabel("goal: no frame over 16.7 ms");
}
BENCHMARK(BM_ChordLibStartFromGuitar)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A tap on a root (E and C in turn) to the rebuilt lists and grid drawn.
void BM_RootChangeTapToDrawn(benchmark::State& state) {
    Rig rig;
    rig.open("ChordLib");
    measureFrames(state, rig, [](long i) { return i % 2 ? "Root_C" : "Root_E"; });
}
BENCHMARK(BM_RootChangeTapToDrawn)->Unit(benchmark::kMillisecond);

// A tap on a name with the largest grid (Em7, six shapes) and back on E's first name.
void BM_NameChangeLargestGridTapToDrawn(benchmark::State& state) {
    Rig rig;
    rig.open("ChordLib");
    rig.tap("Root_E");
    rig.frame();
    const size_t largest = 6;
    measureFrames(state, rig, [](long i) { return i % 2 ? "Mode_E" : "Mode_Em7"; });
    rig.tap("Mode_Em7");
    rig.frame();
    state.counters["shapes"] = double(Controller::ChordGrid::Instance()->chordsInGrid.size());
    if (Controller::ChordGrid::Instance()->chordsInGrid.size() != largest)
        state.SkipWithError("Em7 no longer has the largest grid");
}
BENCHMARK(BM_NameChangeLargestGridTapToDrawn)->Unit(benchmark::kMillisecond);

// A touch on a diagram of the Em7 grid: its button shows, its voices are asked for, its chord
// starts; then the frame is drawn.
void BM_DiagramTouchToDrawn(benchmark::State& state) {
    Rig rig;
    rig.open("ChordLib");
    rig.tap("Root_E");
    rig.frame();
    rig.tap("Mode_Em7");
    rig.frame();
    measureFrames(state, rig, [](long i) { return "CrdOutline_" + std::to_string(i % 6); });
}
BENCHMARK(BM_DiagramTouchToDrawn)->Unit(benchmark::kMillisecond);

// The walk over the table that finds every tone its chords sound (on the first start of a run).
void BM_TableTones(benchmark::State& state) {
    Rig rig;
    size_t tones = 0;
    for (auto _ : state) {
        // A new generation of the table, opened outside the timing, so the walk runs again.
        state.PauseTiming();
        Dao::ChordDao::Reset();
        Dao::ChordDao::GetChordById(1);
        state.ResumeTiming();
        tones = Controller::CrdLibController::tableTones().size();
    }
    state.counters["tones"] = double(tones);
}
BENCHMARK(BM_TableTones)->Unit(benchmark::kMillisecond);

}  // namespace
