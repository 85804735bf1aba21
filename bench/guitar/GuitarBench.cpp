// Costs of the "Guitar" screen's sound path on the real clips: making voices (cold: nothing
// decoded), decoding a clip, a frame with six strings animating (drawn and presented), and a
// touch reaching its voice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/GuitarScreen.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/ClipData.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"

namespace {

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// An engine on the SDL audio backend (dummy audio driver) with a temporary data folder.
struct SdlRig {
    std::filesystem::path data;
    engine::sdl::SdlAudio* audio = nullptr;
    std::unique_ptr<engine::Engine> engine;
    SdlRig() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::setEcho(false);
        engine::resetStatics();
        char tmpl[] = "/tmp/six_guitar_bench_XXXXXX";
        data = mkdtemp(tmpl);
        auto sound = std::make_unique<engine::sdl::SdlAudio>();
        audio = sound.get();
        engine = std::make_unique<engine::Engine>(std::move(sound),
                                                  std::make_unique<engine::HeadlessDevice>(data),
                                                  engine::Resources(assets()));
        engine->screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine->screens().registerScreen("Blank", [](engine::Element&) {});
        engine->screens().loadNow("Blank");
        engine->tick(1.0f / 60);
    }
    ~SdlRig() {
        engine.reset();
        engine::resetStatics();
        std::filesystem::remove_all(data);
    }
    // Empties the bank, the clip cache and the decoded samples (freed with their voices), so
    // the next voices are made and decoded from the files.
    void coldBank() {
        Logic::ResourceManager::ClearAll();
        engine->tick(1.0f / 60);
        engine->resources().clearCache();
        audio->waitForDecoding();
        if (audio->decodedBytes() != 0)
            std::abort();  // not cold: the figure would lie
    }
};

// Makes voices from cold (every clip read and decoded anew) and reports both what the main
// thread pays (main_thread_us, the frame's cost) and the time until every clip is decoded
// (the benchmark's time).
template <class Make>
void coldVoices(benchmark::State& state, SdlRig& rig, Make make) {
    double mainThread = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.coldBank();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        make();
        mainThread +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count();
        rig.audio->waitForDecoding();
    }
    state.counters["voices"] = double(Logic::ResourceManager::_audioSources.size());
    state.counters["main_thread_us"] = mainThread / double(state.iterations());
    state.counters["decoded_MB"] = double(rig.audio->decodedBytes()) / (1024.0 * 1024.0);
    state.SetLabel("goal: main thread well under a 16.7 ms frame");
}

// The "Guitar" screen's voices: the bar's chords, mute tones and open strings, from the files.
void BM_GuitarScreenVoices(benchmark::State& state) {
    SdlRig rig;
    Dao::UserChordDao::GetChordsFromFile();  // the bar file exists, as after a first start
    coldVoices(state, rig, [] { Logic::ResourceManager::InitAudioSource(); });
}
BENCHMARK(BM_GuitarScreenVoices)->Unit(benchmark::kMicrosecond);

// The solo screen's 40 voices (tones 3..42).
void BM_SoloVoices(benchmark::State& state) {
    SdlRig rig;
    coldVoices(state, rig, [] { Logic::ResourceManager::addAllAudio(); });
}
BENCHMARK(BM_SoloVoices)->Unit(benchmark::kMicrosecond);

// Decoding one OGG clip, as the audio backend's worker does before its first play.
void BM_ClipLoadDecode(benchmark::State& state) {
    auto clip = engine::Clip::load(assets() / "Audios/Acoustic/27.ogg", "Audios/Acoustic/27");
    for (auto _ : state) {
        auto data = engine::decodeClip(clip->file, 44100);
        benchmark::DoNotOptimize(data);
    }
    state.counters["clip_s"] = clip->length;
    state.SetLabel("off the main thread");
}
BENCHMARK(BM_ClipLoadDecode)->Unit(benchmark::kMillisecond);

// One frame of the loaded screen while all six strings run their strike animation: the tick,
// then drawing and presenting into a 1920 x 1080 window (dummy video driver, software
// renderer), as the window loop does.
void BM_FrameSixStringsAnimating(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    engine::sdl::SdlApp window(engine::sdl::SdlAppOptions::sized("bench", 1920, 1080));
    SdlRig rig;
    rig.engine->screens().loadNow("Guitar");
    for (int i = 0; i < 120; ++i)
        window.frame(*rig.engine, 1.0f / 60);
    std::vector<Controller::GuitarStringController*> strings;
    for (int n = 1; n <= 6; ++n)
        strings.push_back(rig.engine->screens()
                              .find("String_" + std::to_string(n))
                              ->getComponent<Controller::GuitarStringController>());
    long frame = 0;
    for (auto _ : state) {
        if (frame++ % 6 == 0) {  // keep every string inside its 0.2 s strike
            state.PauseTiming();
            for (auto* s : strings)
                s->playStrAni(), s->playShadowAni();
            state.ResumeTiming();
        }
        window.frame(*rig.engine, 1.0f / 60);
    }
    state.counters["tweens"] = rig.engine->tweens().count();
    state.SetLabel("goal: under 16.7 ms (one frame at 60 fps)");
}
BENCHMARK(BM_FrameSixStringsAnimating)->Unit(benchmark::kMicrosecond);

// A finger touching a string: pointer routing, the touch entry and the mixer's start of the
// voice (clip already decoded, as after its first strike). The loop's wait for the event and
// the device's buffers are BM_TouchToSound's (touch_latency_bench).
void BM_PointerToVoiceStart(benchmark::State& state) {
    SdlRig rig;
    rig.engine->screens().loadNow("Guitar");
    rig.engine->tick(1.0f / 60);
    rig.engine->tick(1.0f / 60);
    const engine::Vec2 p =
        engine::HeadlessEngine::centerOf(*rig.engine->screens().find("String_3"));
    auto& input = rig.engine->input();
    input.pointerDown(0, p);  // first strike decodes the clip
    input.pointerUp(0, p);
    for (auto _ : state) {
        input.pointerDown(0, p);
        state.PauseTiming();
        input.pointerUp(0, p);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PointerToVoiceStart)->Unit(benchmark::kMicrosecond);

}  // namespace
