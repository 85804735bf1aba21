// Notes on the field: where they are when due, misses, turning, pooling.
#include "SongFixture.h"

#include "foundation/TransfromBank.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

}  // namespace

TEST_F(SongGameTest, ANoteIsOverTheHitLineWhenDueAndGoneAfterItsMiss) {
    loadGuitarWith({{"move", 44100, {{44100, 3}}, {{0, P(18)}}, {}}});
    play(0);
    const float speed = spawner().noteSpeed;
    runTo(dueAt(44100));
    ASSERT_EQ(spawner().livingNotes.size(), 1u);
    engine::Element& note = spawner().livingNotes.front()->element();
    // Placed by the game clock, which runTo leaves within one frame past the due time.
    const float x = note.rect().anchoredPosition.x;
    EXPECT_NEAR(x, -2.24f * speed, speed / 60 + 0.5f);
    EXPECT_EQ(note.rect().anchoredPosition.y, TransfromBank::Instance().posStr3.y);
    // Its centre is on the hit line, over string 3.
    const engine::Vec2 centre = note.rect().canvasRect().center();
    EXPECT_NEAR(centre.x, 411, speed / 60 * 1.4f + 1);
    EXPECT_NEAR(centre.y, stringCentre(3).y, 1);
    // Missed at 0.21 s: out of the living notes, string 3 moved on (to its open tone), still
    // moving; recycled (hidden) after 0.31 s.
    runTo(dueAt(44100) + 0.23);
    EXPECT_TRUE(spawner().livingNotes.empty());
    EXPECT_EQ(str(3).nowTone, 18);
    EXPECT_TRUE(note.activeSelf());
    runTo(dueAt(44100) + 0.33);
    EXPECT_FALSE(note.activeSelf());
    EXPECT_NEAR(note.rect().anchoredPosition.x, -2.55f * speed, speed / 60 + 1);
    EXPECT_EQ(spawner().pickNotePool.size(), 1u);
}

TEST_F(SongGameTest, StrumNotesAreSizedAndTurnedByTheirPayload) {
    // 16 (string 1 to 6) is turned half a turn; its element reused for 61 is upright again.
    loadGuitarWith({{"strum",
                     44100,
                     {{0, 16}, {132300, 61}, {176400, 33}},
                     {{0, P(3)},
                      {0, P(8)},
                      {0, P(13)},
                      {0, P(18)},
                      {0, P(22)},
                      {0, P(27)},
                      {0, P(3)},
                      {0, P(8)},
                      {0, P(13)},
                      {0, P(18)},
                      {0, P(22)},
                      {0, P(27)},
                      {0, P(18)}},
                     {}}});
    play(0);
    h->step();
    const auto& bank = TransfromBank::Instance();
    engine::Element& first = spawner().livingNotes.front()->element();
    EXPECT_EQ(first.rect().rotation, 180);
    EXPECT_EQ(first.rect().size().y, 616);
    EXPECT_FLOAT_EQ(first.rect().anchoredPosition.y, bank.posStr6.y - 616);
    EXPECT_EQ(spawner().livingNotes.front()->noteWidth, 6);
    runTo(dueAt(0) + 0.4);  // missed and recycled
    runTo(dueAt(132300) - 2.2);
    ASSERT_FALSE(spawner().livingNotes.empty());
    Controller::NoteObj* second = spawner().livingNotes.front();
    EXPECT_EQ(&second->element(), &first);
    EXPECT_EQ(first.rect().rotation, 0);
    EXPECT_FLOAT_EQ(first.rect().anchoredPosition.y, bank.posStr6.y);
    // A one-string strum is drawn at the default size on its string's row.
    runTo(dueAt(176400) - 2.2);
    Controller::NoteObj* one = spawner().livingNotes.back();
    EXPECT_EQ(one->noteType, 1);
    EXPECT_EQ(one->noteWidth, 1);
    EXPECT_EQ(one->element().rect().size(), (engine::Vec2{120, 616}));
    EXPECT_FLOAT_EQ(one->element().rect().anchoredPosition.y, bank.posStr3.y);
}

TEST_F(SongGameTest, StoppingClearsTheFieldAndNotesArePooled) {
    loadGuitarWith({{"pool",
                     44100,
                     {{0, 1}, {22050, 2}, {44100, 3}},
                     {{0, P(27)}, {0, P(22)}, {0, P(18)}},
                     {}}});
    spawner().clearScreen();  // nothing living: nothing happens
    EXPECT_TRUE(spawner().pickNotePool.empty());
    play(0);
    runTo(1.1);
    ASSERT_EQ(spawner().livingNotes.size(), 3u);
    el("QuitGame").getComponent<Controller::test>()->onClick();
    EXPECT_TRUE(spawner().livingNotes.empty());
    EXPECT_EQ(spawner().pickNotePool.size(), 3u);
    EXPECT_FALSE(game().isGameStart);
    EXPECT_TRUE(el("SongPanel").activeSelf());
    EXPECT_FALSE(el("QuitGame").activeSelf());
    EXPECT_FALSE(el("GameLane").activeSelf());
    // The next game reuses them: no new note elements.
    play(0);
    gameStart = h->clock().unscaledTime();
    runTo(1.1);
    EXPECT_TRUE(spawner().pickNotePool.empty());
    size_t notes = 0;
    for (auto& c : el("NoteField").children())
        notes += c->getComponent<Controller::NoteObj>() != nullptr;
    EXPECT_EQ(notes, 3u);
}

TEST_F(SongGameTest, MissedNotesNeverOutliveTheirGame) {
    const std::vector<std::pair<std::int64_t, int>> tones = {{0, P(25)}, {0, P(30)}};
    loadGuitarWith({{"late", 44100, {{0, 1}, {44100, 1}}, tones, {}}});
    // A frame long enough to pass the miss and the removal at once still counts the miss:
    // the note leaves the living notes and its string moves on.
    play(0);
    runTo(dueAt(0) + 0.15);
    ASSERT_EQ(spawner().livingNotes.size(), 2u);
    h->step(0.2f);
    EXPECT_EQ(spawner().livingNotes.size(), 1u);
    EXPECT_EQ(str(1).nowTone, 30);
    EXPECT_EQ(spawner().pickNotePool.size(), 1u);
    // A missed note still on the field when the game is quit goes back to its pool too.
    runTo(dueAt(44100) + 0.25);
    ASSERT_TRUE(spawner().livingNotes.empty());
    ASSERT_EQ(spawner().pickNotePool.size(), 1u);  // the second note is missed, still moving
    el("QuitGame").getComponent<Controller::test>()->onClick();
    h->step();
    EXPECT_EQ(spawner().pickNotePool.size(), 2u);
}
