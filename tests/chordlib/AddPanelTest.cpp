// The add panel: what it shows, what it refuses, and what the return button saves.
#include "ChordLibFixture.h"
#include "guitar/ChordCollectionPool.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace {

// One entry of the chord-bar file as it is written, from the real table's rows.
std::string entry(int id) {
    struct Row {
        int id;
        const char *root, *mod, *full, *alt, *frets, *fingers;
    };
    static const Row rows[] = {
        {1, "C", "major", "C", "Cmaj", "-1,3,2,0,1,0", "0,3,2,0,1,0"},
        {305, "D", "major", "D", "Dmaj", "-1,-1,0,2,3,2", "0,0,0,1,3,2"},
        {605, "E", "minor", "Em", "Emin", "0,2,2,0,0,0", "0,2,3,0,0,0"},
        {751, "F", "major", "F", "Fmaj", "1,3,3,2,1,1", "1,3,4,2,1,1"},
        {1051, "G", "major", "G", "Gmaj", "3,2,0,0,0,3", "2,1,0,0,0,3"},
        {1355, "A", "minor", "Am", "Amin", "-1,0,2,2,1,0", "0,0,2,3,1,0"},
        {1059, "G", "7", "G7", "Gdom7", "3,2,0,0,0,1", "3,2,0,0,0,1"},
        {2, "C", "major", "C", "Cmaj", "8,10,10,9,8,8", "1,3,4,2,1,1"},
        {313, "D", "7", "D7", "Ddom7", "-1,-1,0,2,1,2", "0,0,0,2,1,3"},
        {609, "E", "7", "E7", "Edom7", "0,2,0,1,0,0", "0,2,0,1,0,0"},
        {1359, "A", "7", "A7", "Adom7", "-1,0,2,0,2,0", "0,0,2,0,3,0"},
    };
    for (const Row& r : rows)
        if (r.id == id)
            return std::string(R"({"id":)") + std::to_string(r.id) + R"(,"root":")" + r.root +
                   R"(","mod":")" + r.mod + R"(","full":")" + r.full + R"(","alt":")" + r.alt +
                   R"(","frets":")" + r.frets + R"(","fingers":")" + r.fingers + R"("})";
    throw std::runtime_error("no row " + std::to_string(id));
}

std::string barFile(const std::vector<int>& ids) {
    std::string out = R"({"chordCollectionList":[)";
    for (size_t i = 0; i < ids.size(); ++i)
        out += (i ? "," : "") + entry(ids[i]);
    return out + "]}";
}

const std::vector<int> kDefaults = {1, 305, 605, 751, 1051, 1355};
const std::vector<std::string> kDefaultNames = {"C", "D", "Em", "F", "G", "Am"};

}  // namespace

class AddPanelTest : public ChordLibTest {
  protected:
    // Shows G7's first shape (3,2,0,0,0,1) turned on, its add button showing.
    void touchG7() {
        tap("Root_G");
        tap("Mode_G7");
        tap("CrdOutline_0");
        ASSERT_EQ(diagram(0).id, 1059);
        ASSERT_TRUE(el("AddButton_0").activeSelf());
    }
    // Leaves through the return button and runs the frame that switches to "Guitar".
    void goBack() {
        tap("GoGuitarFromCLib");
        h->step();
        ASSERT_EQ(h->screens().currentName(), "Guitar");
    }
};

TEST_F(AddPanelTest, FullPanelRefusesEveryAdd) {
    openGuitar();  // the first start's bar: the six default chords
    tap("ChordLibButton");
    h->frames(3);
    ASSERT_EQ(h->screens().currentName(), "ChordLib");
    EXPECT_EQ(panelNames(), kDefaultNames);
    const std::string before = readData("chord_collection.json");
    touchG7();
    engine::Log::clear();
    tap("AddButton_0");
    EXPECT_TRUE(engine::Log::contains("The chord bar is full"));
    EXPECT_FALSE(engine::Log::contains("Chords chosen: "));
    EXPECT_FALSE(diagram(0).isCrdAdded);
    EXPECT_EQ(barIds(), kDefaults);
    EXPECT_EQ(panelNames(), kDefaultNames);
    EXPECT_EQ(panel().crdsOnPanel.size(), 6u);
    EXPECT_EQ(readData("chord_collection.json"), before);
}

