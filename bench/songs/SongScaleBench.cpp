// Costs at the input bounds: importing a 100,000-note MIDI file with the song tool, starting
// that song in the game (check, tracks, queues), and reading each catalogue at its bound.
// Goals: under 1 s, under 1 s, under 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SongFiles.h"
#include "app/GuitarScreen.h"
#include "foundation/CatalogueDao.h"
#include "foundation/JsonRecord.h"
#include "platform/EventTrack.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "songgame/CrdGameController.h"
#include "songgame/SongCheck.h"
#include "songgame/SongListController.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 100'000;

fs::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

// A new folder on each call, so no benchmark reads another's catalogue. The path copies the name
// before the local array goes away.
fs::path tempFolder() {
    char tmpl[] = "/tmp/six_scale_bench_XXXXXX";
    return mkdtemp(tmpl);
}

// A tune of kNotes notes, 70 ms apart (1 h 57 min): C major arpeggios up and down two octaves,
// so that neighbouring notes lie on different strings.
fs::path writeLongTune(const fs::path& dir) {
    // Neither end is repeated: 52 is followed by 48 when the index wraps at 12, so no pitch sounds
    // twice in a row.
    static const int kArpeggio[] = {48, 52, 55, 60, 64, 67, 72, 67, 64, 60, 55, 52};
    engine::EventTrack t{"Long arpeggios", {}};
    for (int i = 0; i < kNotes; ++i)
        t.events.push_back({std::int64_t(i) * 3087, kArpeggio[i % 12]});
    const fs::path file = dir / "long.mid";
    // Saved at the rate the spacing is counted in: 3087 samples at 44100 Hz are exactly 70 ms.
    engine::MidiWriter::save(file, {t}, 44100);
    return file;
}

