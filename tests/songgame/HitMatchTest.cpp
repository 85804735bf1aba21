// Hit matching: the window's edges, strums needing every string, what costs nothing.
#include "SongFixture.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

}  // namespace

class HitTest : public SongGameTest {
  protected:
    // Puts the game clock at `offset` seconds from the head note's due time (at 44100).
    void clockAt(std::int64_t due, double offset) {
        game().timePass = float(2.24 + double(due) / 44100 + offset);
    }
};

TEST_F(HitTest, TheHitWindowIsStrictOnBothSides) {
    loadGuitarWith({{"window", 44100, {{441000, 1}}, {{0, P(27)}}, {}}});
    play(0);
    h->step();
    ASSERT_EQ(spawner().livingNotes.size(), 0u);
    runTo(dueAt(441000) - 2.0);
    ASSERT_EQ(spawner().livingNotes.size(), 1u);
    const float w = matcher().hitWindowScale;
    struct Case {
        double offset;
        bool hit;
    };
    for (Case c : {Case{-w - 0.002, false}, Case{-w + 0.002, true}, Case{0, true},
                   Case{w - 0.002, true}, Case{w + 0.002, false}}) {
        SCOPED_TRACE(c.offset);
        clockAt(441000, c.offset);
        matcher().latestNoteObj = spawner().livingNotes.front();
        EXPECT_EQ(matcher().isHitInWindow(), c.hit);
    }
    // The window never outlasts the miss: the late side is bounded by 0.21 s.
    EXPECT_LT(w, Controller::NoteObj::kMissSeconds);
}

TEST_F(HitTest, AStrumNeedsOneTouchPerCoveredString) {
    // 64 covers strings 4..6; then a pick on 2; then 46 again.
    const std::vector<std::pair<std::int64_t, int>> tones = {
        {0, P(3)}, {0, P(8)}, {0, P(13)}, {0, P(22)}, {0, P(3)}, {0, P(8)}, {0, P(13)}};
    loadGuitarWith({{"strum", 44100, {{44100, 64}, {88200, 2}, {132300, 46}}, tones, {}}});
    play(0);
    runTo(dueAt(44100) - 0.05);
    // Strings 6 and 5 in the window, and string 1 (wrong) and 3 (not covered): no hit.
    for (int s : {6, 1, 5, 3})
        touch(s);
    EXPECT_EQ(matcher().hitPoint, 2);
    EXPECT_EQ(game().score, 0);
    touch(4);
    EXPECT_EQ(game().score, 1);
    EXPECT_EQ(matcher().hitPoint, 0);
    // The pick on 2 is hit by one touch; an extra touch costs nothing.
    runTo(dueAt(88200));
    touch(2);
    touch(2);
    EXPECT_EQ(game().score, 2);
    // Three touches on string 5 complete the last strum.
    runTo(dueAt(132300) + 0.05);
    touch(5);
    touch(5);
    EXPECT_EQ(game().score, 2);
    touch(5);
    EXPECT_EQ(game().score, 3);
    EXPECT_LE(game().score, game().goal);
}

TEST_F(HitTest, TouchesOutsideTheWindowNeitherCountNorReset) {
    const std::vector<std::pair<std::int64_t, int>> tones = {{0, P(3)}, {0, P(8)}, {0, P(13)},
                                                             {0, P(3)}, {0, P(8)}, {0, P(13)}};
    loadGuitarWith({{"reset", 44100, {{44100, 64}, {88200, 64}}, tones, {}}});
    play(0);
    runTo(dueAt(44100) - 0.05);
    touch(6);
    touch(5);
    ASSERT_EQ(matcher().hitPoint, 2);
    // Just outside the window on a string of the head note: nothing changes.
    const float now = game().timePass;
    clockAt(44100, -matcher().hitWindowScale - 0.01);
    touch(4);
    EXPECT_EQ(matcher().hitPoint, 2);
    EXPECT_EQ(game().score, 0);
    game().timePass = now;
    // The head note is missed: the next touch starts the new head from 0.
    runTo(dueAt(44100) + 0.25);
    runTo(dueAt(88200) - 0.05);
    touch(6);
    EXPECT_EQ(matcher().hitPoint, 1);
    EXPECT_EQ(matcher().latestNoteObj, spawner().livingNotes.front());
}

TEST_F(HitTest, AHitShowsARingAndMovesTheStringOn) {
    loadGuitarWith({{"ring", 44100, {{44100, 1}, {88200, 1}}, {{0, P(27)}, {0, P(30)}}, {}}});
    play(0);
    EXPECT_EQ(str(1).nowTone, 27);
    runTo(dueAt(44100));
    h->audio().clear();
    touch(1);
    EXPECT_EQ(startedTones(), std::vector<std::string>{"27"});
    EXPECT_EQ(str(1).nowTone, 30);  // hit: on to the next tone at once
    engine::Element& effects = el("HitEffects");
    ASSERT_EQ(effects.childCount(), 1u);
    EXPECT_TRUE(effects.child(0)->activeSelf());
    h->advance(0.35f);
    EXPECT_FALSE(effects.child(0)->activeSelf());  // back in the ring pool
    EXPECT_EQ(el("HitEffects").getComponent<Controller::GameEffector>()->roundPool.size(), 1u);
}

TEST_F(HitTest, WithoutAGameTouchesSoundButChangeNothing) {
    loadGuitarWith({{"idle", 44100, {{0, 1}}, {{0, P(27)}}, {}}});
    h->audio().clear();
    touch(1);
    EXPECT_EQ(startedTones().size(), 1u);
    EXPECT_EQ(matcher().hitPoint, 0);
    EXPECT_EQ(matcher().latestNoteObj, nullptr);
}

TEST_F(HitTest, TheRingOfATurnedStrumSitsOnTheNote) {
    const std::vector<std::pair<std::int64_t, int>> tones = {{0, P(13)}, {0, P(18)}};
    loadGuitarWith({{"up", 44100, {{44100, 34}}, tones, {}}});
    play(0);
    runTo(dueAt(44100));
    engine::Element& note = spawner().livingNotes.front()->element();
    ASSERT_EQ(note.rect().rotation, 180);
    const engine::Rect body = note.rect().canvasRect();
    touch(3);
    touch(4);
    ASSERT_EQ(game().score, 1);
    const engine::Vec2 ring = el("HitEffects").child(0)->rect().canvasRect().center();
    EXPECT_TRUE(body.contains(ring)) << ring.x << " " << ring.y;
}

TEST_F(HitTest, TheWindowReachesAsManyFramesEarlyAsLate) {
    // Touches on whole frames around the due time, for notes at several phases of the frame
    // grid: as many frames hit before the due time as after it.
    for (std::int64_t due : {441, 61740, 264600 + 200}) {
        SCOPED_TRACE(due);
        int early = 0, late = 0;
        for (int k = -14; k <= 14; ++k) {
            h->load("Blank");
            loadGuitarWith({{"phase", 44100, {{due, 1}}, {{0, P(27)}}, {}}});
            play(0);
            runTo(dueAt(due) + k / 60.0);
            const double at = h->clock().unscaledTime() - gameStart - dueAt(due);
            touch(1);
            if (game().score == 1 && std::abs(at) > 1e-6)
                (at < 0 ? early : late)++;
            game().stopGame();
        }
        EXPECT_EQ(early, 9) << "0.15 s before at 60 frames per second";
        EXPECT_EQ(late, 9) << "and 0.15 s after";
    }
}
