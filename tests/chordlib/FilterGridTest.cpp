// The root and chord-name lists and the grid of diagrams, on the real chord table and on
// small tables made for one case.
#include <set>
#include <sstream>

#include "ChordLibFixture.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"

namespace {

using Controller::FilterItemColors;

engine::Color textColor(engine::Element& item) {
    return Controller::itemText(item)->color;
}

bool isOn(engine::Element& item) {
    return item.getComponent<engine::Toggle>()->isOn();
}

// Pitch class (0 = C) of a tone number: tone t sounds MIDI note t + 37.
int pitchClass(int tone) {
    // Tone 15 is MIDI 52, and 52 % 12 = 4, an E. Callers must drop the muted mark -1 first: (-1 +
    // 37) % 12 is 0, which would count as a C.
    return (tone + 37) % 12;
}

}  // namespace

TEST_F(ChordLibTest, RootsAndNamesComeInTableOrderAndTheFirstOfEachIsChosen) {
    openLibrary();
    const std::vector<std::string> roots = {"C",  "C#", "D",  "D#", "E",  "F",
                                            "F#", "G",  "G#", "A",  "A#", "B"};
    EXPECT_EQ(filter().rootFromData, roots);
    // Fatal, because the loop below indexes rootItems by the length of roots.
    ASSERT_EQ(filter().rootItems.size(), roots.size());
    // Black keys show both names while no key decides between them.
    const std::vector<std::string> labels = {"C",     "C#/D♭", "D",     "D#/E♭", "E",     "F",
                                             "F#/G♭", "G",     "G#/A♭", "A",     "A#/B♭", "B"};
    for (size_t i = 0; i < roots.size(); ++i) {
        engine::Element& item = *filter().rootItems[i];
        EXPECT_EQ(Controller::itemText(item)->text, labels[i]);
        EXPECT_EQ(item.parent()->name(), "RootGrid");
        EXPECT_EQ(isOn(item), i == 0) << roots[i];
        EXPECT_EQ(textColor(item), i == 0 ? FilterItemColors::chosen : FilterItemColors::normal);
    }
    // G's names as the table lists them: major, minor, seventh, major seventh, ...
    const auto& g = filter().listModFromData[7];
    // Guards begin() + 5 below, which would run past the end of a shorter list.
    ASSERT_GE(g.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(g.begin(), g.begin() + 5),
              (std::vector<std::string>{"G", "Gm", "G7", "Gmaj7", "Gm7"}));
    EXPECT_EQ(filter().chosenRoot, "C");
    EXPECT_EQ(filter().chosenMod, "C");
    EXPECT_TRUE(isOn(*filter().modItems[0]));
    EXPECT_EQ(textColor(*filter().modItems[0]), FilterItemColors::chosen);
    EXPECT_EQ(textColor(*filter().modItems[1]), FilterItemColors::normal);
    // The list keeps 38 items even though C has only 36 names; the spare ones are hidden, not
    // removed.
    EXPECT_EQ(filter().modItems.size(), 38u);
}

TEST_F(ChordLibTest, NameListShowsEachRootsNamesAndIsScrolledToTheTop) {
    openLibrary();
    // Roots with the most names (36) and one with fewer (35); C is chosen at the start.
    struct Case {
        std::string root;
        size_t names;
    };
    // C# goes first because C is already on: touching it straight away would change nothing and
    // prove nothing. Coming after C#, the touch on C is a real change of root.
    for (const Case& c : {Case{"C#", 35}, Case{"C", 36}, Case{"G", 36}}) {
        SCOPED_TRACE(c.root);
        // Scrolls to the bottom (0) first, so that the position of 1 checked below can only come
        // from the change of root.
        el("ModScroll").getComponent<engine::ScrollRect>()->setVerticalNormalizedPosition(0);
        tap("Root_" + c.root);
        const auto& names = Dao::ChordDao::GetModesByRootName(c.root);
        ASSERT_EQ(names.size(), c.names);
        // Runs over all 38 items, so leftovers from a longer list are caught: after C#, items 35
        // to 37 must be hidden.
        for (size_t i = 0; i < 38; ++i) {
            engine::Element& item = *filter().modItems[i];
            EXPECT_EQ(item.activeSelf(), i < c.names) << i;
            if (i < c.names) {
                EXPECT_EQ(Controller::itemText(item)->text, names[i]);
            }
        }
        // 35 names give 35 * 50 - 4 = 1746, and 36 give 1796.
        EXPECT_FLOAT_EQ(el("ModGrid").rect().size().y, float(c.names) * 50 - 4);
        EXPECT_FLOAT_EQ(
            el("ModScroll").getComponent<engine::ScrollRect>()->verticalNormalizedPosition(), 1);
        EXPECT_EQ(filter().chosenRoot, c.root);
        EXPECT_EQ(filter().chosenMod, names[0]);
    }
}

