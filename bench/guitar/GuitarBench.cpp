// Costs of the "Guitar" screen's sound path on the real clips: making voices (cold: nothing
// decoded), decoding a clip, a frame with six strings animating (drawn and presented), and a
// touch reaching its voice.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <thread>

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
    engine::sdl::SdlApp window(engine::sdl::SdlAppOptions{"bench", 1920, 1080});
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
// voice (clip already decoded, as after its first strike).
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

// The SDL mixer, noting when a start is asked of it and ending the window loop then.
class StartClock : public engine::AudioBackend {
  public:
    int createVoice() override { return sdl_.createVoice(); }
    void destroyVoice(int voice) override { sdl_.destroyVoice(voice); }
    void play(int voice, const engine::Clip& clip, float volume) override {
        started();
        sdl_.play(voice, clip, volume);
    }
    void playAt(int voice, const engine::Clip& clip, float volume, double due) override {
        started();
        sdl_.playAt(voice, clip, volume, due);
    }
    void stop(int voice) override { sdl_.stop(voice); }
    bool isPlaying(int voice) const override { return sdl_.isPlaying(voice); }
    void setVolume(int voice, float volume) override { sdl_.setVolume(voice, volume); }
    void preload(const engine::Clip& clip) override { sdl_.preload(clip); }
    void unload(const engine::Clip& clip) override { sdl_.unload(clip); }
    double outputLatency() const override { return sdl_.outputLatency(); }
    engine::sdl::SdlAudio& sdl() { return sdl_; }
    int wanted = 0;  // starts to note before the loop is ended
    std::vector<std::chrono::steady_clock::time_point> at;

  private:
    void started() {
        if (int(at.size()) >= wanted)
            return;
        at.push_back(std::chrono::steady_clock::now());
        if (int(at.size()) == wanted)
            engine::Engine::current().requestQuit();
    }
    engine::sdl::SdlAudio sdl_;
};

// A finger touching a string in the window, from the moment its event reaches SDL's queue
// (pushed by another thread at a random moment of the loop's sleep, as the system would) until
// the voice's start is asked of the mixer: the loop's wait, the event poll, routing and the
// touch entry. Between touches the loop runs idle and rests. The time is the median touch.
void BM_TouchEventToVoiceStart(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    engine::Log::setEcho(false);
    engine::resetStatics();
    char tmpl[] = "/tmp/six_touch_bench_XXXXXX";
    const std::filesystem::path data = mkdtemp(tmpl);
    {
        engine::sdl::SdlApp window(engine::sdl::SdlAppOptions{"bench", 1920, 1080});
        auto owned = std::make_unique<StartClock>();
        StartClock& clock = *owned;
        engine::Engine engine(std::move(owned), std::make_unique<engine::HeadlessDevice>(data),
                              engine::Resources(assets()));
        engine.screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine.screens().loadNow("Guitar");
        for (int i = 0; i < 120; ++i)
            window.frame(engine, 1.0f / 60);
        clock.sdl().waitForDecoding();
        const engine::Vec2 p = engine::HeadlessEngine::centerOf(*engine.screens().find("String_3"));
        const int x = int(p.x), y = int(1080 - p.y);
        const auto mouse = [&](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        };
        // One touch every 0.7-0.8 s (the loop rests in between), each at a random moment.
        constexpr int kTouches = 12;
        std::vector<std::chrono::steady_clock::time_point> pushed(kTouches);
        clock.wanted = kTouches;
        std::vector<double> waits;
        for (auto _ : state) {
            std::thread finger([&] {
                std::mt19937 random(7);
                for (int k = 0; k < kTouches; ++k) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(700 + random() % 100));
                    pushed[size_t(k)] = std::chrono::steady_clock::now();
                    mouse(SDL_MOUSEBUTTONDOWN);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    mouse(SDL_MOUSEBUTTONUP);
                }
            });
            window.run(engine);
            finger.join();
            for (int k = 0; k < kTouches && k < int(clock.at.size()); ++k)
                waits.push_back(std::chrono::duration<double, std::micro>(clock.at[size_t(k)] -
                                                                          pushed[size_t(k)])
                                    .count());
            std::sort(waits.begin(), waits.end());
            state.SetIterationTime(waits.empty() ? 0 : waits[waits.size() / 2] / 1e6);
        }
        state.counters["touches"] = double(waits.size());
        state.counters["median_us"] = waits[waits.size() / 2];
        state.counters["worst_us"] = waits.back();
    }
    engine::resetStatics();
    std::filesystem::remove_all(data);
    state.SetLabel("the loop's wait included; a 60 fps frame is 16667 us");
}
BENCHMARK(BM_TouchEventToVoiceStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
