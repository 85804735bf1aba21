// Costs of the song game on the packaged catalogue: loading the longest song (check, tracks,
// queues, voices from cold clips) and the busiest frame of the densest song, with and without
// drawing. Without a catalogue a five-minute song of our own stands in (label "synthetic").
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/GuitarScreen.h"
#include "foundation/CatalogueDao.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/EventTrack.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/ElementRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "review/ReviewStrategyManager.h"
#include "songgame/CrdGameController.h"
#include "songgame/NoteSpwaner.h"
#include "songgame/SongCheck.h"

namespace {

// A set SIX_ASSETS_DIR wins over the folder compiled in, even when it is empty, because only null
// is tested.
std::filesystem::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// Writes a five-minute song into the data folder: eighth notes at 120 bpm over strings 1..3
// with a six-string strum on every beat and a bass on every beat.
Song writeSyntheticSong(const std::filesystem::path& data) {
    // The path must keep its trailing slash: file names are appended to it as plain text, giving
    // "Songs/synthetic/strings.mid". The fields must also agree with the Songs.json text the
    // callers write by hand.
    Song s{"synthetic", "Bench", 0, "Songs/synthetic/", 0, 44100};
    const int sr = s.sampleRate;
    std::vector<std::pair<std::int64_t, int>> strings, tone, bass;
    for (int beat = 0; beat < 600; ++beat) {
        // A beat is half a second: at 44100 Hz beat 3 starts at sample 66150, and 600 beats last
        // 300 s.
        const std::int64_t t = std::int64_t(beat) * sr / 2;
        strings.push_back({t, 61});
        // Every tone event sits at sample 0, so only the order ties tones to the strings track:
        // six for the strum, then one for the single note after it.
        for (int x : {3, 10, 15, 20, 23, 27})
            tone.push_back({0, x + 37});
        // Half a beat later: beat 4 starts at 88200, so its single note falls at 99225 on string 1
        // + 4 % 3 = 2, with tone 27 - 4 + 37 = 60.
        strings.push_back({t + sr / 4, 1 + beat % 3});
        tone.push_back({0, 27 - 4 * (beat % 3) + 37});
        bass.push_back({t, 3 + beat % 5 + 37});
    }
    std::filesystem::create_directories(data / s.path);
    for (auto [name, events] : {std::pair{"strings", &strings}, {"tone", &tone}, {"bass", &bass}}) {
        engine::EventTrack track;
        for (auto [at, note] : *events)
            track.events.push_back({at, note});
        engine::MidiWriter::save(data / (s.path + name + ".mid"), {track}, sr);
    }
    return s;
}

// The "Guitar" screen on an engine with the given audio backend and a temporary data folder.
struct Rig {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> engine;
    std::vector<Song> songs;
    bool synthetic = false;

