// Results: stars from the share of hits, the stored latest rank, next, retry and list.
#include "SongFixture.h"

#include <nlohmann/json.hpp>

namespace {

// Tone track payloads sit 37 above the tone the game reports: P(27) writes 64, and after loading
// str(1).nowTone reads 27.
constexpr int P(int tone) {
    return tone + 37;
}

// Ten notes half a second apart, alternating between strings 1 and 2. Each note has its own tone
// event, 27 for string 1 and 22 for string 2. The tone events share sample 0, so their order in
// the list is what tells them apart.
TestSong tenPicks(const std::string& name) {
    TestSong s{name, 44100, {}, {}, {}};
    for (int i = 0; i < 10; ++i) {
        // 22050 samples are exactly 50 ticks of 441, so no start time is rounded when the track is
        // written.
        s.strings.push_back({std::int64_t(i) * 22050, 1 + i % 2});
        s.tone.push_back({0, P(i % 2 == 0 ? 27 : 22)});
    }
    return s;
}

}  // namespace

TEST(ResDialogRank, StarsFollowTheShareOfNotesHit) {
    struct Case {
        int score, goal, rank;
    };
    // The cases stand on both sides of each threshold: 3/10 gives one star but 1/3 already two,
    // 6/10 gives two and 7/10 three. A goal of 0 must give one star although no share can be
    // computed.
    for (Case c : {Case{0, 10, 1}, Case{3, 10, 1}, Case{4, 10, 2}, Case{6, 10, 2}, Case{7, 10, 3},
                   Case{10, 10, 3}, Case{1, 3, 2}, Case{0, 0, 1}})
        EXPECT_EQ(Controller::ResDialog::getRank(c.score, c.goal), c.rank)
            << c.score << "/" << c.goal;
}

class ResultsTest : public SongGameTest {
  protected:
    // Plays song i, hitting its first `hits` notes at their due times, to the results.
    void playHitting(int i, int hits, bool started = false) {
        // After the retry button the game is already running, so pressing PLAY again would start a
        // second one; only the start time below is taken anew.
        if (!started)
            play(i);
        gameStart = h->clock().unscaledTime();
        for (int n = 0; n < 10; ++n) {
            // Note n is due at 2.24 + n / 2 seconds, and 1 + n % 2 is the string tenPicks gave it.
            // Notes from `hits` on are left to be missed.
            runTo(dueAt(std::int64_t(n) * 22050));
            if (n < hits)
                touch(1 + n % 2);
        }
        // The last note is due at 6.74 s, so this runs to 8.34 s, by which time the dialog must be
        // open.
        runTo(dueAt(9 * 22050) + 1.6);
        // A failed ASSERT leaves just this helper; the calling test carries on.
        ASSERT_TRUE(el("ResultDialog").activeSelf());
    }
    // Parses the file anew on each call, so it sees what the game last wrote. An ID without an
    // entry gives -1, which no rank equals.
    int storedRank(int id) const {
        const auto file = nlohmann::json::parse(readData("user_song.json"));
        for (auto& u : file["userSongList"])
            if (u["ID"] == id)
                return u["rank"];
        return -1;
    }
    // Tells star colours by channel: a white star fails the blue limit and a dark one the red
    // limit, so just the lit stars count.
    int orangeStars(int row) const {
        const auto* cell = list().songItems[size_t(row)]->getComponent<Controller::SongCell>();
        int n = 0;
        for (auto* s : cell->rankStars)
            n += s->color.b < 0.5f && s->color.r > 0.9f;
        return n;
    }
};

TEST_F(ResultsTest, TheLatestRankIsStoredAndShownWhetherBetterOrWorse) {
    loadGuitarWith({tenPicks("first"), tenPicks("second")});
    playHitting(0, 10);
    EXPECT_EQ(results().resStars.size(), 3u);
    // Both widths checked in this test fit 191 per star less 20: 573 - 20 = 553 for three stars,
    // 191 - 20 = 171 for one.
    EXPECT_EQ(el("StarsLane").rect().size().x, 553);
    EXPECT_EQ(el("ResultSongName").getComponent<engine::Text>()->text, "first");
    EXPECT_EQ(storedRank(0), 3);
    EXPECT_EQ(orangeStars(0), 3);
    el("RetryButton").getComponent<engine::Button>()->click();
    // No hits at all after a perfect round: the stored rank must fall from 3 to 1, not keep the
    // best.
    playHitting(0, 0, true);
    EXPECT_EQ(storedRank(0), 1);
    EXPECT_EQ(orangeStars(0), 1);
    EXPECT_EQ(el("StarsLane").rect().size().x, 171);
    // One entry per song in the file.
    EXPECT_EQ(nlohmann::json::parse(readData("user_song.json"))["userSongList"].size(), 1u);
}

