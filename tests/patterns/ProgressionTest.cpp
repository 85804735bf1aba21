/*
 * Checks the chord progression panel from its data files to the sound, the chord bar and the saved
 * profile. Opening the panel builds one row per progression; playing a row runs a shared pattern
 * player while a routine on the panel retunes the strings once a bar. The tests therefore
 * recognise the chord of each bar by the tones of strings 5 and 4. At 120 bpm in 4/4 a bar lasts 2
 * s, which fixes the time windows used throughout. Data must be written before the first opening,
 * as the list is built only once.
 */
#include <nlohmann/json.hpp>

#include <climits>

#include "PatternsFixture.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/CrdFingerGuide.h"
#include "guitar/GuitarStringController.h"
#include "patterns/ProgressionLogic.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Ui.h"

using Controller::ProgressionCell;
using Controller::ProgressionLogic;

namespace {

// Strings 5 and 4 tell the chords apart: C (11, 15), G (10, 13), Am (8, 15), F (11, 16).
const std::vector<int> kC{11, 15}, kG{10, 13}, kAm{8, 15}, kF{11, 16};

// The catalogue's patterns play string 5 and then string 4 on each beat, so repeat(kC, 4) is one
// bar of C: 11, 15, four times over.
std::vector<int> repeat(const std::vector<int>& chord, int beats) {
    std::vector<int> out;
    for (int i = 0; i < beats; ++i)
        out.insert(out.end(), chord.begin(), chord.end());
    return out;
}

// Adds the progression panel to the guitar fixture, with start() as the usual way in. Tests that
// need other data, or the panel still closed, load the guitar themselves instead.
class ProgressionTest : public PatternsTest {
  protected:
    void start() {
        // Every pattern here has the same notes and tempo, so the expected tones do not depend on
        // which one a progression picks by patType and patIdx.
        putData("Patterns.json", catalogueJson(3, 2));
        putData("CrdProgression.json", R"({"progressions":[
            {"id":1,"cid":[1,1051,1355,751],"name":"C G Am F","patType":0,"patIdx":0},
            {"id":2,"cid":[1],"name":"C","patType":0,"patIdx":1},
            {"id":3,"cid":[1051,1,1051],"name":"G C G","patType":1,"patIdx":0}]})");
        loadGuitar();
        logic().panelSwitch();
        h->step();
    }
    ProgressionLogic& logic() const {
        return *el("ProgressionArea").getComponent<ProgressionLogic>();
    }
    // Rows exist only once the panel has been opened; at() throws for a row that is not there
    // instead of reading past the list.
    ProgressionCell& cell(size_t i) const { return *logic().cells.at(i); }
};

}  // namespace

TEST_F(ProgressionTest, OneBarPerChordThenItStops) {
    start();
    const double t0 = now();
    cell(0).playBt->click();
    // The time between chord changes is one bar: four beats of 0.5 s.
    EXPECT_FLOAT_EQ(cell(0).pgsDeltaT, 2.0f);
    // Four chords take 8 s. Just before that the player must still be running, although its last
    // note was due at 7.5 s.
    runUntil(t0 + 7.98);
    EXPECT_TRUE(cell(0).cpgPlayer->routineRunning());
    h->advance(2);
    EXPECT_FALSE(cell(0).cpgPlayer->routineRunning());
    EXPECT_EQ(cell(0).routineCount(), 0u);
    const std::vector<int>* chords[] = {&kC, &kG, &kAm, &kF};
    for (int bar = 0; bar < 4; ++bar)
        EXPECT_EQ(tonesBetween(t0 + 2 * bar, t0 + 2 * bar + 2), repeat(*chords[bar], 4))
            << "bar " << bar;
    // The run ends at about 10 s, so this window takes in everything after the fourth bar.
    EXPECT_TRUE(tonesBetween(t0 + 8, t0 + 20).empty());
    // One press counts once, however many bars it plays, and the count is also written to the
    // profile's file.
    EXPECT_EQ(Dao::UserPortraitDao::portrait->playProgressionCount, 1);
    EXPECT_NE(readData("userPortrait.json").find("\"playProgressionCount\":1"), std::string::npos);
}