    explicit Rig(std::unique_ptr<engine::AudioBackend> audio) {
        engine::Log::setEcho(false);
        engine::resetStatics();
        char tmpl[] = "/tmp/six_song_bench_XXXXXX";
        data = mkdtemp(tmpl);
        engine = std::make_unique<engine::Engine>(std::move(audio),
                                                  std::make_unique<engine::HeadlessDevice>(data),
                                                  engine::Resources(assets()));
        songs = Dao::SongDao::GetAllSongsFromFile();
        if (songs.empty()) {
            songs = {writeSyntheticSong(data)};
            std::ofstream(data / "Songs.json")
                << R"({"songList":[{"name":"synthetic","genre":"Bench","rank":0,)"
                << R"("path":"Songs/synthetic/","ID":0,"sampleRate":44100}]})";
            synthetic = true;
        }
        engine->screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine->screens().loadNow("Guitar");
        // Two frames are needed: the screen swaps in at the end of the first and starts on the
        // second. Only then is game() ready for use.
        engine->tick(1.0f / 60);
        engine->tick(1.0f / 60);
    }
    ~Rig() {
        // The engine goes first, so that its screen is gone before the statics are reset and the
        // data folder is deleted.
        engine.reset();
        engine::resetStatics();
        std::filesystem::remove_all(data);
    }
    Controller::CrdGameController& game() {
        return *engine->screens().find("NoteField")->getComponent<Controller::CrdGameController>();
    }
    // For songs known to load: the result is dereferenced without a test. Each call loads the
    // tracks again, so keep it out of timed code.
    Logic::SongTracks tracks(const Song& s) {
        return *Logic::loadSongTracks(s, engine->resources(), data);
    }
    // The song whose last note comes latest.
    const Song& longest() {
        const Song* best = &songs.front();
        // Below any real time, so even a song whose only note is at 0 s is taken.
        double end = -1;
        for (const Song& s : songs) {
            const auto t = tracks(s);
            // Compared in seconds, since sample rates may differ: sample 480000 at 48000 Hz and
            // sample 441000 at 44100 Hz both mean 10 s. The strings track must hold at least one
            // event.
            const double e = double(t.strings.events.back().startSample) / s.sampleRate;
            if (e > end)
                end = e, best = &s;
        }
        return *best;
    }
    // Forgets the voices a song added and the clip cache, so the next load makes them anew.
    void forgetSongVoices(const std::set<int>& keep) {
        auto& bank = Logic::ResourceManager::_audioSources;
        auto& elements = Logic::ResourceManager::_audioGameObjects;
        for (auto it = bank.begin(); it != bank.end();)
            it = keep.count(it->first) ? std::next(it) : bank.erase(it);
        // The predicate also does the work: an element that goes is destroyed and dropped from the
        // list in one pass, so the list keeps no pointer to it. Kept tones and elements without
        // the "audio_" prefix stay.
        std::erase_if(elements, [&](engine::Element* e) {
            const int tone = std::atoi(e->name().c_str() + 6);  // "audio_" + tone
            if (keep.count(tone) || e->name().rfind("audio_", 0) != 0)
                return false;
            e->destroy();
            return true;
        });
        engine->tick(1.0f / 60);
        engine->resources().clearCache();
    }
};

// Loading the longest song: the check, its three tracks, the tone queues and every voice it
// needs from cold clips (the screen's own voices kept).
void BM_LoadLongestSong(benchmark::State& state) {
    // Must come before SdlAudio is made, as SDL reads the variable when it opens audio. The last
    // argument 0 leaves a driver chosen by the user in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Rig rig(std::make_unique<engine::sdl::SdlAudio>());
    // Taken after the screen has started and before any song is loaded, so it holds just the
    // screen's own voices.
    std::set<int> keep;
    for (auto& [tone, voice] : Logic::ResourceManager::_audioSources)
        keep.insert(tone);
    const Song song = rig.longest();
    size_t voices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The game stops before its voices are destroyed. On the first pass no song has been
        // loaded yet.
        rig.game().stopGame();
        rig.forgetSongVoices(keep);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.game().loadGame(song));
        state.PauseTiming();
        // Cannot wrap below zero, because forgetSongVoices never erases a kept tone: 50 voices in
        // the bank with 20 kept gives 30 new ones.
        voices = Logic::ResourceManager::_audioSources.size() - keep.size();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(rig.game().goal);
    state.counters["new_voices"] = double(voices);
    state.SetLabel((rig.synthetic ? "synthetic song" : song.name) + "; goal < 30 ms");
}
// With a fixed count the untimed cleanup runs just 20 times; otherwise the library repeats until
// enough timed work has added up.
BENCHMARK(BM_LoadLongestSong)->Unit(benchmark::kMillisecond)->Iterations(20);

