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
    // As tall as the six rows: from the top of string 6's row to the bottom of string 1's.
    const float six = bank.posStr6.y - bank.posStr1.y + 120;
    EXPECT_FLOAT_EQ(first.rect().size().y, six);
    EXPECT_FLOAT_EQ(first.rect().anchoredPosition.y, bank.posStr6.y - six);
    EXPECT_EQ(spawner().livingNotes.front()->noteWidth, 6);
    runTo(dueAt(0) + 0.4);  // missed and recycled
    runTo(dueAt(132300) - 2.2);
    ASSERT_FALSE(spawner().livingNotes.empty());
    Controller::NoteObj* second = spawner().livingNotes.front();
    EXPECT_EQ(&second->element(), &first);
    EXPECT_EQ(first.rect().rotation, 0);
    EXPECT_FLOAT_EQ(first.rect().anchoredPosition.y, bank.posStr6.y);
    // A one-string strum is as tall as its string's row.
    runTo(dueAt(176400) - 2.2);
    Controller::NoteObj* one = spawner().livingNotes.back();
    EXPECT_EQ(one->noteType, 1);
    EXPECT_EQ(one->noteWidth, 1);
    EXPECT_EQ(one->element().rect().size(), (engine::Vec2{120, 120}));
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

TEST_F(SongGameTest, StrumBarsCoverTheirStringsAndStayInsideTheField) {
    // Every run of strings, both directions: the bar on the canvas spans the centres of the
    // strings it covers, not those of the strings beside it, and stays on the canvas.
    std::vector<std::pair<std::int64_t, int>> strings, tones;
    std::int64_t at = 0;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) {
            if (a == b)
                continue;
            strings.push_back({at, 10 * a + b});
            for (int k = std::min(a, b); k <= std::max(a, b); ++k)
                tones.push_back({0, P(27)});
            at += 4410;
        }
    loadGuitarWith({{"bars", 44100, strings, tones, {}}});
    play(0);
    int checked = 0;
    for (const auto& [due, payload] : strings) {
        runTo(dueAt(due) - 2.0);
        const Controller::NoteObj* n = nullptr;
        for (const auto* x : spawner().livingNotes)
            if (x->playTimeInSample == due)
                n = x;
        ASSERT_NE(n, nullptr);
        const int a = n->bassNote - n->noteWidth + 1, b = n->bassNote;
        SCOPED_TRACE(payload);
        const engine::Rect bar = n->element().rect().canvasRect();
        EXPECT_GE(bar.y, 0);
        EXPECT_LE(bar.y + bar.h, engine::kCanvasSize.y);
        for (int s = 1; s <= 6; ++s) {
            const float y = stringCentre(s).y;
            const bool inside = y > bar.y && y < bar.y + bar.h;
            EXPECT_EQ(inside, s >= a && s <= b) << "string " << s;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 30);
}
