/*
 * Drives the guitar screen in a headless engine and checks how chosen patterns move between the
 * user file, the five slots and the list cells. Each test calls start(), which writes the data
 * files and loads the screen, then acts through taps and toggles. Results are read back from the
 * singletons, from UserPattern.json and from the recorded audio. Slots are looked up by position
 * and cells by pattern idx, so a slot reference has to be taken again after a removal shifts the
 * order.
 */
#include <nlohmann/json.hpp>

#include "PatternsFixture.h"
#include "foundation/ColorBank.h"
#include "foundation/UserDao.h"
#include "patterns/ChosenPatCollection.h"
#include "patterns/PatternCell.h"
#include "patterns/PatternCollection.h"
#include "patterns/PatternListLogic.h"
#include "patterns/PatternSlidPanel.h"
#include "platform/Log.h"
#include "platform/Ui.h"

using Controller::PatInGroup;
using Controller::PatternCell;
using Logic::ChosenPatCollection;
using Logic::PatternListLogic;
using ObjectPool::PatternCollection;

namespace {

// The fixture catalogue (catalogueJson(7, 5)) in file order: s s f s f s f s f s f s... with
// strum at even positions until the finger ones run out.
class ChosenTest : public PatternsTest {
  protected:
    // The files must be in place before loadGuitar(), because loading the screen is what reads
    // them. An empty userFile writes no choice file at all, which is how the tests ask for the
    // default choice.
    void start(const std::string& userFile) {
        putData("Patterns.json", catalogueJson(7, 5));
        if (!userFile.empty())
            putData("UserPattern.json", userFile);
        loadGuitar();
    }
    // Reads the choice back from disk, so a test sees what was saved and not just what is in
    // memory. A missing or malformed file makes the parse throw, which fails the test.
    std::vector<int> fileIdx() const {
        auto j = nlohmann::json::parse(readData("UserPattern.json"));
        return j["PatIdx"].get<std::vector<int>>();
    }
    // The idx of the pattern in each shown slot, in slot order; hidden slots end the list.
    std::vector<int> slots() const {
        // Filled slots are expected to come before the empty ones. A hidden slot in the middle
        // would cut the list short and show up as a mismatch in the caller.
        std::vector<int> out;
        for (engine::Element* e : ChosenPatCollection::Instance().patsInGroup) {
            if (e == nullptr || !e->activeSelf())
                break;
            auto* s = e->getComponent<PatInGroup>();
            out.push_back(s->pattern->idx);
            // Has to be an EXPECT: the ASSERT macros return without a value and would not compile
            // in a function that returns a vector.
            EXPECT_EQ(s->player->_noteDic.size(), 4u);
        }
        return out;
    }
    PatInGroup& slot(int i) const {
        return *ChosenPatCollection::Instance().patsInGroup[size_t(i)]->getComponent<PatInGroup>();
    }
    // Uses idx as a position in the full pattern list, strum and finger together, so it must lie
    // within the 12 patterns that start() writes. There is no bounds check.
    PatternCell& cellOf(int idx) const {
        auto& list = PatternListLogic::Instance();
        return *list.getCellByPat(list.patterns[size_t(idx)]);
    }
};

}  // namespace