// With no other strategy holding, the fourth progression start raises the count to 4 and asks
// the store in the same action; the starts before it ask nothing.
TEST_F(ProgressionTest, TheFourthStartAsksForAReview) {
    start();
    for (int n = 1; n <= 4; ++n) {
        // Each press comes 0.1 s after the last, while the bar is still playing, and still counts
        // as a new start.
        cell(1).playBt->click();
        h->advance(0.1f);
        EXPECT_EQ(Dao::UserPortraitDao::portrait->playProgressionCount, n);
        // The two sides agree when the store has no calls for starts 1 to 3 and has one at start
        // 4.
        EXPECT_EQ(h->storeReview().calls().empty(), n < 4) << "start " << n;
    }
    EXPECT_EQ(h->storeReview().calls().front(), "request");
    EXPECT_TRUE(Dao::UserPortraitDao::portrait->isReviewed);

    // A profile already at the largest count stays there: no wrap to a negative count.
    Dao::UserPortraitDao::portrait->playProgressionCount = INT_MAX;
    cell(1).playBt->click();
    h->advance(0.1f);
    EXPECT_EQ(Dao::UserPortraitDao::portrait->playProgressionCount, INT_MAX);
    EXPECT_EQ(Util::SaturatingIncrement(INT_MAX), INT_MAX);
    EXPECT_EQ(Util::SaturatingIncrement(41), 42);
}

TEST_F(ProgressionTest, OneChordLoopsForOneBar) {
    start();
    const double t0 = now();
    cell(1).playProgression();
    // Twice the bar's length, so that a second round would be heard in the window after 2 s.
    h->advance(4);
    EXPECT_EQ(tonesBetween(t0, t0 + 2), repeat(kC, 4));
    EXPECT_TRUE(tonesBetween(t0 + 2, t0 + 10).empty());
}

