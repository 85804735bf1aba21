// The song check: every fault a damaged or edited song can carry is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "songgame/SongCheck.h"

using engine::EventTrack;
using engine::TrackEvent;
using Logic::checkSongTracks;
using Logic::SongTracks;

namespace {

EventTrack track(std::vector<TrackEvent> events) {
    return EventTrack{"", std::move(events)};
}

// Clips exist for the tones the clip renderer makes (3..52).
bool rendered(int tone) {
    return tone >= 3 && tone <= 52;
}

}  // namespace

// Payloads are one or two decimal digits from 1 to 6. One digit or a doubled digit is a single
// string, and two different digits are the ends of a strum in either order, so 61 and 16 both give
// {1, 6} and 42 gives {2, 4}. A 0 or 7 in either place, a negative number or a third digit gives
// no value at all.
TEST(SongCheck, CoveredStrings) {
    struct Case {
        int payload;
        std::optional<std::pair<int, int>> strings;
    };
    const Case cases[] = {
        {1, std::pair{1, 1}},  {6, std::pair{6, 6}},  {61, std::pair{1, 6}}, {16, std::pair{1, 6}},
        {33, std::pair{3, 3}}, {42, std::pair{2, 4}}, {0, std::nullopt},     {7, std::nullopt},
        {10, std::nullopt},    {17, std::nullopt},    {70, std::nullopt},    {67, std::nullopt},
        {-1, std::nullopt},    {166, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Logic::coveredStrings(c.payload), c.strings) << c.payload;
}

// The good song needs one tone per covered string: 1 for the pick, 4 for strum 41 and 1 for the
// last pick, six in all. A tone's clip number is its MIDI note minus 37, so note 64 needs clip 27
// and note 40 needs clip 3, the lowest that rendered accepts.
TEST(SongCheck, RefusesEachFaultWithItsReason) {
    // A good song at 1000 samples/s: a pick on string 1, a strum 4..1, a pick on string 6.
    const SongTracks good{track({{0, 1}, {100, 41}, {200, 6}}),
                          track({{0, 64}, {0, 50}, {0, 55}, {0, 59}, {0, 64}, {0, 40}}),
                          track({{0, 40}, {500, 45}})};
    // The unmodified song has to pass first; otherwise the refusals below could come from a fault
    // they all share.
    ASSERT_TRUE(checkSongTracks(good, 1000, rendered))
        << checkSongTracks(good, 1000, rendered).reason;

    struct Case {
        const char* what;
        SongTracks tracks;
        int sampleRate;
        const char* reason;  // part of the reason
    };
    // Each case changes one part of the good song and keeps the rest, so the expected reason
    // belongs to that change. The clip numbers follow from the notes: 30 - 37 = -7 and 120 - 37 =
    // 83, both outside 3..52.
    const Case cases[] = {
        {"no notes", {track({}), good.tone, good.bass}, 1000, "no notes"},
        {"digit 7", {track({{0, 7}}), good.tone, good.bass}, 1000, "outside 1..6"},
        {"digit 0 in a strum", {track({{0, 60}}), good.tone, good.bass}, 1000, "outside 1..6"},
        {"too few tones", {good.strings, track({{0, 64}, {0, 50}}), good.bass}, 1000, "needs 6"},
        {"tone without clip",
         {good.strings, track({{0, 64}, {0, 50}, {0, 55}, {0, 59}, {0, 64}, {0, 30}}), good.bass},
         1000,
         "tone -7 has no clip"},
        {"bass without clip",
         {good.strings, good.tone, track({{0, 120}})},
         1000,
         "tone 83 has no clip"},
        // String 1 is picked at 0 and strummed at 99: 0.099 s apart.
        {"same string too soon",
         {track({{0, 1}, {99, 41}, {200, 6}}), good.tone, good.bass},
         1000,
         "string 1 less than 0.1 s"},
        {"zero sample rate", good, 0, "not positive"},
    };
    for (const auto& c : cases) {
        const auto r = checkSongTracks(c.tracks, c.sampleRate, rendered);
        EXPECT_FALSE(r) << c.what;
        // Matching the reason as well catches a song that is refused for some other fault than the
        // one planted.
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason;
    }
    // Exactly 0.1 s apart on one string is allowed; extra tones are harmless.
    const SongTracks edge{track({{0, 3}, {100, 3}}), track({{0, 60}, {0, 61}, {0, 62}}), track({})};
    // 100 samples at 1000 per second is exactly the 0.1 s limit, one more than the refused 99
    // above. Two picks use two of the three tones, and an empty bass track is accepted.
    EXPECT_TRUE(checkSongTracks(edge, 1000, rendered));
}

namespace {

// A throw-away assets folder and data folder with one song's tracks and a few clips.
struct SongFolders {
    // Both folders lie under root, so removing root in the destructor clears everything a test
    // wrote.
    std::filesystem::path root, assets, data;
    SongFolders() {
        char tmpl[] = "/tmp/six_songs_check_XXXXXX";
        root = mkdtemp(tmpl);
        assets = root / "assets";
        data = root / "data";
        // These are the clips writeSong's notes need: 40 - 37 = 3, 45 - 37 = 8 and 64 - 37 = 27. A
        // note added there needs its clip added here, or the passing cases fail.
        for (int tone : {3, 8, 27})
            touch(assets / "Audios/Acoustic" / (std::to_string(tone) + ".wav"));
    }
    ~SongFolders() { std::filesystem::remove_all(root); }
    static void touch(const std::filesystem::path& f) {
        // An output stream doesn't create missing folders, so they are made first.
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f) << "x";
    }
    // A pick on string 1 (open, tone 27) and one on string 6 (tone 3), bass on tone 8.
    void writeSong(const std::filesystem::path& folder) {
        // A failed ASSERT leaves only this function, not the calling test, and it needs the
        // function to return void. Nothing creates the folder beforehand, so the save has to.
        ASSERT_TRUE(
            engine::MidiWriter::save(folder / "strings.mid", {{"", {{0, 1}, {44100, 6}}}}, 44100));
        ASSERT_TRUE(
            engine::MidiWriter::save(folder / "tone.mid", {{"", {{0, 64}, {0, 40}}}}, 44100));
        ASSERT_TRUE(engine::MidiWriter::save(folder / "bass.mid", {{"", {{0, 45}}}}, 44100));
    }
};

}  // namespace