TEST_F(ChordLibTest, ReturningToARootChoosesItsFirstNameNotTheOneChosenBefore) {
    openLibrary();
    tap("Root_A");
    tap("Mode_A7");  // the third name of A
    EXPECT_EQ(filter().chosenMod, "A7");
    EXPECT_EQ(textColor(el("Mode_A7")), FilterItemColors::chosen);
    tap("Root_B");
    EXPECT_EQ(filter().chosenMod, "B");
    // A7 was the choice when A was left, so a remembered choice would show up here as A7 instead
    // of A.
    tap("Root_A");
    EXPECT_EQ(filter().chosenRoot, "A");
    EXPECT_EQ(filter().chosenMod, "A");
    EXPECT_TRUE(isOn(el("Mode_A")));
    EXPECT_FALSE(isOn(el("Mode_A7")));
    EXPECT_EQ(textColor(el("Mode_A7")), FilterItemColors::normal);
    for (const Chord& c : grid().chordsInGrid)
        EXPECT_EQ(c.Full, "A");
    // Touching the root that is on changes nothing.
    tap("Mode_Am");
    // Am is not A's first name, so if this touch chose the root afresh, chosenMod would fall back
    // to "A".
    tap("Root_A");
    EXPECT_EQ(filter().chosenMod, "Am");
}

