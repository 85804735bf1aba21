// The game clock: look-ahead, end of a song, bass on time, unscaled time, play counting.
#include "SongFixture.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "foundation/UserDao.h"
#include "platform/Log.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

TestSong picks(const std::string& name, int sampleRate, std::vector<std::int64_t> starts) {
    TestSong s{name, sampleRate, {}, {}, {}};
    for (std::int64_t t : starts) {
        s.strings.push_back({t, 1});
        s.tone.push_back({0, P(27)});
    }
    return s;
}

}  // namespace

TEST_F(SongGameTest, AnEventAtSampleZeroAppearsAtOnceAndIsDue224SecondsLater) {
    loadGuitarWith({picks("zero", 44100, {0})});
    play(0);
    EXPECT_TRUE(game().isGameStart);
    EXPECT_FLOAT_EQ(game().currentTimeInSample(), std::trunc(-2.24f * 44100));
    h->step();
    ASSERT_EQ(spawner().livingNotes.size(), 1u);
    // Due 2.24 s after the start: a touch one frame before that hits.
    runTo(2.24 - 1.0 / 60);
    EXPECT_EQ(game().score, 0);
    touch(1);
    EXPECT_EQ(game().score, 1);
}

TEST_F(SongGameTest, TheGameEnds66150SamplesAfterTheLastNote) {
    struct Case {
        int sampleRate;
        double after;  // seconds from the last note to the end
    };
    for (Case c : {Case{44100, 1.5}, Case{22050, 3.0}}) {
        SCOPED_TRACE(c.sampleRate);
        h->load("Blank");
        loadGuitarWith({picks("end", c.sampleRate, {0, 22050})});
        play(0);
        const double end = dueAt(22050, c.sampleRate) + c.after;
        runTo(end - 2.0 / 60);
        EXPECT_TRUE(game().isGameStart);
        EXPECT_FALSE(el("ResultDialog").activeSelf());
        runTo(end + 2.0 / 60);
        EXPECT_FALSE(game().isGameStart);
        EXPECT_TRUE(el("ResultDialog").activeSelf());
        results().goList();
    }
}

TEST_F(SongGameTest, BassPlaysOnItsSampleAndNeverAfterTheLastNote) {
    TestSong s = picks("bass", 44100, {0, 44100});
    s.bass = {{0, P(8)}, {22050, P(10)}, {44100 + 4410, P(12)}};
    loadGuitarWith({s});
    play(0);
    h->audio().clear();
    runTo(dueAt(44100) + 3);
    std::vector<engine::AudioEvent> bass;
    for (const engine::AudioEvent& e : h->audio().starts())
        if (e.clip.find("/Acoustic/") != std::string::npos &&
            e.clip.find("/27") == std::string::npos)
            bass.push_back(e);
    ASSERT_EQ(bass.size(), 2u);
    EXPECT_EQ(bass[0].clip, "Audios/Acoustic/8");
    EXPECT_EQ(bass[1].clip, "Audios/Acoustic/10");
    // Each start is placed on its own sample, not on the frame that noticed it.
    EXPECT_NEAR(bass[0].time - gameStart, dueAt(0), 1e-4);
    EXPECT_NEAR(bass[1].time - gameStart, dueAt(22050), 1e-4);
}

TEST_F(SongGameTest, TheClockRunsOnUnscaledTime) {
    loadGuitarWith({picks("scale", 44100, {0})});
    for (float scale : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        play(0);
        h->clock().setTimeScale(scale);
        runTo(1.0);
        EXPECT_NEAR(game().timePass, 1.0, 1.0 / 60);
        h->clock().setTimeScale(1);
        game().stopGame();
    }
}

TEST_F(SongGameTest, TheClockKeepsTimeOverALongSong) {
    // Six minutes of 60 fps frames: a single-precision sum would be 40 ms behind by then.
    loadGuitarWith({picks("long", 44100, {0, 44100 * 360})});
    play(0);
    runTo(dueAt(44100 * 360) - 0.05);
    const double real = h->clock().unscaledTime() - gameStart;
    EXPECT_NEAR(game().timePass, real, 0.001);
    touch(1);
    EXPECT_EQ(game().score, 1);
}

TEST_F(SongGameTest, EveryStartCountsOnceInThePlayCount) {
    loadGuitarWith({picks("a", 44100, {0}), picks("b", 44100, {0})});
    auto stored = [&] {
        return nlohmann::json::parse(readData("userPortrait.json"))["SongPlayTimes"].get<int>();
    };
    play(0);
    EXPECT_EQ(stored(), 1);
    runTo(dueAt(0) + 1.6);
    ASSERT_TRUE(el("ResultDialog").activeSelf());
    el("RetryButton").getComponent<engine::Button>()->click();
    EXPECT_EQ(stored(), 2);
    gameStart = h->clock().unscaledTime();
    runTo(dueAt(0) + 1.6);
    ASSERT_TRUE(el("ResultDialog").activeSelf());
    el("NextButton").getComponent<engine::Button>()->click();
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(game().nowSong.name, "b");
    // A stopped game counted when it started, and only then.
    game().stopGame();
    EXPECT_EQ(stored(), 3);
    // A profile at the largest count stays there instead of wrapping.
    Dao::UserPortraitDao::portrait->SongPlayTimes = std::numeric_limits<int>::max();
    play(1);
    EXPECT_EQ(stored(), std::numeric_limits<int>::max());
}

TEST_F(SongGameTest, ADamagedSongIsRefusedAndThePanelStays) {
    loadGuitarWith({picks("bad", 44100, {0, 441})});  // two notes 0.01 s apart on string 1
    play(0);
    EXPECT_FALSE(game().isGameStart);
    EXPECT_TRUE(el("SongPanel").activeSelf());
    EXPECT_FALSE(el("QuitGame").activeSelf());
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "song refused: bad"));
    // An unreadable track is refused the same way.
    putData("Songs/bad/strings.mid", "not a midi file");
    play(0);
    EXPECT_FALSE(game().isGameStart);
    h->step();
    EXPECT_TRUE(el("SongPanel").activeSelf());
}

TEST_F(SongGameTest, SongNamesReachTheLogEscaped) {
    // A title with terminal controls and a NUL, as an imported file can carry.
    loadGuitarWith({picks(std::string("Evil\x1b]0;title\x07\0end", 18), 44100, {0})});
    play(0);
    bool sawEscaped = false;
    for (const auto& line : engine::Log::lines()) {
        EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\x07'), std::string::npos) << line.text;
        sawEscaped = sawEscaped || line.text.find("song play:Evil\\x1B]0;title\\x07\\x00end") !=
                                       std::string::npos;
    }
    EXPECT_TRUE(sawEscaped);
}
