// A user's own songs: ABC and MIDI files imported into a data folder become playable songs
// (the game's check passes), the melody part is the one chosen, damaged files and hostile names
// change nothing outside; the script writer times every note as the game clock does.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "SongFiles.h"
#include "SongScript.h"
#include "foundation/JsonRecord.h"
#include "platform/Log.h"
#include "songgame/SongCheck.h"
#include "songgame/SongDifficulty.h"
#include "songgame/SongStore.h"

namespace fs = std::filesystem;

namespace {

struct Import : ::testing::Test {
    fs::path assets, dir, data;
    size_t packaged = 0;
    void SetUp() override {
        engine::Log::setEcho(false);
        const char* a = std::getenv("SIX_ASSETS_DIR");
        ASSERT_NE(a, nullptr);
        assets = a;
        char tmpl[] = "/tmp/six_songs_import_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        data = dir / "data";
        auto list = songtool::readCatalogue(assets, data);
        ASSERT_TRUE(list);
        packaged = list->songList.size();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool with arguments (each quoted); returns its exit code.
    int tool(const std::vector<std::string>& args) {
        std::string cmd = "'" SIX_SONGTOOL "'";
        for (auto& a : args)
            cmd += " '" + a + "'";
        cmd += " --data-dir '" + data.string() + "' --assets-dir '" + assets.string() +
               "' >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::vector<Song> list() {
        auto l = songtool::readCatalogue(assets, data);
        return l ? l->songList : std::vector<Song>{};
    }
    // Pitch classes of the picked notes of a song, in order.
    std::vector<int> pickedPitchClasses(const Song& s) {
        engine::Resources res(assets);
        auto t = Logic::loadSongTracks(s, res, data);
        EXPECT_TRUE(t);
        std::vector<int> out;
        if (!t)
            return out;
        size_t k = 0;
        for (auto& n : t->strings.events) {
            auto c = Logic::coveredStrings(n.payload);
            for (int s2 = c->second; s2 >= c->first; --s2, ++k)
                if (c->first == c->second)
                    out.push_back(t->tone.events[k].payload % 12);  // MIDI note number
        }
        return out;
    }
};

const std::string kFixture = std::string(SIX_SONG_FIXTURES) + "/hot_cross_buns.abc";
// The tune of the fixture's first voice; its second voice, a busier bass line, and its drums
// must not be taken for it.
const std::vector<int> kTune = {4, 2, 0, 4, 2, 0, 0, 0, 0, 0, 2, 2, 2, 2, 4, 2, 0};

}  // namespace

TEST_F(Import, AbcAndMidiFilesBecomePlayableSongs) {
    ASSERT_EQ(tool({"import", kFixture, "--level", "pick"}), 0);
    auto songs = list();
    ASSERT_EQ(songs.size(), packaged + 1);
    const Song& s = songs.back();
    EXPECT_EQ(s.name, "Hot Cross Buns");
    EXPECT_EQ(s.genre, "My songs");
    EXPECT_EQ(s.path, "UserSongs/hot_cross_buns/");
    engine::Resources res(assets);
    engine::Log::clear();
    const auto check = Logic::checkSong(s, int(packaged), res, data, "Acoustic");
    EXPECT_TRUE(check) << check.reason;
    // An imported song's tracks are found where they live: no packaged file is missed.
    for (const auto& line : engine::Log::lines())
        EXPECT_EQ(line.text.find("Missing resource"), std::string::npos) << line.text;
    EXPECT_EQ(pickedPitchClasses(s), kTune);
    // Its difficulty is kept beside the data folder's catalogue; a picked nursery tune is easy.
    const auto difficulty = Logic::readDifficulties(data / Logic::kDifficultyFile);
    ASSERT_TRUE(difficulty.count(s.path));
    EXPECT_LE(difficulty.at(s.path), 2);

    // Imported again, at the default level (chords found: picks and strums): replaced in place.
    ASSERT_EQ(tool({"import", kFixture}), 0);
    songs = list();
    ASSERT_EQ(songs.size(), packaged + 1);
    EXPECT_TRUE(Logic::checkSong(songs.back(), int(packaged), res, data, "Acoustic"));

    // The same tune as a MIDI file with several tracks (tempo, tune, bass voice, chords).
    const fs::path mid = dir / "buns.mid";
    ASSERT_EQ(std::system(("abc2midi '" + kFixture + "' 7 -o '" + mid.string() +
                           "' -silent >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_EQ(tool({"import", mid.string(), "--name", "Buns from MIDI", "--level", "pick"}), 0);
    songs = list();
    ASSERT_EQ(songs.size(), packaged + 2);
    EXPECT_TRUE(Logic::checkSong(songs.back(), int(packaged + 1), res, data, "Acoustic"));
    EXPECT_EQ(pickedPitchClasses(songs.back()), kTune);
}

TEST_F(Import, DamagedFilesAndHostileNamesChangeNothingOutside) {
    fs::create_directories(data);
    const fs::path bad = dir / "bad.mid";
    std::ofstream(bad) << "MThd\0\0\0\6garbage";
    EXPECT_NE(tool({"import", bad.string()}), 0);
    EXPECT_NE(tool({"import", (dir / "missing.abc").string()}), 0);
    EXPECT_FALSE(fs::exists(data / "Songs.json")) << "a refused import wrote the catalogue";

    // A name that looks like a path stays a name: the tracks land inside the data folder.
    ASSERT_EQ(tool({"import", kFixture, "--name", "../../escape"}), 0);
    auto songs = list();
    ASSERT_FALSE(songs.empty());
    EXPECT_EQ(songs.back().name, "../../escape");
    EXPECT_EQ(songs.back().path, "UserSongs/escape/");
    EXPECT_TRUE(fs::exists(data / "UserSongs/escape/strings.mid"));
    EXPECT_FALSE(fs::exists(dir / "escape"));

    // A file named like an option is still read as a file; another title with the same
    // folder name gets a folder of its own instead of replacing the first song.
    const fs::path dash = dir / "-o.abc";
    fs::copy_file(kFixture, dash);
    ASSERT_EQ(tool({"import", dash.string(), "--name", "Escape!"}), 0);
    songs = list();
    ASSERT_EQ(songs.size(), packaged + 2);
    EXPECT_EQ(songs.back().path, "UserSongs/escape_2/");
    EXPECT_EQ(songs[packaged].name, "../../escape");
}

TEST(SongScript, TouchesEveryNoteWhenTheClockMakesItDue) {
    // At 1000 samples/s: a pick on string 1 at sample 0, a down strum 6..1 at 1000.
    Logic::SongTracks t;
    t.strings.events = {{0, 1}, {1000, 61}};
    const std::string s = songtool::writeScript(t, 1000, "tap @Play", "screenshot results\n");
    // 2.24 s after the start: frame 134 of 60; the strum 1 s later is frame 194 (the tap took
    // one frame); the end is 1.5 s after it plus half a second for the results.
    EXPECT_EQ(s,
              "tap @Play\n"
              "# Every note touched when it is due.\n"
              "wait 2.233333\n"
              "tap 960 90\n"
              "wait 0.983333\n"
              "drag 960 710 960 90 over 0.016667\n"
              "wait 1.966667\n"
              "screenshot results\n");
    const std::string idle = songtool::writeScript(t, 1000, "", "", false);
    EXPECT_EQ(idle, "# No note touched.\nwait 5.233333\n");
}

TEST_F(Import, DamagedMidiNeverCrashesTheArranger) {
    // Bytes of a real multi-track file, changed at random: each is refused or arranged, and
    // what is arranged is a song the game accepts or a song with no notes.
    std::string why;
    auto bytes = songtool::abcToMidi(kFixture, &why);
    ASSERT_TRUE(bytes) << why;
    songtool::ChordShapes shapes(assets / "chords.db");
    std::mt19937 rng(11);
    int arranged = 0;
    for (int i = 0; i < 1500; ++i) {
        std::string b = *bytes;
        for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k)
            b[14 + rng() % (b.size() - 14)] = char(rng());
        auto src = songtool::readMidiSource(b);
        if (!src)
            continue;
        ++arranged;
        for (auto level : {songtool::Level::Pick, songtool::Level::Strum, songtool::Level::Both}) {
            auto a = songtool::arrange(*src, level, shapes, songtool::kSampleRate);
            if (a.strings.events.empty())
                continue;
            const Logic::SongTracks t{a.strings, a.tone, a.bass};
            const auto r = Logic::checkSongTracks(t, songtool::kSampleRate,
                                                  [](int tone) { return tone >= 3 && tone <= 52; });
            EXPECT_TRUE(r) << r.reason;
        }
        if (i % 100 == 0)
            engine::Log::clear();
    }
    EXPECT_GT(arranged, 100);
}

TEST_F(Import, ImportsTakeTurnsAndLeftoversOfKilledOnesAreSwept) {
    // Two imports started together both land: the second waits for the first's lock.
    const std::string args = " --data-dir '" + data.string() + "' --assets-dir '" +
                             assets.string() + "' >/dev/null 2>&1";
    const std::string one = "'" SIX_SONGTOOL "' import '" + kFixture + "' --name One" + args;
    const std::string two = "'" SIX_SONGTOOL "' import '" + kFixture + "' --name Two" + args;
    ASSERT_EQ(std::system(("(" + one + " & " + two + " & wait)").c_str()), 0);
    auto songs = list();
    ASSERT_EQ(songs.size(), packaged + 2);
    std::set<std::string> names{songs[packaged].name, songs[packaged + 1].name};
    EXPECT_EQ(names, (std::set<std::string>{"One", "Two"}));

    // What a killed import leaves (a staging folder, abc2midi's scratch folder) goes with the
    // next one; the song it was replacing still plays.
    for (auto leftover : {".import_one", ".work_Ab12Cd", ".old_two"})
        fs::create_directories(data / "UserSongs" / leftover / "x");
    ASSERT_EQ(tool({"import", kFixture, "--name", "One", "--level", "strum"}), 0);
    for (auto leftover : {".import_one", ".work_Ab12Cd", ".old_two"})
        EXPECT_FALSE(fs::exists(data / "UserSongs" / leftover)) << leftover;
    engine::Resources res(assets);
    songs = list();
    ASSERT_EQ(songs.size(), packaged + 2);
    for (size_t i = packaged; i < songs.size(); ++i)
        EXPECT_TRUE(Logic::checkSong(songs[i], int(i), res, data, "Acoustic")) << i;

    // While another process holds the lock an import waits; a held lock is no crash.
    std::string why;
    EXPECT_TRUE(Logic::SongStoreLock::acquire(data, std::chrono::milliseconds(0), why));
}

TEST_F(Import, HostileMidiIsRefusedWithAReason) {
    // Nine notes after the longest delta each (ticks past 2^31), as `printf` writes them.
    std::string nine("MThd\0\0\0\6\0\0\0\1\0\1MTrk\0\0\0\x43", 22);
    for (int i = 0; i < 9; ++i)
        nine += std::string("\xff\xff\xff\x7f\x90\x3c\x64", 7);
    nine += std::string("\0\xff\x2f\0", 4);
    std::string why;
    EXPECT_FALSE(songtool::readMidiSource(nine, &why));
    EXPECT_NE(why.find("two hours"), std::string::npos) << why;
    const fs::path k9 = dir / "k9.mid";
    std::ofstream(k9, std::ios::binary) << nine;
    EXPECT_EQ(tool({"import", k9.string()}), 1);  // refused, not aborted (134)

    // A handful of notes far apart at a fast tempo: refused before a bar grid of billions.
    std::string far("MThd\0\0\0\6\0\0\0\1\0\1MTrk\0\0\0\x27\0\xff\x51\x03\0\0\x01", 29);
    for (int i = 0; i < 4; ++i)
        far += std::string("\xff\xff\xff\x7f\x90\x3c\x64", 7);
    far += std::string("\0\xff\x2f\0", 4);
    EXPECT_FALSE(songtool::readMidiSource(far, &why));
    EXPECT_NE(why.find("bass notes"), std::string::npos) << why;
}

TEST_F(Import, OddFileNamesImportOnceAndPrintEscaped) {
    // A MIDI file without a title, whose name is no UTF-8, imported twice: one song.
    std::string notes;
    for (int n : {60, 62, 64, 65, 67, 65, 64, 62})
        notes += std::string(notes.empty() ? "\0" : "\x83\x60", notes.empty() ? 1 : 2) +
                 char(0x90) + char(n) + char(0x60);
    notes += std::string("\0\xff\x2f\0", 4);
    const fs::path odd = dir / "\xff\xfe tune.mid";
    std::ofstream(odd, std::ios::binary)
        << std::string("MThd\0\0\0\6\0\0\0\1\x01\xe0MTrk\0\0\0", 21) << char(notes.size()) << notes;
    ASSERT_EQ(tool({"import", odd.string()}), 0);
    ASSERT_EQ(tool({"import", odd.string()}), 0);
    auto songs = list();
    ASSERT_EQ(songs.size(), packaged + 1);
    EXPECT_EQ(songs.back().name, "\xEF\xBF\xBD\xEF\xBF\xBD tune");

    // A file whose name starts with "--" goes after "--"; a title with terminal controls is
    // printed escaped.
    const fs::path dashes = dir / "--tune.abc";
    std::string abc = *engine::readFile(kFixture);
    abc.replace(abc.find("T:Hot Cross Buns"), 16, "T:\x1b]0;evil\x07");
    std::ofstream(dashes) << abc;
    const std::string out = (dir / "out.txt").string();
    const std::string cmd = "cd '" + dir.string() + "' && '" SIX_SONGTOOL "' import --data-dir '" +
                            data.string() + "' --assets-dir '" + assets.string() +
                            "' -- --tune.abc >'" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << *engine::readFile(out);
    const std::string printed = *engine::readFile(out);
    EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
    EXPECT_NE(printed.find("\\x1B]0;evil\\x07"), std::string::npos) << printed;
}

TEST_F(Import, ADamagedCatalogueCopyIsKeptAndTheImportGoesOn) {
    fs::create_directories(data);
    std::ofstream(data / "Songs.json") << R"({"songList":[{"name":"cut)";
    ASSERT_EQ(tool({"import", kFixture}), 0);
    EXPECT_EQ(list().size(), packaged + 1);
    size_t kept = 0;
    for (const auto& f : fs::directory_iterator(data))
        kept += f.path().filename().string().rfind("Songs.json.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1u);
}