TEST_F(ChordLibTest, GridShowsEveryShapeOfTheNameAndEachSoundsThatChord) {
    openLibrary();
    // Pitch classes a guitarist expects: B9#11 = B D# F# A C# F (E#); Em7 = E G B D.
    struct Case {
        // A shape may sound only pitch classes in allowed and must sound all of those in required.
        // The difference is what a fingering may leave out: for Em7 that is 11, the fifth B, while
        // E, G and D (4, 7, 2) must be heard.
        std::string root, name;
        size_t shapes;
        std::set<int> allowed, required;
    };
    const std::vector<Case> cases = {
        {"B", "B9#11", 3, {11, 3, 6, 9, 1, 5}, {11, 3, 9}},
        {"E", "Em7", 6, {4, 7, 11, 2}, {4, 7, 2}},
        {"G", "G7", 6, {7, 11, 2, 5}, {7, 11, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap("Root_" + c.root);
        el("ModScroll").getComponent<engine::ScrollRect>()->setVerticalNormalizedPosition(1);
        // Sets the name and builds the grid by direct calls, so the case does not depend on the
        // name's item lying in the visible part of the scrolled list.
        filter().chosenMod = c.name;
        grid().generatChordsByRoot(c.root, c.name);
        h->step();
        // Fatal, since the loop below indexes chordsInGrid up to the expected count.
        ASSERT_EQ(grid().chordsInGrid.size(), c.shapes);
        EXPECT_EQ(grid().activeGraphCount, int(c.shapes));
        size_t shown = 0;
        // Frames are counted by visibility because the pool may also hold hidden ones from a
        // larger grid shown earlier.
        for (engine::Element* frame : grid().graphicInGrid)
            shown += frame->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.shapes);
        for (size_t i = 0; i < c.shapes; ++i) {
            EXPECT_EQ(diagram(i).chordName, c.name);
            EXPECT_EQ(diagram(i).id, grid().chordsInGrid[i].Id);
            // A set, so notes doubled in another octave count once and string order does not
            // matter.
            std::set<int> heard;
            for (int t : grid().chordsInGrid[i].GetRealNoteList())
                if (t != -1)
                    heard.insert(pitchClass(t));
            for (int pc : heard)
                EXPECT_TRUE(c.allowed.count(pc)) << "shape " << i << " sounds pitch class " << pc;
            for (int pc : c.required)
                EXPECT_TRUE(heard.count(pc)) << "shape " << i << " lacks pitch class " << pc;
        }
    }
    // The largest grids of the table hold six shapes, three rows of two.
    size_t largest = 0;
    // listModFromData[r] holds the names of rootFromData[r], so one index walks both lists.
    for (size_t r = 0; r < filter().rootFromData.size(); ++r)
        for (const std::string& m : filter().listModFromData[r])
            largest = std::max(
                largest, Dao::ChordDao::GetChordsByRootAndMode(filter().rootFromData[r], m).size());
    EXPECT_EQ(largest, 6u);
}

TEST_F(ChordLibTest, FramePoolOnlyGrowsAndARebuildTurnsEveryDiagramOff) {
    std::vector<Row> rows;
    int id = 1;
    // Ids run on across the names: X5 gets 1 to 5, X3 gets 6 to 8 and X7 gets 9 to 15. That is why
    // the seventh X7 diagram is expected to have id 15.
    for (auto [name, count] : {std::pair{"X5", 5}, {"X3", 3}, {"X7", 7}})
        for (int i = 0; i < count; ++i)
            rows.push_back({id++, "X", name, "-1,3,2,0,1,0", "0,3,2,0,1,0"});
    useTable(rows);
    openLibrary();
    // X5 comes first in the table, so opening the screen chooses it without a touch.
    ASSERT_EQ(grid().chordsInGrid.size(), 5u);
    EXPECT_EQ(grid().graphicInGrid.size(), 5u);

    tap("Mode_X3");
    // Going from five shapes to three keeps all five frames and hides the last two.
    EXPECT_EQ(grid().graphicInGrid.size(), 5u);
    EXPECT_EQ(grid().activeGraphCount, 3);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(grid().graphicInGrid[i]->activeSelf(), i < 3) << i;

    tap("Mode_X7");
    // Seven shapes exceed the five pooled frames, so two are added and the hidden ones are shown
    // again.
    EXPECT_EQ(grid().graphicInGrid.size(), 7u);
    for (engine::Element* frame : grid().graphicInGrid)
        EXPECT_TRUE(frame->activeSelf());
    EXPECT_EQ(diagram(6).id, 15);

    // Same count again: the same frames, every diagram off and its add button hidden.
    tap("CrdOutline_2");
    EXPECT_TRUE(diagram(2).toggle->isOn());
    // A copy of the pointers, not a reference, so the comparison after the rebuild notices a frame
    // that was replaced or moved.
    const std::vector<engine::Element*> before = grid().graphicInGrid;
    grid().generatChordsByRoot("X", "X7");
    EXPECT_EQ(grid().graphicInGrid, before);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_FALSE(diagram(i).toggle->isOn());
        EXPECT_FALSE(diagram(i).addChordButton->activeSelf());
    }
}

TEST_F(ChordLibTest, NameListHeightFollowsTheNameCountAndStopsAt38) {
    std::vector<Row> rows;
    int id = 1;
    for (int i = 0; i < 12; ++i)
        rows.push_back({id++, "T", "T" + std::to_string(i), "0,2,2,0,0,0", "0,2,3,0,0,0"});
    // Two more names than the list has items, to reach the limit.
    for (int i = 0; i < 40; ++i)
        rows.push_back({id++, "W", "W" + std::to_string(i), "0,2,2,0,0,0", "0,2,3,0,0,0"});
    useTable(rows);
    openLibrary();
    // T is the first root and has 12 names: 12 * 50 - 4 = 596.
    EXPECT_FLOAT_EQ(el("ModGrid").rect().size().y, 596);
    for (size_t i = 0; i < 38; ++i)
        EXPECT_EQ(filter().modItems[i]->activeSelf(), i < 12);

    tap("Root_W");
    EXPECT_EQ(filter().modItems.size(), 38u);
    for (engine::Element* item : filter().modItems)
        EXPECT_TRUE(item->activeSelf());
    // The last item holds the 38th name, W37. W38 and W39 get no item, and the warning checked
    // below reports the full count of 40.
    EXPECT_EQ(Controller::itemText(*filter().modItems[37])->text, "W37");
    EXPECT_FLOAT_EQ(el("ModGrid").rect().size().y, 38 * 50 - 4);
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "has 40 chord names"));
}

