// Chord diagrams: where marks, fret numbers and fingers go, and what a touch plays.
#include <map>

#include "ChordLibFixture.h"
#include "foundation/ChordDao.h"
#include "platform/Image.h"

namespace {

using engine::Vec2;

struct Finger {
    int finger;
    Vec2 pos;
    float width;  // 24 = a single dot
};

struct DiagramCase {
    std::string what, frets, fingers;
    std::vector<Vec2> mutes;  // shown mute marks, in order
    std::vector<int> open;    // string indexes with an open mark
    bool nut;
    int firstFret;
    std::vector<Finger> shown;  // fingers not listed are hidden
};

Chord shape(const DiagramCase& c) {
    Chord chord;
    chord.Id = 7000;
    chord.Root = "T";
    chord.Full = c.what;
    chord.Frets = c.frets;
    chord.Fingers = c.fingers;
    return chord;
}

}  // namespace

TEST_F(ChordLibTest, DiagramPlacesMarksFretNumbersAndFingersOnTheirStringsAndFrets) {
    // x = string index * 27 - 12 (string 6 = index 0, left), y = -31 * rows below the top - 16.
    const std::vector<DiagramCase> cases = {
        {"open C",
         "-1,3,2,0,1,0",
         "0,3,2,0,1,0",
         {{-12, 14}},
         {3, 5},
         true,
         1,
         {{1, {96, -16}, 24}, {2, {42, -47}, 24}, {3, {15, -78}, 24}}},
        {"G with string 5 muted",
         "3,-1,0,0,0,3",
         "2,0,0,0,0,3",
         {{15, 14}},
         {2, 3, 4},
         true,
         1,
         {{2, {-12, -78}, 24}, {3, {123, -78}, 24}}},
        {"up the neck",
         "-1,-1,5,7,8,7",
         "0,0,1,3,4,2",
         {{-12, 14}, {15, 14}},
         {},
         false,
         5,
         {{1, {42, -16}, 24}, {2, {123, -78}, 24}, {3, {69, -78}, 24}, {4, {96, -109}, 24}}},
        {"F barre",
         "1,3,3,2,1,1",
         "1,3,4,2,1,1",
         {},
         {},
         true,
         1,
         {{1, {-12, -16}, 154}, {2, {69, -47}, 24}, {3, {15, -78}, 24}, {4, {42, -78}, 24}}},
        {"A minor barre at 5",
         "5,7,7,5,5,5",
         "1,3,4,1,1,1",
         {},
         {},
         false,
         5,
         {{1, {-12, -16}, 154}, {3, {15, -78}, 24}, {4, {42, -78}, 24}}},
        // A barre over two strings stops at the last string it presses, not over open strings.
        {"Cmaj11 partial barre",
         "-1,3,3,0,0,0",
         "0,1,1,0,0,0",
         {{-12, 14}},
         {3, 4, 5},
         true,
         1,
         {{1, {15, -78}, 50}}},
        // Open strings with a shape high up the neck: the chart starts at the shape.
        {"Csus2 at 7 with an open string",
         "8,-1,0,7,8,8",
         "2,0,0,1,3,4",
         {{15, 14}},
         {2},
         false,
         7,
         {{1, {69, -16}, 24}, {2, {-12, -47}, 24}, {3, {96, -47}, 24}, {4, {123, -47}, 24}}},
    };
    openLibrary();
    Controller::ChordGraphic& g = diagram(0);
    for (const DiagramCase& c : cases) {
        SCOPED_TRACE(c.what);
        g.setCrdGraphic(shape(c));
        std::vector<Vec2> mutes;
        for (engine::Element* m : g.muteLable)
            if (m->activeSelf())
                mutes.push_back(m->rect().anchoredPosition);
        EXPECT_EQ(mutes, c.mutes);
        for (int j = 0; j < 6; ++j) {
            engine::Element* o = g.openLables[size_t(j)];
            const bool expected = std::find(c.open.begin(), c.open.end(), j) != c.open.end();
            EXPECT_EQ(o->activeSelf(), expected) << "open mark " << j;
            if (expected) {
                EXPECT_EQ(o->rect().anchoredPosition, (Vec2{float(j) * 27 - 12, 14}));
            }
        }
        EXPECT_EQ(g.fretNeck->activeSelf(), c.nut);
        EXPECT_EQ(g.lowestFret, c.firstFret);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(g.fretLables[size_t(j)]->text, std::to_string(c.firstFret + j));
        std::map<int, Finger> shown;
        for (const Finger& f : c.shown)
            shown[f.finger] = f;
        for (int f = 1; f <= 4; ++f) {
            engine::Element& label = *g.fingerLables[size_t(f - 1)];
            ASSERT_EQ(label.activeSelf(), shown.count(f) == 1) << "finger " << f;
            if (!label.activeSelf())
                continue;
            EXPECT_EQ(label.rect().anchoredPosition, shown[f].pos) << "finger " << f;
            EXPECT_EQ(label.rect().size(), (Vec2{shown[f].width, 24})) << "finger " << f;
        }
    }
}