// A progression can fill the bar with twelve chords: the panel shows every one inside its
// strip, adds stay refused, and the return keeps them all (a removal included).
TEST_F(AddPanelTest, LongBarIsShownWholeAndReturnKeepsEveryChord) {
    const std::vector<int> blues = {1359, 1359, 1359, 1359, 313,  313,
                                    1359, 1359, 609,  313,  1359, 609};
    const std::vector<int> eight = {1, 305, 605, 751, 1051, 1355, 1059, 2};
    for (const auto& ids : {blues, eight}) {
        putBar(ids);
        openLibrary();
        EXPECT_EQ(panel().crdsOnPanel.size(), ids.size());
        EXPECT_EQ(panelNames().size(), ids.size());
        const engine::Rect strip = el("CrdAddPanel").rect().canvasRect();
        for (engine::Element* item : panel().crdsOnPanel) {
            const engine::Rect r = item->rect().canvasRect();
            EXPECT_GE(r.x, strip.x - 0.5f) << item->name();
            EXPECT_LE(r.x + r.w, strip.x + strip.w + 0.5f) << item->name();
        }
        if (std::find(ids.begin(), ids.end(), 1059) == ids.end()) {
            touchG7();
            engine::Log::clear();
            tap("AddButton_0");
            EXPECT_TRUE(engine::Log::contains("The chord bar is full"));
        }
        goBack();
        EXPECT_EQ(barIds(), ids);
        EXPECT_EQ(readData("chord_collection.json"), barFile(ids));
    }
    // Removing one of the twelve leaves the other eleven, in order.
    putBar(blues);
    openLibrary();
    tap("DeleteBt_8");  // E7: both of its items go
    goBack();
    std::vector<int> left;
    for (int id : blues)
        if (id != 609)
            left.push_back(id);
    EXPECT_EQ(readData("chord_collection.json"), barFile(left));
}

TEST_F(AddPanelTest, AfterRemovalsFromAnOverfullBarTheFreePlaceTakesAChord) {
    // Eight chords: two removals bring the panel to six, still full; a third frees a place.
    putBar({1, 305, 605, 751, 1051, 1355, 1059, 2});
    openLibrary();
    tap("DeleteBt_1");  // D
    tap("DeleteBt_2");  // Em
    touchG7();
    engine::Log::clear();
    tap("AddButton_0");  // G7 is on the panel: this removes it
    EXPECT_FALSE(engine::Log::contains("The chord bar is full"));
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C", "F", "G", "Am", "C"}));
    tap("AddButton_0");  // and adds it again, into the first free place
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C", "G7", "F", "G", "Am", "C"}));
    goBack();
    EXPECT_EQ(readData("chord_collection.json"), barFile({1, 1059, 751, 1051, 1355, 2}));
}

TEST_F(AddPanelTest, RemovingTheThirdThenAddingPutsTheNewChordThirdAndReturnSavesPanelOrder) {
    putBar(kDefaults);
    openLibrary();
    const std::string before = readData("chord_collection.json");
    engine::Log::clear();
    tap("DeleteBt_2");  // Em
    EXPECT_TRUE(engine::Log::contains("delete chord: 605"));
    EXPECT_TRUE(engine::Log::contains("Chords still chosen: 5"));
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C", "D", "F", "G", "Am"}));
    EXPECT_EQ(barIds(), (std::vector<int>{1, 305, 751, 1051, 1355}));
    EXPECT_EQ(readData("chord_collection.json"), before);  // saved only on return

    touchG7();
    engine::Log::clear();
    tap("AddButton_0");
    EXPECT_TRUE(engine::Log::contains("add chord: 1059"));
    EXPECT_TRUE(engine::Log::contains("Chords chosen: 6"));
    EXPECT_TRUE(diagram(0).isCrdAdded);
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C", "D", "G7", "F", "G", "Am"}));
    goBack();
    const std::vector<int> saved = {1, 305, 1059, 751, 1051, 1355};
    EXPECT_EQ(barIds(), saved);
    EXPECT_EQ(readData("chord_collection.json"), barFile(saved));
}