TEST_F(ChordLibTest, EmptyTableGivesEmptyListsAndNoCrash) {
    useTable({});
    openLibrary();
    EXPECT_TRUE(filter().rootFromData.empty());
    EXPECT_TRUE(filter().rootItems.empty());
    EXPECT_TRUE(grid().graphicInGrid.empty());
    EXPECT_TRUE(engine::Log::contains("holds no chords"));
    // Half a second of frames gives per-frame code a chance to run on the empty lists, beyond the
    // loading itself.
    h->advance(0.5f);
    EXPECT_EQ(h->screens().currentName(), "ChordLib");
}

TEST_F(ChordLibTest, FirstVisitIsNotedInTheProfileOnce) {
    // The stored profile starts with the flag off, so finding it on later shows that opening the
    // screen set it.
    EXPECT_FALSE(Dao::UserPortraitDao::GetPortraitFromFile()->ChordLibViewed);
    openLibrary();
    EXPECT_TRUE(Dao::UserPortraitDao::GetPortraitFromFile()->ChordLibViewed);
    // Searches the raw text as well, which pins the saved key's spelling and the compact form with
    // no space after the colon.
    EXPECT_NE(readData("userPortrait.json").find("\"ChordLibViewed\":true"), std::string::npos);
}

TEST_F(ChordLibTest, VoicesOfEveryTableToneExistBeforeAnyTouch) {
    openLibrary();
    // Collects the distinct tones of the whole table, not just of the chord on show. Muted strings
    // (-1) have no voice to look for.
    std::set<int> tableTones;
    for (size_t r = 0; r < filter().rootFromData.size(); ++r)
        for (const std::string& m : filter().listModFromData[r])
            for (const Chord& c :
                 Dao::ChordDao::GetChordsByRootAndMode(filter().rootFromData[r], m))
                for (int t : c.GetRealNoteList())
                    if (t != -1)
                        tableTones.insert(t);
    for (int t : tableTones)
        EXPECT_NE(Logic::ResourceManager::GetAudioSourceByNote(t), nullptr) << t;
    // Touching diagrams makes no new voice: their clips were decoded at the screen start.
    const int voices = h->audio().voiceCount();
    tap("Root_E");
    tap("Mode_Em7");
    // Em7 has six shapes, so frames 0 to 4 all exist.
    for (int i = 0; i < 5; ++i)
        tap("CrdOutline_" + std::to_string(i));
    EXPECT_EQ(h->audio().voiceCount(), voices);
}