TEST_F(ProgressionTest, PlayingAnotherOrTheSameAgainStartsOver) {
    struct Case {
        const char* name;
        size_t second;
        std::vector<int> firstBar;  // of the second start
    };
    const Case cases[] = {{"another", 2, kG}, {"the same", 0, kC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets up once per test, so the second case rebuilds the app by hand;
        // otherwise it would begin with the first case's progression still playing.
        TearDown();
        SetUp();
        start();
        cell(0).playProgression();
        // The second start falls at 1.1 s, inside a bar and off the beat. Notes left over from the
        // first routine would land between the new ones and break the expected sequence.
        h->advance(1.1);
        const double t1 = now();
        cell(c.second).playProgression();
        EXPECT_EQ(logic().playingPlayer, &cell(c.second));
        // Covers the beats at 0, 0.5, 1.0 and 1.5 s and stops before the chord change at 2 s.
        h->advance(1.9);
        // one routine: strings 5 and 4 once per beat, from the new first chord
        EXPECT_EQ(tonesBetween(t1, t1 + 1.9), repeat(c.firstBar, 4));
        // one player and one chord-change routine for the whole panel
        EXPECT_EQ(cell(0).cpgPlayer, cell(c.second).cpgPlayer);
        EXPECT_EQ(logic().routineCount(), 1u);
        EXPECT_TRUE(cell(c.second).isPlaying());
        // When the same row is played again it is the one playing, so only a different row can be
        // checked as stopped.
        if (c.second != 0) {
            EXPECT_FALSE(cell(0).isPlaying());
        }
    }
}

// Closing the panel leaves the progression playing; the sounding chord is lit in the bar and
// drawn in the guide, the next one in orange with its caption; at the end all goes back.
TEST_F(ProgressionTest, ItGoesOnWithThePanelClosedAndShowsTheSoundingAndNextChord) {
    start();
    // The bar must hold the same chords as the progression, since the lit and orange items are
    // looked up there by chord id.
    cell(0).addBt->click();  // the bar becomes C G Am F
    h->step();
    // Taken before the press. The tap and the wait below use up frames, so later times are counted
    // from here and not from the last step.
    const double t0 = now();
    cell(0).playBt->click();
    h->tap(engine::HeadlessEngine::centerOf(el("ProgressionEditBt")));  // close
    h->advance(0.5);
    ASSERT_FALSE(logic().isPanelOn);
    const char* items[] = {"ChordItem_1", "ChordItem_1051", "ChordItem_1355", "ChordItem_751"};
    const char* names[] = {"G", "Am", "F"};
    for (int bar = 0; bar < 4; ++bar) {
        // The middle of each bar, at 1, 3, 5 and 7 s, is well away from the chord changes on
        // either side.
        runUntil(t0 + 2 * bar + 1);
        SCOPED_TRACE(bar);
        for (int i = 0; i < 4; ++i) {
            // In bar 1 the items read normal, highlighted, next, normal. In the last bar no item
            // is next.
            const engine::Color want = i == bar       ? Logic::ChordCollectionLogic::kHighlight
                                       : i == bar + 1 ? Logic::ChordCollectionLogic::kNext
                                                      : Logic::ChordCollectionLogic::kNormal;
            EXPECT_EQ(el(items[i]).getComponent<engine::Image>()->color, want) << items[i];
        }
        EXPECT_TRUE(el("CrdGraphic").activeSelf());
        EXPECT_EQ(el("CrdGraphic").getComponent<Controller::CrdFingerGuide>()->chodInGraph.Id,
                  std::vector<int>({1, 1051, 1355, 751})[size_t(bar)]);
        EXPECT_EQ(el("NextChord").activeSelf(), bar < 3);
        // names[bar] is the chord after the current one: bar 0 announces "G". The last bar has no
        // successor and no entry in the array.
        if (bar < 3) {
            EXPECT_EQ(el("NextChord").getComponent<engine::Text>()->text,
                      std::string("Next: ") + names[bar]);
        }
    }
    // Half a second past the end at 8 s, so that the bar and the guide have been put back.
    runUntil(t0 + 8.5);
    const std::vector<int>* chords[] = {&kC, &kG, &kAm, &kF};
    for (int bar = 0; bar < 4; ++bar)
        EXPECT_EQ(tonesBetween(t0 + 2 * bar, t0 + 2 * bar + 2), repeat(*chords[bar], 4))
            << "bar " << bar;
    EXPECT_FALSE(el("NextChord").activeSelf());
    EXPECT_FALSE(el("CrdGraphic").activeSelf());  // no chord was chosen
    for (const char* item : items)
        EXPECT_EQ(el(item).getComponent<engine::Image>()->color,
                  Logic::ChordCollectionLogic::kNormal);
    // Each row names its progression and its pattern's tempo.
    EXPECT_EQ(cell(0).nameText->text, "C G Am F");
    EXPECT_EQ(cell(0).tempoText->text, std::to_string(cell(0).getPattern(0, 0)->bpm) + " BPM");
}

TEST_F(ProgressionTest, TheListIsBuiltOnceOnFirstOpening) {
    start();
    EXPECT_EQ(logic().cells.size(), 3u);
    EXPECT_FLOAT_EQ(el("ProgressionList").rect().size().y, 292);
    EXPECT_FLOAT_EQ(el("ProgressionList").rect().size().x, 820);
    EXPECT_EQ(cell(0).nameText->text, "C G Am F");
    EXPECT_EQ(logic().pgsCrds.size(), 4u);
    // The file is emptied before the panel is closed and opened again. Three rows afterwards show
    // that the second opening neither reads it nor adds the rows twice.
    putData("CrdProgression.json", R"({"progressions":[]})");
    logic().panelSwitch();
    logic().panelSwitch();
    EXPECT_EQ(logic().cells.size(), 3u);
    EXPECT_EQ(el("ProgressionList").childCount(), 3u);
}

TEST_F(ProgressionTest, OpeningAndClosingClearTheChordAndHideControls) {
    putData("Patterns.json", catalogueJson(3, 2));
    loadGuitar();
    h->tap(engine::HeadlessEngine::centerOf(el("ChordItem_1")));
    h->step();
    // The C chord closes string 6 and shows the guide. Without this starting state the checks
    // below would pass even if the panel cleared nothing.
    ASSERT_TRUE(el("String_6").getComponent<Controller::GuitarStringController>()->isClosed);
    ASSERT_TRUE(el("CrdGraphic").activeSelf());
    // Round 0 opens the panel and round 1 closes it with the same button. Strings and highlight
    // must be clear after both, while the other controls are hidden only when it is open.
    for (int round = 0; round < 2; ++round) {
        const bool opening = round == 0;
        h->tap(engine::HeadlessEngine::centerOf(el("ProgressionEditBt")));
        // Gives the button time to finish turning, as the angle is compared at its end value.
        h->advance(0.4);
        EXPECT_EQ(logic().isPanelOn, opening);
        EXPECT_FLOAT_EQ(el("ProgressionEditBt").rect().rotation, opening ? 45 : 0);
        EXPECT_EQ(el("ProgressionView").activeSelf(), opening);
        for (int n = 1; n <= 6; ++n)
            EXPECT_FALSE(el("String_" + std::to_string(n))
                             .getComponent<Controller::GuitarStringController>()
                             ->isClosed);
        EXPECT_EQ(el("ChordItem_1").getComponent<engine::Image>()->color,
                  Logic::ChordCollectionLogic::kNormal);
        for (const char* name :
             {"PannelVertcal", "SongButton", "GuitarLibButton", "ChordLibButton", "SoloButton"})
            EXPECT_EQ(el(name).activeSelf(), !opening) << name;
        EXPECT_FALSE(el("CrdGraphic").activeSelf());  // not shown again on closing
    }
}

TEST_F(ProgressionTest, AddingReplacesTheChordBarAndItsFile) {
    start();
    cell(2).addBt->click();
    h->step();
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    std::vector<int> ids, fileIds;
    for (const auto& c : pool.chordItemCollections)
        ids.push_back(c->Id);
    // Order and repeats are kept: G appears twice, as two separate items.
    EXPECT_EQ(ids, (std::vector<int>{1051, 1, 1051}));
    EXPECT_EQ(el("ChordContainer").childCount(), 3u);
    // The file is read back to show that the new bar was saved and not just displayed.
    const auto file = nlohmann::json::parse(readData("chord_collection.json"));
    for (const auto& item : file["chordCollectionList"])
        fileIds.push_back(item["id"].get<int>());
    EXPECT_EQ(fileIds, ids);
    // the new items choose their own records
    h->tap(engine::HeadlessEngine::centerOf(*pool.chordCollections[2]));
    h->step();
    // The first and third items share id 1051, so the records themselves are compared; equal ids
    // would not tell the two apart.
    EXPECT_EQ(Logic::ChordCollectionLogic::hilightCrdId, pool.chordItemCollections[2]);
}

TEST_F(ProgressionTest, MissingChordsAndPatternsAreSkipped) {
    putData("Patterns.json", catalogueJson(3, 2));
    putData("CrdProgression.json", R"({"progressions":[
        {"id":1,"cid":[1,99999,1051],"name":"C ? G","patType":0,"patIdx":0},
        {"id":2,"cid":[1],"name":"C","patType":0,"patIdx":40}]})");
    loadGuitar();
    logic().panelSwitch();
    h->step();
    // The catalogue holds five patterns, so index 40 finds none.
    cell(1).playProgression();  // no such pattern cell: nothing plays
    h->advance(1);
    EXPECT_TRUE(heard().empty());
    cell(0).addProgression("C ? G");
    h->step();
    // Chord 99999 gets no item, which leaves C and G.
    EXPECT_EQ(ObjectPool::ChordCollectionPool::Instance().chordItemCollections.size(), 2u);
    const double t0 = now();
    cell(0).playProgression();  // the unknown chord keeps the strings of the one before
    // Three bars of 2 s: the unknown chord still takes its own bar, so C sounds again from 2 to 4
    // s and G begins at 4 s, not at 2 s.
    h->advance(6.1);
    EXPECT_EQ(tonesBetween(t0 + 2, t0 + 4), repeat(kC, 4));
    EXPECT_EQ(tonesBetween(t0 + 4, t0 + 6), repeat(kG, 4));
}

