// Notes that teach: fret numbers on picks, chord names on strums, the coming chord's diagram.
#include "SongFixture.h"

#include "songgame/NoteLabels.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

// Tone numbers of a shape's frets, string 6 first (-1 muted).
std::vector<int> shapeTones(std::vector<int> frets) {
    static const int open[] = {3, 8, 13, 18, 22, 27};
    std::vector<int> out;
    for (size_t i = 0; i < 6; ++i)
        if (frets[i] >= 0)
            out.push_back(open[i] + frets[i]);
    return out;
}

Controller::NoteLabels& labels(const engine::Element& field) {
    return *field.getComponent<Controller::NoteLabels>();
}

}  // namespace

TEST(NoteLabels, ChordsAreNamedAsGuitaristsSpellThem) {
    const std::pair<std::vector<int>, const char*> cases[] = {
        {{-1, 3, 2, 0, 1, 0}, "C"},   {{-1, 0, 2, 2, 1, 0}, "Am"},
        {{3, 2, 0, 0, 0, 1}, "G7"},   {{-1, 3, 2, 0, 0, 0}, "Cmaj7"},
        {{1, 3, 3, 2, 1, 1}, "F"},    {{-1, 1, 3, 3, 3, 1}, "Bb"},
        {{-1, -1, 0, 2, 3, 1}, "Dm"}, {{-1, -1, 0, 2, 3, 3}, "Dsus4"},
        {{0, 2, 0, 1, 0, 0}, "E7"},   {{-1, 2, 4, 4, 3, 2}, "Bm"},
        {{-1, 0, 2, 0, 2, 0}, "A7"},  {{-1, 2, 3, 4, 3, -1}, "Bdim"},
    };
    for (const auto& [frets, name] : cases)
        EXPECT_EQ(Controller::chordNameOf(shapeTones(frets)), name) << name;
    EXPECT_EQ(Controller::chordNameOf({3, 4, 5}), "") << "a cluster is no chord";
}

TEST_F(SongGameTest, PicksShowTheirFretStrumsTheirChordAndTheNextChordShowsABarAhead) {
    // A pick on string 2 fret 3 (D4), a C strum at 1 s, an Am strum at 4 s.
    TestSong s{"teach", 44100, {{0, 2}, {44100, 51}, {176400, 51}}, {}, {}};
    s.tone = {{0, P(25)}};
    for (int t : shapeTones({-1, 3, 2, 0, 1, 0}))
        s.tone.push_back({0, P(t)});
    for (int t : shapeTones({-1, 0, 2, 2, 1, 0}))
        s.tone.push_back({0, P(t)});
    loadGuitarWith({s});
    play(0);
    runTo(1.3);
    auto& l = labels(el("NoteField"));
    ASSERT_EQ(spawner().livingNotes.size(), 2u);
    EXPECT_EQ(l.labelOf(*spawner().livingNotes[0]), "3");
    EXPECT_EQ(l.labelOf(*spawner().livingNotes[1]), "C");
    // Each chord shows from 2 s before it is due, not earlier.
    EXPECT_EQ(l.comingChord(), "C");
    runTo(dueAt(176400) - Controller::NoteLabels::kAheadSeconds - 0.05);
    EXPECT_EQ(l.comingChord(), "");
    runTo(dueAt(176400) - Controller::NoteLabels::kAheadSeconds + 0.05);
    EXPECT_EQ(l.comingChord(), "Am");
    EXPECT_TRUE(el("ComingChord").activeSelf());
    EXPECT_FALSE(el("Dot_1").activeSelf()) << "string 1 open";
    EXPECT_TRUE(el("Dot_2").activeSelf()) << "string 2 fret 1";
    EXPECT_EQ(el("Mark_6").getComponent<engine::Text>()->text, "x");
    const auto* am = spawner().livingNotes.back();
    EXPECT_EQ(l.labelOf(*am), "Am");
    runTo(dueAt(176400) + 0.1);
    EXPECT_EQ(l.comingChord(), "") << "gone once it is due";
}