TEST_F(ChordLibTest, ScreenAreasFitTheCanvasAndTheirParts) {
    // Six chords on the bar, so the panel is measured with items in it.
    putBar({1, 305, 605, 751, 1051, 1355});
    openLibrary();
    tap("Root_E");
    tap("Mode_Em7");  // the largest grid: six frames in three rows
    const engine::Rect canvas{0, 0, 1920, 1080};
    // Each edge may stick out by up to half a unit, so rounding in the layout does not fail the
    // check.
    auto inside = [](const engine::Rect& outer, const engine::Rect& inner) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.w <= outer.x + outer.w + 0.5f &&
               inner.y + inner.h <= outer.y + outer.h + 0.5f;
    };
    const engine::Rect content = el("Content").rect().canvasRect();
    const engine::Rect panelRect = el("CrdAddPanel").rect().canvasRect();
    const engine::Rect filterRect = el("Filter").rect().canvasRect();
    for (const engine::Rect& r : {content, panelRect, filterRect})
        EXPECT_TRUE(inside(canvas, r));
    EXPECT_LE(filterRect.x + filterRect.w, content.x);  // side by side, not overlapping
    EXPECT_LE(content.y + content.h, panelRect.y + 0.5f);
    // Hidden items are not skipped here, so they too must lie within the panel.
    for (engine::Element* item : panel().crdsOnPanel)
        EXPECT_TRUE(inside(panelRect, item->rect().canvasRect())) << item->name();
    // Fatal, because the loop looks up frames 0 to 5 by name.
    ASSERT_EQ(grid().activeGraphCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(inside(content, el("CrdOutline_" + std::to_string(i)).rect().canvasRect()))
            << i;
    for (engine::Element* item : filter().rootItems)
        EXPECT_TRUE(inside(filterRect, item->rect().canvasRect())) << item->name();
}

TEST_F(ChordLibTest, DraggingTheNameListScrollsItWithoutChoosingAName) {
    openLibrary();
    auto* scroll = el("ModScroll").getComponent<engine::ScrollRect>();
    // The drag starts on a name other than the chosen one, so if it were taken for a tap,
    // chosenMod would become "C7".
    const engine::Vec2 from = engine::HeadlessEngine::centerOf(el("Mode_C7"));
    h->swipe({from, from + engine::Vec2{0, 300}}, 0.3f);
    h->advance(0.5f);
    // 1 is the top of the list, so a lower value means it has moved.
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1);
    EXPECT_EQ(filter().chosenMod, "C");
    EXPECT_TRUE(isOn(el("Mode_C")));
}

// A name's diagrams show its root-position shapes first; an inversion comes after them and
// is named by its bass ("C/E"), worked out here from the frets.
TEST_F(ChordLibTest, InversionsComeLastNamedByTheirBass) {
    openLibrary();
    // Indexed by pitch class and spelled with sharps like the table's roots, so a bass name can be
    // compared with root directly.
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int open[6] = {4, 9, 2, 7, 11, 4};  // E A D G B E, string 6 first
    int inversions = 0;
    for (const auto& [root, name] :
         {std::pair{"C", "C"}, std::pair{"G", "G7"}, std::pair{"C", "C9"}, std::pair{"B", "B"}}) {
        SCOPED_TRACE(name);
        tap(std::string("Root_") + root);
        filter().chosenMod = name;
        grid().generatChordsByRoot(root, name);
        h->step();
        bool inversionSeen = false;
        for (size_t i = 0; i < grid().chordsInGrid.size(); ++i) {
            std::stringstream s(grid().chordsInGrid[i].Frets);
            int bass = -1;
            std::string part;
            // Only the first string that is not muted sets the bass. For "-1,3,2,0,1,0" string
            // index 0 is skipped and index 1 gives (9 + 3) % 12 = 0, a C, so the shape is in root
            // position. With 0 on the lowest string the bass would be 4, an E, and the label
            // "C/E".
            for (int k = 0; k < 6 && std::getline(s, part, ','); ++k)
                if (bass < 0 && std::stoi(part) >= 0)
                    bass = (open[k] + std::stoi(part)) % 12;
            // bass indexes names, so this relies on every shape having at least one string that
            // sounds.
            const bool inversion = std::string(names[bass]) != root;
            // Once an inversion has been seen, a later root-position shape fails here; further
            // inversions are fine.
            EXPECT_TRUE(inversion || !inversionSeen) << "shape " << i;
            inversionSeen = inversionSeen || inversion;
            inversions += inversion ? 1 : 0;
            EXPECT_EQ(diagram(i).nameLable->text,
                      inversion ? std::string(name) + "/" + names[bass] : std::string(name));
        }
        // The first diagram must carry the plain name, so no list may open with an inversion.
        EXPECT_EQ(diagram(0).nameLable->text, name);
    }
    // Without at least one inversion among the four names, the order and label checks above would
    // pass without testing anything.
    EXPECT_GT(inversions, 0);
}