TEST(SongCheck, WholeSongsFromTheirFolders) {
    // The broken songs below are expected to cause log lines; echo is switched back on at the end
    // because the setting outlives the test.
    engine::Log::setEcho(false);
    SongFolders f;
    f.writeSong(f.assets / "Tracks/tune");
    f.writeSong(f.data / "UserSongs/mine");
    f.writeSong(f.assets / "Tracks/nobass");
    std::filesystem::remove(f.assets / "Tracks/nobass/bass.mid");
    f.writeSong(f.assets / "Tracks/broken");
    // Opening the stream truncates the valid tone track written just before, so this one file is
    // damaged while its neighbours stay good.
    std::ofstream(f.assets / "Tracks/broken/tone.mid") << "MThd garbage";
    engine::Resources res(f.assets);

    struct Case {
        const char* what;
        Song song;
        int position;
        const char* instrument;
        const char* reason;  // nullptr: the song passes
    };
    // The defaults describe a valid song: ID 0 for position 0, and the 44100 rate its tracks were
    // written at.
    auto song = [](const char* path, int id = 0, int rate = 44100) {
        return Song{"Tune", "Folk", 0, path, id, rate};
    };
    // ID 3 at position 2 is refused because positions count from 0. The path with ".." leads to a
    // real, valid tune from either folder, so its refusal comes from the path and not from absent
    // files. A damaged track is reported as missing, just like an absent one.
    const Case cases[] = {
        {"packaged", song("Tracks/tune/"), 0, "Acoustic", nullptr},
        {"imported into the data folder", song("UserSongs/mine/"), 0, "Acoustic", nullptr},
        {"ID is not the position", song("Tracks/tune/", 3), 2, "Acoustic", "not its position"},
        {"no sample rate", song("Tracks/tune/", 0, 0), 0, "Acoustic", "not positive"},
        {"a track missing", song("Tracks/nobass/"), 0, "Acoustic", "nobass/bass\" is missing"},
        {"a damaged track", song("Tracks/broken/"), 0, "Acoustic", "broken/tone\" is missing"},
        {"no such song", song("Tracks/none/"), 0, "Acoustic", "missing or damaged"},
        {"a path leaving the folders", song("../assets/Tracks/tune/"), 0, "Acoustic",
         "missing or damaged"},
        {"an instrument without clips", song("Tracks/tune/"), 0, "Jazz", "has no clip"},
    };
    for (const auto& c : cases) {
        const auto r = Logic::checkSong(c.song, c.position, res, f.data, c.instrument);
        // Passing cases must stop here, since searching for a null reason would be undefined
        // behaviour.
        if (!c.reason) {
            EXPECT_TRUE(r) << c.what << ": " << r.reason;
            continue;
        }
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason;
    }
    engine::Log::setEcho(true);
}
