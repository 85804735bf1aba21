// Costs of the "Guitar" screen's sound path on the real clips: making voices, decoding a clip,
// a frame with six strings animating, and a touch reaching its voice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/screens/GuitarScreen.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlAudio.h"

namespace {

std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

void resetStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::ChordDao::Reset();
    Dao::UserPortraitDao::portrait.reset();
    Logic::ResourceManager::ResetForTests();
    Logic::ChordCollectionLogic::ResetForTests();
    ObjectPool::ChordCollectionPool::Instance().chordCollections.clear();
    ObjectPool::ChordCollectionPool::Instance().chordItemCollections.clear();
    ObjectPool::GuitarStringPool::Instance().guitarStringDic.clear();
}

// An engine on the SDL mixer (dummy audio driver) with a temporary data folder.
struct SdlRig {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> engine;
    SdlRig() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::setEcho(false);
        resetStatics();
        char tmpl[] = "/tmp/six_guitar_bench_XXXXXX";
        data = mkdtemp(tmpl);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::sdl::SdlAudio>(),
                                                  std::make_unique<engine::HeadlessDevice>(data),
                                                  engine::Resources(assets()));
        engine->screens().registerScreen("Guitar", buildGuitarScreen);
        engine->screens().registerScreen("Blank", [](engine::Element&) {});
        engine->screens().loadNow("Blank");
        engine->tick(1.0f / 60);
    }
    ~SdlRig() {
        engine.reset();
        resetStatics();
        std::filesystem::remove_all(data);
    }
    // Empties the bank and the clip cache so the next voices are made from the files.
    void coldBank() {
        Logic::ResourceManager::ClearAll();
        engine->tick(1.0f / 60);
        engine->resources().clearCache();
    }
};

// The "Guitar" screen's voices: the bar's chords, mute tones and open strings, from the files.
void BM_GuitarScreenVoices(benchmark::State& state) {
    SdlRig rig;
    Dao::UserChordDao::GetChordsFromFile();  // the bar file exists, as after a first start
    for (auto _ : state) {
        state.PauseTiming();
        rig.coldBank();
        state.ResumeTiming();
        Logic::ResourceManager::InitAudioSource();
    }
    state.counters["voices"] = double(Logic::ResourceManager::_audioSources.size());
}
BENCHMARK(BM_GuitarScreenVoices)->Unit(benchmark::kMicrosecond);

// The solo screen's 40 voices (tones 3..42).
void BM_SoloVoices(benchmark::State& state) {
    SdlRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.coldBank();
        state.ResumeTiming();
        Logic::ResourceManager::addAllAudio();
    }
    state.counters["voices"] = double(Logic::ResourceManager::_audioSources.size());
}
BENCHMARK(BM_SoloVoices)->Unit(benchmark::kMicrosecond);

// Loading and decoding one OGG clip: the mixer decodes a clip the first time it plays it.
void BM_ClipLoadDecode(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto clip = engine::Clip::load(assets() / "Audios/Acoustic/27.ogg", "Audios/Acoustic/27");
    for (auto _ : state) {
        state.PauseTiming();
        auto audio = std::make_unique<engine::sdl::SdlAudio>();
        const int voice = audio->createVoice();
        state.ResumeTiming();
        audio->play(voice, *clip, 1);
        state.PauseTiming();
        audio.reset();
        state.ResumeTiming();
    }
    state.counters["clip_s"] = clip->length;
}
BENCHMARK(BM_ClipLoadDecode)->Unit(benchmark::kMillisecond);

// One frame of the loaded screen while all six strings run their strike animation.
void BM_FrameSixStringsAnimating(benchmark::State& state) {
    SdlRig rig;
    rig.engine->screens().loadNow("Guitar");
    rig.engine->tick(1.0f / 60);
    rig.engine->tick(1.0f / 60);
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
        rig.engine->tick(1.0f / 60);
    }
    state.counters["tweens"] = rig.engine->tweens().count();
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

}  // namespace