TEST_F(ResultsTest, StarsAppearOneAfterAnotherWithOneScoringSound) {
    loadGuitarWith({tenPicks("stars")});
    h->audio().clear();
    playHitting(0, 10);
    // The dialog opened within the last frames; count the sound and the shown stars.
    int scoring = 0;
    for (const std::string& c : h->audio().startedClips())
        scoring += c == "Audios/Scoring";
    EXPECT_EQ(scoring, 1);
    auto shown = [&] {
        int n = 0;
        for (engine::Element* s : results().resStars)
            n += s->activeSelf();
        return n;
    };
    // The dialog may already show some stars here, so the check is relative: 0.45 s brings exactly
    // one more, unless three are already out.
    const int now = shown();
    h->advance(0.45f);
    EXPECT_EQ(shown(), std::min(3, now + 1));
    h->advance(1.0f);
    EXPECT_EQ(shown(), 3);
    // The highlight behind the stars pulses a few times (grown and fading during a beat), then
    // rests at its origin look while the dialog stays open; the next results pulse again.
    auto* glow = el("ResultGlow").getComponent<engine::Image>();
    // Counts the frames where the glow becomes grown, not the frames it stays so; a beat lasting
    // many frames counts once. A beat under way at the call counts too.
    const auto pulses = [&](float seconds) {
        int n = 0;
        bool grown = false;
        for (float t = 0; t < seconds; t += 1.0f / 60, h->step()) {
            const bool now = el("ResultGlow").rect().localScale.x > 1.05f && glow->color.a < 0.9f;
            n += now && !grown;
            grown = now;
        }
        return n;
    };
    EXPECT_GE(pulses(5), 2);
    EXPECT_EQ(pulses(6), 0);
    EXPECT_FLOAT_EQ(el("ResultGlow").rect().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(glow->color.a, 1.0f);
    // Looking at rest is not enough: the tween itself must have ended.
    EXPECT_FALSE(engine::Engine::current().tweens().isTweening(&el("ResultGlow")));
    el("RetryButton").getComponent<engine::Button>()->click();
    playHitting(0, 10, true);
    EXPECT_GE(pulses(5), 2);
}

TEST_F(ResultsTest, NextAfterTheLastSongPlaysItAgainAndListReturnsToThePanel) {
    loadGuitarWith({tenPicks("a"), tenPicks("b")});
    // Song 1 is the last of the two, so the next song is itself; further down, song 0 leads on to
    // "b".
    playHitting(1, 4);
    EXPECT_EQ(results().nextSong.name, "b");
    el("NextButton").getComponent<engine::Button>()->click();
    EXPECT_TRUE(game().isGameStart);
    EXPECT_EQ(game().nowSong.name, "b");
    EXPECT_FALSE(el("ResultDialog").activeSelf());
    EXPECT_TRUE(results().resStars.empty());
    // Every string starts again on its first tone.
    EXPECT_EQ(str(1).nowTone, 27);
    EXPECT_EQ(str(2).nowTone, 22);
    // Next has left a game running; it is stopped before another song is played.
    game().stopGame();
    playHitting(0, 4);
    EXPECT_EQ(results().nextSong.name, "b");
    el("ListButton").getComponent<engine::Button>()->click();
    EXPECT_TRUE(el("SongPanel").activeSelf());
    EXPECT_FALSE(el("ResultDialog").activeSelf());
    EXPECT_FALSE(game().isGameStart);
}

TEST_F(ResultsTest, QuitAndResultsAreTheMomentsToConsiderARating) {
    loadGuitarWith({tenPicks("rate")});
    EXPECT_EQ(h->screens().find("ReviewStrategyManager"), nullptr);
    int quits = 0, results = 0;
    // The hooks are static members, replaced by counters after the screen has loaded. Reaching the
    // results must raise one count and leave the other alone.
    Controller::CrdGameController::RequestAppReviewAtQuit = [&] { ++quits; };
    Controller::CrdGameController::RequestAppReviewAtResults = [&] { ++results; };
    play(0);
    el("QuitGame").getComponent<Controller::test>()->onClick();
    EXPECT_EQ(quits, 1);
    playHitting(0, 5);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(ResultsTest, TheScreenHandsBothMomentsToTheReviewManager) {
    loadGuitarWith({tenPicks("rate")});
    playHitting(0, 5);
    // The hooks stay as the screen left them here. The manager is absent right after loading, as
    // the test above checks, and exists once results have been shown.
    EXPECT_NE(h->screens().find("ReviewStrategyManager"), nullptr);
}