void BM_Import100kNotes(benchmark::State& state) {
    engine::Log::setEcho(false);
    const fs::path work = tempFolder();
    const fs::path file = writeLongTune(work);
    std::string why;
    size_t notes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass imports into a data folder that does not exist yet; otherwise the catalogue
        // would already hold the song from the pass before.
        fs::remove_all(work / "data");
        state.ResumeTiming();
        const auto song =
            songtool::importSong(file, assets(), work / "data", songtool::ImportOptions{}, &why);
        state.PauseTiming();
        if (!song) {
            // After SkipWithError the loop must be left by hand; the reason given by the import
            // becomes the benchmark's error.
            state.SkipWithError(why.c_str());
            break;
        }
        // Read back with timing paused. The import may place fewer notes than it was given, which
        // shows as notes_placed below notes_in.
        engine::Resources res(assets());
        notes = Logic::loadSongTracks(*song, res, work / "data")->strings.events.size();
        state.ResumeTiming();
    }
    state.counters["notes_in"] = kNotes;
    state.counters["notes_placed"] = double(notes);
    state.SetLabel("goal < 1 s");
    fs::remove_all(work);
}
BENCHMARK(BM_Import100kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// PLAY of the imported song: the game's check, its three tracks and the tone queues.
void BM_Load100kNotes(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::resetStatics();
    const fs::path work = tempFolder();
    std::string why;
    // Imported once and outside the loop, so only the game's loading is timed. The device below
    // uses the same data folder, where the tracks were written.
    const auto song = songtool::importSong(writeLongTune(work), assets(), work / "data",
                                           songtool::ImportOptions{}, &why);
    if (!song) {
        state.SkipWithError(why.c_str());
        return;
    }
    {
        // Lives in its own block, so the engine is gone before the statics are reset and the
        // folder is removed.
        auto engine = std::make_unique<engine::Engine>(
            std::make_unique<engine::RecordingAudio>(),
            std::make_unique<engine::HeadlessDevice>(work / "data"), engine::Resources(assets()));
        engine->screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine->screens().loadNow("Guitar");
        // One frame to swap the screen in and one to start it, before the controller is looked up.
        engine->tick(1.0f / 60);
        engine->tick(1.0f / 60);
        auto& game =
            *engine->screens().find("NoteField")->getComponent<Controller::CrdGameController>();
        for (auto _ : state) {
            state.PauseTiming();
            // Ends the previous pass's game untimed. Voices and cached resources are not cleared
            // here, so later passes may find them already made.
            game.stopGame();
            state.ResumeTiming();
            if (!game.loadGame(*song)) {
                state.SkipWithError("the game refused the song");
                break;
            }
        }
        // Read inside the block, since the controller goes away with the engine.
        state.counters["notes"] = double(game.goal);
    }
    engine::resetStatics();
    state.SetLabel("goal < 1 s");
    fs::remove_all(work);
}
BENCHMARK(BM_Load100kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each catalogue in the data folder at its bound (entries, close to the size bound), read as
// the screens read it.
void BM_ReadCatalogueAtBound(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::resetStatics();
    const fs::path work = tempFolder();
    Songlist songs;
    // The 700 filler characters bring the file near its size bound: for 2,000 entries they alone
    // make 1,400,000 bytes, about 1.34 in the MB counter.
    for (size_t i = 0; i < Dao::kMaxCatalogueSongs; ++i)
        songs.songList.push_back({"Song " + std::to_string(i) + std::string(700, 'x'), "Folk", 0,
                                  "UserSongs/s" + std::to_string(i) + "/", int(i), 44100});
    const std::string songText = Util::ToJson(songs);
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(work / "Songs.json") << songText;
    size_t read = 0;
    {
        // No screen is loaded and no frame runs. The read below gets only a bare file name, so the
        // data folder has to come from this engine's device.
        engine::Engine engine(std::make_unique<engine::RecordingAudio>(),
                              std::make_unique<engine::HeadlessDevice>(work),
                              engine::Resources(assets()));
        for (auto _ : state)
            read = Dao::ReadCatalogueFile<Songlist>("Songs.json")->songList.size();
    }
    engine::resetStatics();
    // Equals the song bound when the whole catalogue was accepted.
    state.counters["entries"] = double(read);
    state.counters["MB"] = double(songText.size()) / (1 << 20);
    state.SetLabel("Songs.json; goal < 500 ms");
    fs::remove_all(work);
}
BENCHMARK(BM_ReadCatalogueAtBound)->Unit(benchmark::kMillisecond)->Iterations(3);

// The "Guitar" screen opened and its song panel shown with Songs.json at its bound: every row
// is built once.
void BM_SongPanelAtBound(benchmark::State& state) {
    engine::Log::setEcho(false);
    const fs::path work = tempFolder();
    Songlist songs;
    // Short names this time: the number of rows is at its bound, not the size of the file.
    for (size_t i = 0; i < Dao::kMaxCatalogueSongs; ++i)
        songs.songList.push_back({"Song " + std::to_string(i), "Folk", 0,
                                  "UserSongs/s" + std::to_string(i) + "/", int(i), 44100});
    std::ofstream(work / "Songs.json") << Util::ToJson(songs);
    for (auto _ : state) {
        // Runs when the previous pass's engine is already gone, as that engine ends with the loop
        // body. The whole pass is timed: engine, screen, panel and teardown.
        engine::resetStatics();
        engine::Engine engine(std::make_unique<engine::RecordingAudio>(),
                              std::make_unique<engine::HeadlessDevice>(work),
                              engine::Resources(assets()));
        engine.screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine.screens().loadNow("Guitar");
        engine.tick(1.0f / 60);
        engine.tick(1.0f / 60);
        engine.screens()
            .find("SongListLogic")
            ->getComponent<Controller::SongListController>()
            ->showSongPanel();
        // The frame after the panel is shown is part of the cost, so work left to that frame is
        // counted too.
        engine.tick(1.0f / 60);
    }
    engine::resetStatics();
    state.SetLabel("2,000 songs; goal < 500 ms");
    fs::remove_all(work);
}
BENCHMARK(BM_SongPanelAtBound)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
