// Costs of the guitar library: a frame while the view is dragged (six pictures restyled), and a
// change of instrument up to a playable "Guitar" screen with the new clips decoded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "WindowPicture.h"
#include "app/GuitarScreen.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "guitarlib/GtLibStyleContoller.h"
#include "guitarlib/GuitarLibScreen.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlAudio.h"
#include "review/ReviewStrategyManager.h"

namespace {

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// An engine on the SDL mixer (dummy audio driver) with a temporary data folder, and the
// window's picture.
struct SdlRig {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> engine;
    engine::sdl::SdlAudio* audio = nullptr;
    WindowPicture picture;
    SdlRig() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);

        engine::Log::setEcho(false);
        engine::resetStatics();
        char tmpl[] = "/tmp/six_guitarlib_bench_XXXXXX";
        data = mkdtemp(tmpl);
        auto sound = std::make_unique<engine::sdl::SdlAudio>();
        audio = sound.get();
        engine = std::make_unique<engine::Engine>(std::move(sound),
                                                  std::make_unique<engine::HeadlessDevice>(data),
                                                  engine::Resources(assets()));
        engine->setServices(std::make_unique<engine::RecordingStoreReview>(),
                            std::make_unique<engine::VirtualWallClock>());
        engine->screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine->screens().registerScreen("GuitarLib", screens::buildGuitarLibScreen);
        load("GuitarLib");
    }
    ~SdlRig() {
        engine.reset();
        engine::resetStatics();
        std::filesystem::remove_all(data);
    }
    float draw() { return picture.draw(engine->screens()); }
    void load(const char* screen) {
        engine->screens().loadNow(screen);
        engine->tick(1.0f / 60);
        engine->tick(1.0f / 60);
    }
};

// One frame of the library while the view moves under a finger: every picture is restyled and
// the frame is drawn (software renderer, 1920 x 1080).
void BM_LibraryFrameWhileDragging(benchmark::State& state) {
    SdlRig rig;
    auto* c = rig.engine->screens().findComponent<Controller::GtLibStyleContoller>();
    rig.draw();
    float p = 0, drawn = 0;
    long frames = 0;
    for (auto _ : state) {
        p = p >= 1 ? 0 : p + 0.01f;
        c->GtLibRect->setHorizontalNormalizedPosition(p);
        rig.engine->tick(1.0f / 60);
        drawn += rig.draw();
        ++frames;
    }
    state.counters["pictures"] = Controller::kGuitarPages;
    state.counters["drawn_fraction"] = drawn / float(frames);
    state.SetLabel("goal: under 16.7 ms");
}
BENCHMARK(BM_LibraryFrameWhileDragging)->Unit(benchmark::kMicrosecond);

// Choosing another instrument: the bank emptied, then the "Guitar" screen built with the new
// instrument's voices, until their clips are decoded (the first frame a strum sounds).
void BM_ChangeInstrumentToPlayableGuitar(benchmark::State& state) {
    SdlRig rig;
    const Guitar instruments[2] = {{"Electric", "Images/SkinElectric"},
                                   {"Acoustic", "Images/SkinAcoustic"}};
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.load("GuitarLib");
        rig.engine->resources().clearCache();
        auto* c = rig.engine->screens().findComponent<Controller::GtLibStyleContoller>();
        c->nowGuitar = instruments[k++ % 2];
        state.ResumeTiming();
        c->chooseGuitar();
        rig.engine->tick(1.0f / 60);   // the switch
        rig.engine->tick(1.0f / 60);   // the Guitar start makes the voices
        rig.audio->waitForDecoding();  // playable once the new clips are decoded
    }
    state.counters["voices"] = double(Logic::ResourceManager::_audioSources.size());
}
BENCHMARK(BM_ChangeInstrumentToPlayableGuitar)->Unit(benchmark::kMillisecond);

}  // namespace