TEST_F(AddPanelTest, RemovingWithTheAddButtonAndAddingAgainTakesTheFirstFreePlace) {
    putBar({1, 305});
    openLibrary();
    tap("CrdOutline_0");  // C's first shape, which is on the panel
    ASSERT_TRUE(diagram(0).isCrdAdded);
    engine::Element& button = el("AddButton_0");
    tap("AddButton_0");
    EXPECT_FALSE(diagram(0).isCrdAdded);
    EXPECT_EQ(button.getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(button.rect().rotation, 0);
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"D"}));
    EXPECT_EQ(barIds(), (std::vector<int>{305}));
    tap("AddButton_0");
    EXPECT_TRUE(diagram(0).isCrdAdded);
    EXPECT_FLOAT_EQ(button.rect().rotation, 45);
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C", "D"}));
    goBack();
    EXPECT_EQ(readData("chord_collection.json"), barFile({1, 305}));
}

TEST_F(AddPanelTest, OneRemovalOfADoubledChordHidesBothAndReturnSavesTheBarWithoutIt) {
    putBar({1, 305, 1});
    openLibrary();
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C", "D", "C"}));
    EXPECT_TRUE(diagram(0).isCrdAdded);
    tap("DeleteBt_0");
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"D"}));
    // The grid was drawn anew: C's diagram shows a free add button.
    EXPECT_FALSE(diagram(0).isCrdAdded);
    EXPECT_FLOAT_EQ(diagram(0).addChordButton->rect().rotation, 0);
    goBack();
    EXPECT_EQ(readData("chord_collection.json"), barFile({305}));
}

TEST_F(AddPanelTest, EmptyBarLeavesThePanelEmptyAndChordsCanStillBeAdded) {
    openLibrary();  // entered without the Guitar screen: the bar's list is empty
    EXPECT_TRUE(
        engine::Log::contains("The chord panel's items are made only when the library is entered "
                              "from the Guitar screen"));
    EXPECT_TRUE(panelNames().empty());
    tap("CrdOutline_0");
    tap("AddButton_0");
    EXPECT_EQ(panelNames(), (std::vector<std::string>{"C"}));
    goBack();
    EXPECT_EQ(readData("chord_collection.json"), barFile({1}));
}

TEST_F(AddPanelTest, LeavingAnotherWayKeepsTheSavedBar) {
    putBar(kDefaults);
    openLibrary();
    tap("DeleteBt_0");
    touchG7();
    tap("AddButton_0");
    openGuitar();  // not through the return button
    EXPECT_EQ(readData("chord_collection.json"), barFile(kDefaults));
    EXPECT_TRUE(h->screens().find("ChordItem_1"));
    EXPECT_FALSE(h->screens().find("ChordItem_1059"));
}

TEST_F(AddPanelTest, GuitarScreenShowsTheReturnedChordsAndStrumsTheNewOne) {
    openGuitar();
    tap("ChordLibButton");
    h->frames(3);
    tap("DeleteBt_5");  // Am
    touchG7();
    tap("AddButton_0");
    goBack();
    h->step();
    const std::vector<std::string> names = {"C", "D", "Em", "F", "G", "G7"};
    auto& items = ObjectPool::ChordCollectionPool::Instance().chordCollections;
    ASSERT_EQ(items.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(items[i]->find("Text")->getComponent<engine::Text>()->text, names[i]);

    tap("ChordItem_1059");
    h->audio().clear();
    h->swipe({engine::HeadlessEngine::centerOf(el("String_6")) + engine::Vec2{0, 60},
              engine::HeadlessEngine::centerOf(el("String_1")) - engine::Vec2{0, 60}},
             0.3f);
    h->advance(0.5f);
    // G7 as 320001: G2 B2 D3 G3 B3 F4, MIDI 43 47 50 55 59 65, tone = MIDI - 37.
    EXPECT_EQ(startedTones(), (std::vector<int>{6, 10, 13, 18, 22, 28}));
}