TEST_F(ProgressionTest, CellsScrolledOutOfTheListTakeNoTouches) {
    putData("Patterns.json", catalogueJson(3, 2));
    std::string many = R"({"progressions":[)";
    // Twenty rows are far more than the view can show, so there is something to scroll; the comma
    // goes before every row but the first.
    for (int i = 0; i < 20; ++i)
        many += std::string(i ? "," : "") +
                R"({"id":1,"cid":[1,1051,1],"name":"C G C","patType":0,"patIdx":0})";
    putData("CrdProgression.json", many + "]}");
    loadGuitar();
    logic().panelSwitch();
    h->step();
    auto& view = el("ProgressionView");
    auto* scroll = view.getComponent<engine::ScrollRect>();
    // Halfway down, rows lie hidden both above and below the view.
    scroll->setVerticalNormalizedPosition(0.5f);
    h->step();
    // a point above the view, on the chord bar's last item: cells scrolled up lie there,
    // clipped away; the chord item takes the tap
    const engine::Rect r = view.rect().canvasRect();
    const engine::Rect am = el("ChordItem_1355").rect().canvasRect();
    // Takes x from just inside the view and y from the chord item. The checks that follow confirm
    // that the point is on the item, above the view's top edge (y grows upward) and still inside
    // the list's full area. If the layout changed so that these no longer overlapped, the tap
    // would prove nothing.
    const engine::Vec2 p{r.x + 30, am.center().y};
    ASSERT_TRUE(am.contains(p));
    ASSERT_GT(p.y, r.y + r.h);
    ASSERT_TRUE(el("ProgressionList").rect().canvasRect().contains(p));
    h->tap(p);
    h->step();
    // No row took the tap and started playing; the chord item underneath was chosen instead.
    EXPECT_EQ(logic().playingPlayer, nullptr);
    EXPECT_EQ(Logic::ChordCollectionLogic::hilightCrdId->Id, 1355);
}