// Runs the densest song to its busiest moment and times the next frame: clock, spawning,
// every note's tick and tween, optionally drawn to a 1920 x 1080 software renderer.
void busiestFrame(benchmark::State& state, bool draw) {
    engine::HeadlessEngine h(assets());
    engine::Log::setEcho(std::getenv("SIX_LOG") != nullptr);
    engine::resetStatics();
    h.screens().registerScreen("Guitar", screens::buildGuitarScreen);
    std::vector<Song> songs = Dao::SongDao::GetAllSongsFromFile();
    bool synthetic = false;
    if (songs.empty()) {
        songs = {writeSyntheticSong(h.dataDir())};
        std::ofstream(h.dataDir() / "Songs.json")
            << R"({"songList":[{"name":"synthetic","genre":"Bench","rank":0,)"
            << R"("path":"Songs/synthetic/","ID":0,"sampleRate":44100}]})";
        synthetic = true;
    }
    h.load("Guitar");
    h.step();
    // Find the densest moment over the catalogue.
    const Song* song = &songs.front();
    double at = 0;
    int onField = -1;
    // By reference, because the address of the best song is kept past the loop; the list must not
    // change after this.
    for (const Song& s : songs) {
        // A copy, not a reference: the loaded tracks are a temporary that is gone after this line.
        const auto ev = Logic::loadSongTracks(s, h.resources(), h.dataDir())->strings.events;
        size_t lo = 0;
        for (size_t hi = 0; hi < ev.size(); ++hi) {
            // A sliding window of 2.5 s whose two ends only move forward. With notes at 0, 1, 2
            // and 3 s, reaching the last drops the first and leaves three. It stops at lo == hi at
            // the latest, where the span is 0.
            while (double(ev[hi].startSample - ev[lo].startSample) / s.sampleRate > 2.5)
                ++lo;
            // Strictly more, so the earliest of equally dense windows wins.
            if (int(hi - lo + 1) > onField) {
                onField = int(hi - lo + 1);
                song = &s;
                // 2.49 s after the window's first note, just inside its 2.5 s: a window opening at
                // 40 s is measured at 42.49 s.
                at = double(ev[lo].startSample) / s.sampleRate + 0.25 + 2.24;
            }
        }
    }
    auto* game = h.screens().find("NoteField")->getComponent<Controller::CrdGameController>();
    auto* spawner = h.screens().find("NoteField")->getComponent<Controller::NoteSpwaner>();
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::sdl::ElementRenderer> drawer;
    if (draw) {
        // The software renderer draws into this surface without a window, so the surface must
        // outlive the renderer.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        drawer = std::make_unique<engine::sdl::ElementRenderer>(renderer);
    }
    const engine::sdl::CanvasViewport viewport(1920, 1080);
    // Used for the lead-in as well as the measured frame, so when drawing is on, the measured
    // frame is not the first one drawn.
    auto frame = [&] {
        h.step();
        if (drawer) {
            SDL_RenderClear(renderer);
            drawer->render(h.screens(), viewport);
            SDL_RenderPresent(renderer);
            drawer->endFrame();
        }
    };
    size_t living = 0;
    for (auto _ : state) {
        game->stopGame();
        game->loadGame(*song);
        // Engine time, read after the load, so the target moment counts from the song's start and
        // not from the engine's.
        const double start = h.clock().unscaledTime();
        while (h.clock().unscaledTime() - start < at)
            frame();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        // Only the one frame between the two clock readings is reported, in seconds; loading and
        // the lead-in stay out. It needs UseManualTime at the registration.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        living = spawner->livingNotes.size();
    }
    // Counted from the tracks, while "living" comes from the running game after the measured
    // frame; together they show whether the dense moment was met.
    state.counters["notes_on_field"] = double(onField);
    state.counters["living"] = double(living);
    state.SetLabel((synthetic ? "synthetic song" : song->name) +
                   (draw ? "; drawn 1920x1080 software, goal < 16.7 ms" : "; goal < 0.5 ms"));
    // Reset by hand: left to the end of the function, the drawer would outlive the renderer it
    // draws with.
    drawer.reset();
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (surface != nullptr)
        SDL_FreeSurface(surface);
}

void BM_BusiestSongFrame(benchmark::State& state) {
    busiestFrame(state, false);
}
// Each pass replays the song up to its busiest moment for a single timed frame, so the count is
// kept low.
BENCHMARK(BM_BusiestSongFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10);

void BM_BusiestSongFrameDrawn(benchmark::State& state) {
    busiestFrame(state, true);
}
BENCHMARK(BM_BusiestSongFrameDrawn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