TEST_F(ChosenTest, TheUserFileFillsTheSlots) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<int> want;
    };
    // Seven numbers keep the first five. In 2, 40, 1 the 40 lies beyond the 12 patterns and is
    // skipped, and 1 moves up to the second slot.
    const Case cases[] = {
        {"3, 0, 7", R"({"PatIdx":[3,0,7]})", {3, 0, 7}},
        {"seven numbers", R"({"PatIdx":[1,2,3,4,5,6,7]})", {1, 2, 3, 4, 5}},
        {"no file", "", {0, 1, 2, 3, 4}},
        {"a number beyond the list", R"({"PatIdx":[2,40,1]})", {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case takes that state down and builds
        // a new one. Otherwise the "no file" case would follow a case that left 1 to 5 in the user
        // file.
        TearDown();
        SetUp();
        start(c.file);
        EXPECT_EQ(slots(), c.want);
        // Loading also writes the file: the unusable number is gone from it afterwards, and the
        // default choice is saved when there was none.
        EXPECT_EQ(fileIdx(), c.want);
        for (int idx : c.want) {
            EXPECT_TRUE(cellOf(idx).isPatternAdded);
            EXPECT_TRUE(cellOf(idx).Addbt->activeSelf());
        }
        // slots() stops at the first hidden slot, so the ones behind it are checked here.
        const auto& group = ChosenPatCollection::Instance().patsInGroup;
        for (size_t i = c.want.size(); i < group.size(); ++i)
            EXPECT_FALSE(group[i]->activeSelf());
        // icons follow the list each pattern belongs to
        const auto& all = PatternListLogic::Instance().patterns;
        for (size_t i = 0; i < c.want.size(); ++i) {
            const bool strum = all[size_t(c.want[i])]->image == "strum";
            EXPECT_EQ(slot(int(i)).strumImg->activeSelf(), strum);
            EXPECT_EQ(slot(int(i)).fingerImg->activeSelf(), !strum);
        }
    }
}

TEST_F(ChosenTest, RemovingTheSecondOfFour) {
    start(R"({"PatIdx":[0,1,2,4]})");
    // Kept as a pointer because the removal reorders patsInGroup: index 1 then holds the slot of
    // pattern 2.
    engine::Element* second = ChosenPatCollection::Instance().patsInGroup[1];
    slot(1).deletBt->getComponent<Controller::PatInGroupDeBt>()->tap();
    EXPECT_EQ(slots(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(fileIdx(), (std::vector<int>{0, 2, 4}));
    // The slot element is reused, not destroyed. It moves from index 1 to the end, so filled slots
    // stay together and the next pattern lands at index 3.
    EXPECT_EQ(ChosenPatCollection::Instance().patsInGroup[4], second);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(el("Pattern_Group").child(4), second);  // the emptied slot is drawn last
    EXPECT_FALSE(cellOf(1).isPatternAdded);
    EXPECT_FALSE(cellOf(1).Addbt->activeSelf());  // its cell is not selected
    // a new pattern fills the first empty slot
    cellOf(5).Addbt->getComponent<Controller::PatCellAddbt>()->tap();
    EXPECT_EQ(slots(), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(fileIdx(), (std::vector<int>{0, 2, 4, 5}));
    // removing a pattern that is not chosen changes nothing
    EXPECT_EQ(PatternCollection::Instance().deletPattern(PatternListLogic::Instance().patterns[9]),
              PatternCollection::kNotFound);
    EXPECT_EQ(fileIdx(), (std::vector<int>{0, 2, 4, 5}));
}

TEST_F(ChosenTest, ASixthPatternIsRefusedWithoutAChangeOfLook) {
    start("");
    // Pattern 6 is outside the default 0 to 4, so all five slots are taken when its button is
    // tapped.
    PatternCell& cell = cellOf(6);
    cell.Addbt->getComponent<Controller::PatCellAddbt>()->tap();
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(fileIdx(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(cell.isPatternAdded);
    // Rotation 0 and white are the look of a pattern not chosen; a chosen one has 45 and red.
    EXPECT_EQ(cell.Addbt->rect().rotation, 0);
    EXPECT_EQ(cell.Addbt->getComponent<engine::Image>()->color, ColorBank::Instance().uiWhite);
    EXPECT_TRUE(cell.toggle()->isOn());  // the tap still selected the cell
}

TEST_F(ChosenTest, AddButtonLooks) {
    start(R"({"PatIdx":[0]})");
    const auto& colors = ColorBank::Instance();
    PatternCell& chosen = cellOf(0);
    PatternCell& other = cellOf(2);  // in the same (strum) list
    EXPECT_TRUE(chosen.Addbt->activeSelf());
    EXPECT_EQ(chosen.Addbt->rect().rotation, 45);
    EXPECT_EQ(chosen.Addbt->getComponent<engine::Image>()->color, colors.uiRed);
    EXPECT_FALSE(other.Addbt->activeSelf());

    // Selecting a cell shows its button even though its pattern is not chosen. Rotation stays 0,
    // since selecting does not add.
    other.toggle()->setIsOn(true);
    EXPECT_TRUE(other.Addbt->activeSelf());
    EXPECT_EQ(other.nameText->color, colors.uiWhite);
    EXPECT_EQ(other.Addbt->rect().rotation, 0);
    chosen.toggle()->setIsOn(true);  // the group turns `other` off
    EXPECT_FALSE(other.Addbt->activeSelf());
    EXPECT_EQ(other.nameText->color, colors.uiGrayLight);
    other.toggle()->setIsOn(true);
    EXPECT_TRUE(chosen.Addbt->activeSelf());  // chosen: shown whether selected or not
    EXPECT_EQ(chosen.Addbt->getComponent<engine::Image>()->color, colors.uiRed);
}

TEST_F(ChosenTest, ListHeightsAndTheListShownAtStart) {
    start("");
    auto& list = PatternListLogic::Instance();
    EXPECT_EQ(list.strumCells.size(), 7u);
    EXPECT_EQ(list.fingerCells.size(), 5u);
    // Both heights fit 82 per cell plus 16: 7 * 82 + 16 = 590 and 5 * 82 + 16 = 426.
    EXPECT_FLOAT_EQ(el("Strumming Pattern List").rect().size().y, 590);
    EXPECT_FLOAT_EQ(el("Fingering Pattern List").rect().size().y, 426);
    EXPECT_EQ(list.scrollRect->content, &el("Strumming Pattern List"));
    EXPECT_TRUE(el("Strumming Pattern List").activeSelf());
    EXPECT_FALSE(el("Fingering Pattern List").activeSelf());
    el("FingerTitle").getComponent<engine::Toggle>()->setIsOn(true);
    // The two lists share one scroll view, so switching titles must swap its content as well as
    // which list is active.
    EXPECT_EQ(list.scrollRect->content, &el("Fingering Pattern List"));
    EXPECT_FALSE(el("Strumming Pattern List").activeSelf());
    EXPECT_EQ(el("FingerTitle").getComponent<engine::Image>()->color,
              ColorBank::Instance().uiGrayDark);
    EXPECT_EQ(el("StrumTitle").getComponent<engine::Image>()->color,
              ColorBank::Instance().uiGrayDeep);
    // cells in file order, each under its own list
    EXPECT_EQ(list.fingerCells[0]->getComponent<PatternCell>()->patInCell->name, "Finger 1");
    EXPECT_EQ(list.fingerCells[0]->parent(), &el("Fingering Pattern List"));
}

TEST_F(ChosenTest, OneSlotPlaysAtATime) {
    start(R"({"PatIdx":[0,1]})");
    tune("0,0,0,0,0,0");
    slot(0).toggle()->setIsOn(true);
    EXPECT_EQ(slot(0).nowImg->getComponent<engine::Image>()->color, ColorBank::Instance().uiBlue);
    h->advance(0.6);
    EXPECT_TRUE(slot(0).player->routineRunning());
    slot(1).toggle()->setIsOn(true);
    EXPECT_FALSE(slot(0).toggle()->isOn());
    // isPlaying is checked before the clock moves, the routine itself only after the next advance.
    EXPECT_FALSE(slot(0).player->isPlaying);
    EXPECT_EQ(slot(0).nowImg->getComponent<engine::Image>()->color, ColorBank::Instance().uiWhite);
    h->advance(0.6);
    EXPECT_FALSE(slot(0).player->routineRunning());
    EXPECT_TRUE(slot(1).player->routineRunning());
    // tapping the slot that plays switches it off
    h->tap(engine::HeadlessEngine::centerOf(*ChosenPatCollection::Instance().patsInGroup[1]));
    h->step();
    EXPECT_FALSE(slot(1).toggle()->isOn());
    // Drops the notes recorded while the slot was still on, so that heard() covers just the second
    // that follows.
    h->audio().clear();
    h->advance(1);
    EXPECT_TRUE(heard().empty());
}

TEST_F(ChosenTest, EmptyingOrHidingAPlayingSlotSilencesItAtOnce) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removed" : "hidden");
        TearDown();
        SetUp();
        start(R"({"PatIdx":[0,1]})");
        slot(0).toggle()->setIsOn(true);
        h->advance(0.6);
        // Without this the silence checked below would also pass for a slot that had not sounded
        // at all.
        ASSERT_FALSE(heard().empty());
        // Element and player are fetched before the removal, since afterwards slot(0) is the slot
        // of pattern 1.
        engine::Element* playing = ChosenPatCollection::Instance().patsInGroup[0];
        Logic::PlayPatternLogic* player = slot(0).player;
        if (remove)
            slot(0).deletBt->getComponent<Controller::PatInGroupDeBt>()->tap();
        else
            playing->setActive(false);
        h->audio().clear();
        // Longer than the two-second bar, so a loop still running would be caught when it starts
        // over.
        h->advance(2.5);
        EXPECT_TRUE(heard().empty());
        EXPECT_FALSE(player->routineRunning());
        if (remove) {
            EXPECT_FALSE(playing->getComponent<PatInGroup>()->toggle()->isOn());
            EXPECT_EQ(slots(), (std::vector<int>{1}));
        }
    }
}

TEST_F(ChosenTest, ThePanelButtonOpensAndCloses) {
    start("");
    auto& panel = el("PannelVertcal");
    auto& slide = *el("PatternBtn").getComponent<Controller::PatternSlidPanel>();
    // Read before the first tap, to compare with the position after the panel has opened and
    // closed again.
    const float closedX = panel.rect().anchoredPosition.x;
    EXPECT_FLOAT_EQ(closedX, slide.panelClosedX);
    EXPECT_FALSE(el("PatternArea").activeSelf());
    EXPECT_FALSE(slot(0).deletBt->activeSelf());

    h->tap(engine::HeadlessEngine::centerOf(el("PatternBtn")));
    h->advance(0.4);
    EXPECT_TRUE(slide.isPanelShow);
    EXPECT_TRUE(el("PatternArea").activeSelf());
    EXPECT_FLOAT_EQ(panel.rect().anchoredPosition.x, slide.panelOpenX);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(slot(i).deletBt->activeSelf()) << i;
    EXPECT_TRUE(Dao::UserPortraitDao::portrait->PatLibViewed);
    // A plain text search, so it depends on the JSON being saved without a space after the colon.
    EXPECT_NE(readData("userPortrait.json").find("\"PatLibViewed\":true"), std::string::npos);

    h->tap(engine::HeadlessEngine::centerOf(el("PatternBtn")));
    h->advance(0.4);
    EXPECT_FALSE(slide.isPanelShow);
    EXPECT_FALSE(el("PatternArea").activeSelf());
    EXPECT_FLOAT_EQ(panel.rect().anchoredPosition.x, closedX);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(slot(i).deletBt->activeSelf()) << i;
}

TEST_F(ChosenTest, PreviewPlaysOneBarBesideALoopingSlot) {
    start(R"({"PatIdx":[0]})");
    tune("0,0,0,0,0,0");
    slot(0).toggle()->setIsOn(true);
    h->tap(engine::HeadlessEngine::centerOf(el("PatternBtn")));  // the panel opens
    const double t0 = now();
    PatternCell& cell = cellOf(2);
    cell.PlayBt->getComponent<engine::Button>()->click();
    auto* preview = PatternListLogic::Instance().patternPlayer;
    ASSERT_NE(preview, nullptr);
    // The preview player sits on the list's own element, not on the cell or a slot, so it can
    // sound without taking over the looping slot's player.
    EXPECT_EQ(preview->element().name(), "PatternListLogic");
    h->advance(2.5);
    EXPECT_FALSE(preview->routineRunning());
    EXPECT_TRUE(slot(0).player->routineRunning());
    // both sound strings 5 and 4 on each beat of the first bar: four voices per beat
    EXPECT_EQ(tonesBetween(t0, t0 + 0.01).size(), 4u);
    EXPECT_EQ(tonesBetween(t0 + 2.0, t0 + 2.01).size(), 2u);  // the preview is over
}

TEST_F(ChosenTest, OpeningTheProgressionsSwitchesThePlayingSlotOff) {
    start(R"({"PatIdx":[0,1]})");
    slot(0).toggle()->setIsOn(true);
    h->advance(0.6);
    h->tap(engine::HeadlessEngine::centerOf(el("ProgressionEditBt")));
    h->step();
    // activeInHierarchy also counts a hidden parent, which activeSelf would miss.
    EXPECT_FALSE(el("PannelVertcal").activeInHierarchy());
    EXPECT_FALSE(slot(0).toggle()->isOn());
    EXPECT_FALSE(slot(0).player->isPlaying);
    // The second tap brings the patterns back. The slot must stay off and silent rather than
    // resume.
    h->tap(engine::HeadlessEngine::centerOf(el("ProgressionEditBt")));
    h->step();
    h->audio().clear();
    h->advance(2.5);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(slot(0).nowImg->getComponent<engine::Image>()->color, ColorBank::Instance().uiWhite);
}

TEST_F(ChosenTest, ComingBackToTheScreenRebuildsListsAndSlots) {
    start(R"({"PatIdx":[4,2]})");
    h->load("Blank");
    // Replaced while another screen is loaded, so 5 can appear only if the return reads the file
    // again and drops the old slots.
    putData("UserPattern.json", R"({"PatIdx":[5]})");
    loadGuitar();
    EXPECT_EQ(slots(), (std::vector<int>{5}));
    auto& list = PatternListLogic::Instance();
    // Still 7 and not 14: the cells are rebuilt, not added to those of the first visit.
    EXPECT_EQ(list.strumCells.size(), 7u);
    EXPECT_EQ(el("Strumming Pattern List").childCount(), 7u);
    ASSERT_NE(list.patternPlayer, nullptr);
    h->tap(engine::HeadlessEngine::centerOf(el("PatternBtn")));
    cellOf(0).PlayBt->getComponent<engine::Button>()->click();
    h->advance(0.1);
    EXPECT_EQ(heard().size(), 2u);  // strings 5 and 4 on the first beat
}

namespace {

// A chosen-pattern file naming 200,000 positions, most outside the list: the five slots
// fill from the first usable ones, and the rest costs one log line.
TEST_F(ChosenTest, AHugeChoiceFileCostsOneLogLine) {
    // Pattern 5 is usable but comes sixth, when the slots are full. The numbers appended below run
    // from 90 to 99, all beyond the 12 patterns.
    std::string idx = "0,1,2,3,4,5";
    // Enough for the whole text: 11 characters here plus 200,000 * 3 gives 600,011.
    idx.reserve(700000);
    for (int i = 0; i < 200000; ++i)
        idx += ",9" + std::to_string(i % 10);
    // Cleared before loading, so the count covers this load alone.
    engine::Log::clear();
    start(R"({"PatIdx":[)" + idx + "]}");
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3, 4}));
    size_t lines = 0;
    // Each comparison adds 0 or 1, so the sum is the number of matching lines.
    for (const auto& line : engine::Log::lines())
        lines += line.text.find("Chosen pattern") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

}  // namespace