TEST_F(ChordLibTest, DiagramStaysOnTheBoardForEveryShapeOfTheTable) {
    openLibrary();
    Controller::ChordGraphic& g = diagram(0);
    int shapes = 0;
    for (size_t r = 0; r < filter().rootFromData.size(); ++r)
        for (const std::string& m : filter().listModFromData[r])
            for (const Chord& c :
                 Dao::ChordDao::GetChordsByRootAndMode(filter().rootFromData[r], m)) {
                g.setCrdGraphic(c);
                ++shapes;
                for (engine::Element* label : g.fingerLables) {
                    if (!label->activeSelf())
                        continue;
                    const Vec2 p = label->rect().anchoredPosition;
                    const float right = p.x + label->rect().size().x;
                    ASSERT_GE(p.y, -16 - 31 * 4) << c.ToString();
                    ASSERT_LE(p.y, -16) << c.ToString();
                    ASSERT_LE(right, 5 * 27 + 12 + 1) << c.ToString();
                }
            }
    EXPECT_GT(shapes, 1500);
}

TEST_F(ChordLibTest, TouchingADiagramShowsItsButtonAndArpeggiatesThenStrumsTheChord) {
    openLibrary();  // C major: its first shape is the open C, x32010
    ASSERT_EQ(diagram(0).chodInGraph.Frets, "-1,3,2,0,1,0");
    h->audio().clear();
    const double t0 = h->clock().unscaledTime();
    tap("CrdOutline_0");
    EXPECT_TRUE(diagram(0).addChordButton->activeSelf());
    EXPECT_TRUE(el("CrdOutline_0").find("Glow")->activeSelf());
    h->advance(2.0f);
    // C3 E3 G3 C4 E4 (MIDI 48 52 55 60 64, tone = MIDI - 37), low to high, then again.
    const std::vector<int> c = {11, 15, 18, 23, 27};
    std::vector<int> expected = c;
    expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(startedTones(), expected);
    const auto starts = h->audio().starts();
    ASSERT_EQ(starts.size(), 10u);
    // Each wait counts from the frame it began on, so a gap is its wait plus under a frame.
    const double frame = 1.0 / 60;
    for (size_t i = 1; i < 10; ++i) {
        const double gap = starts[i].time - starts[i - 1].time;
        const double wait = i <= 5 ? 0.21 : 0.05;
        EXPECT_GE(gap, wait - 1e-6) << i;
        EXPECT_LT(gap, wait + frame + 1e-6) << i;
    }
    EXPECT_LT(starts[0].time - t0, 2 * frame);
    for (const auto& s : starts)
        EXPECT_EQ(s.clip.rfind("Audios/Acoustic/", 0), 0u) << s.clip;

    // Another diagram takes over; the first one's button hides. Touching it again turns it off.
    tap("CrdOutline_1");
    EXPECT_FALSE(diagram(0).toggle->isOn());
    EXPECT_FALSE(diagram(0).addChordButton->activeSelf());
    EXPECT_TRUE(diagram(1).addChordButton->activeSelf());
    h->advance(2.0f);  // its chord has sounded; a routine is never cut short by a turn-off
    h->audio().clear();
    tap("CrdOutline_1");
    EXPECT_FALSE(diagram(1).toggle->isOn());
    EXPECT_FALSE(diagram(1).addChordButton->activeSelf());
    h->advance(1.0f);
    EXPECT_TRUE(h->audio().starts().empty());
}

TEST_F(ChordLibTest, MutedStringsAreNotPlayed) {
    openLibrary();
    tap("Root_D");  // D major's first shape xx0232: D3 A3 D4 F#4
    ASSERT_EQ(diagram(0).chodInGraph.Frets, "-1,-1,0,2,3,2");
    h->audio().clear();
    tap("CrdOutline_0");
    h->advance(0.8f);
    EXPECT_EQ(startedTones(), (std::vector<int>{13, 20, 25, 29}));
}

TEST_F(ChordLibTest, AddButtonIsRedAndTurnedForAChordOnThePanel) {
    putBar({1, 305});  // C (the first C shape) and D
    openLibrary();
    struct Look {
        size_t frame;
        bool added;
    };
    for (const Look& l : {Look{0, true}, Look{1, false}}) {
        tap("CrdOutline_" + std::to_string(l.frame));
        engine::Element& button = *diagram(l.frame).addChordButton;
        ASSERT_TRUE(button.activeSelf());
        EXPECT_EQ(diagram(l.frame).isCrdAdded, l.added);
        const engine::Color color = button.getComponent<engine::Image>()->color;
        const engine::Color want = l.added ? engine::Color{242 / 255.f, 138 / 255.f, 128 / 255.f, 1}
                                           : engine::Color{1, 1, 1, 1};
        EXPECT_NEAR(color.r, want.r, 1e-6);
        EXPECT_NEAR(color.g, want.g, 1e-6);
        EXPECT_NEAR(color.b, want.b, 1e-6);
        EXPECT_EQ(color.a, 1);
        EXPECT_FLOAT_EQ(button.rect().rotation, l.added ? 45 : 0);
        EXPECT_EQ(diagram(l.frame).hintLable->text, l.added ? "on your bar" : "tap to hear");
    }
}
