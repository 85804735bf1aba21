#include <cmath>

#include "GuitarFixture.h"
#include "foundation/ChordDao.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/CrdFingerGuide.h"
#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "platform/Image.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

using Logic::ChordCollectionLogic;

namespace {

engine::Color colorOf(engine::Element& item) {
    return item.getComponent<engine::Image>()->color;
}

bool closed(engine::Element& s) {
    return s.getComponent<Controller::GuitarStringController>()->isClosed;
}

}  // namespace

TEST_F(GuitarTest, BarStartsWithDefaultChordsNothingChosen) {
    loadGuitar();
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    ASSERT_EQ(pool.chordCollections.size(), 6u);
    // The default chords, in the chord table's order.
    const char* names[] = {"ChordItem_1",   "ChordItem_305",  "ChordItem_605",
                           "ChordItem_751", "ChordItem_1051", "ChordItem_1355"};
    const char* labels[] = {"C", "D", "Em", "F", "G", "Am"};
    for (size_t i = 0; i < 6; ++i) {
        engine::Element& item = *pool.chordCollections[i];
        EXPECT_EQ(item.name(), names[i]);
        EXPECT_EQ(item.parent(), &el("ChordContainer"));
        EXPECT_EQ(item.rect().size(), (engine::Vec2{100, 100}));
        auto* text = item.find("Text")->getComponent<engine::Text>();
        EXPECT_EQ(text->text, labels[i]);
        EXPECT_EQ(text->fontSize, 32);
        EXPECT_EQ(colorOf(item), ChordCollectionLogic::kNormal);
        EXPECT_EQ(pool.chordItemCollections[i]->Full, labels[i]);
    }
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(closed(el("String_" + std::to_string(n))));
    EXPECT_FALSE(el("CrdGraphic").activeSelf());
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId, Util::DataBank::Instance().emptyStr);
    // Items sit inside the bar's panel, side by side.
    const engine::Rect panel = el("ChordBarPanel").rect().canvasRect();
    for (engine::Element* item : pool.chordCollections) {
        const engine::Rect r = item->rect().canvasRect();
        EXPECT_TRUE(panel.contains(r.min()) && panel.contains(r.max())) << item->name();
    }
}

TEST_F(GuitarTest, TappingChordsChoosesAndClears) {
    loadGuitar();
    auto& pool = ObjectPool::GuitarStringPool::Instance();
    engine::Element& am = el("ChordItem_1355");
    engine::Element& d = el("ChordItem_305");
    const auto tap = [&](engine::Element& item) {
        h->tap(engine::HeadlessEngine::centerOf(item));
        h->step();
    };
    h->audio().clear();

    tap(am);  // chooses Am: highlight, tuning, guide
    EXPECT_EQ(colorOf(am), ChordCollectionLogic::kHighlight);
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId->Id, 1355);
    EXPECT_TRUE(closed(el("String_6")));
    EXPECT_EQ(pool.GetGuitarStringNote(5), 8);
    EXPECT_EQ(pool.GetGuitarStringNote(3), 20);
    EXPECT_TRUE(el("CrdGraphic").activeSelf());

    tap(am);  // again: cleared, all open, guide hidden
    EXPECT_EQ(colorOf(am), ChordCollectionLogic::kNormal);
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId, Util::DataBank::Instance().emptyStr);
    EXPECT_FALSE(closed(el("String_6")));
    EXPECT_EQ(pool.GetGuitarStringNote(3), 18);
    EXPECT_FALSE(el("CrdGraphic").activeSelf());

    tap(am);  // a third time: chosen again
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId->Id, 1355);
    EXPECT_TRUE(el("CrdGraphic").activeSelf());

    tap(d);  // A then B: the highlight moves, the strings retune, no clearing between
    EXPECT_EQ(colorOf(am), ChordCollectionLogic::kNormal);
    EXPECT_EQ(colorOf(d), ChordCollectionLogic::kHighlight);
    EXPECT_EQ(d.find("Text")->getComponent<engine::Text>()->color,
              ChordCollectionLogic::kHighlight);
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId->Id, 305);
    EXPECT_TRUE(closed(el("String_6")));
    EXPECT_TRUE(closed(el("String_5")));
    EXPECT_EQ(pool.GetGuitarStringNote(1), 29);
    EXPECT_TRUE(el("CrdGraphic").activeSelf());
    EXPECT_TRUE(h->audio().starts().empty());  // choosing plays nothing

    // After a screen restart the items hold new records: the first tap on D chooses it.
    h->load("Blank");
    loadGuitar();
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId->Id, 305);  // kept, but not shown
    EXPECT_FALSE(closed(el("String_6")));
    tap(el("ChordItem_305"));
    EXPECT_EQ(colorOf(el("ChordItem_305")), ChordCollectionLogic::kHighlight);
    EXPECT_TRUE(closed(el("String_6")));
    EXPECT_TRUE(el("CrdGraphic").activeSelf());
}

TEST_F(GuitarTest, ProgressionReplacesTheBar) {
    loadGuitar();
    ChordCollectionLogic::InitProgressionCrdCollection(
        {*Dao::ChordDao::GetChordById(1), *Dao::ChordDao::GetChordById(1051)},
        el("ChordContainer"));
    h->step();
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    ASSERT_EQ(pool.chordCollections.size(), 2u);
    EXPECT_EQ(pool.chordItemCollections[1]->Id, 1051);
    EXPECT_EQ(el("ChordContainer").childCount(), 2u);  // the old items are gone
    EXPECT_EQ(h->screens().find("ChordItem_1355"), nullptr);
}

TEST_F(GuitarTest, FingerGuideGeometry) {
    loadGuitar();
    auto& guide = *el("CrdGraphic").getComponent<Controller::CrdFingerGuide>();
    struct Label {
        int finger;
        bool shown;
        engine::Vec2 pos, size;
    };
    struct Case {
        int chordId;
        int lowest;
        std::vector<Label> labels;
    };
    const Case cases[] = {
        // F 1,3,3,2,1,1 / 1,3,4,2,1,1: finger 1 a barre over string indices 0..5.
        {751,
         1,
         {{1, true, {-75, -15}, {60, 540}},
          {2, true, {-123 - 75, -3 * 96 - 15}, {60, 60}},
          {3, true, {-2 * 123 - 75, -96 - 15}, {60, 60}},
          {4, true, {-2 * 123 - 75, -2 * 96 - 15}, {60, 60}}}},
        // Em 0,2,2,0,0,0 / 0,2,3,0,0,0: two single fingers, no 1 or 4.
        {605,
         1,
         {{1, false, {}, {}},
          {2, true, {-123 - 75, -96 - 15}, {60, 60}},
          {3, true, {-123 - 75, -2 * 96 - 15}, {60, 60}},
          {4, false, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chordId);
        ChordCollectionLogic::setCrdGraphic(*Dao::ChordDao::GetChordById(c.chordId));
        EXPECT_EQ(guide.lowestFret, c.lowest);
        for (const Label& l : c.labels) {
            engine::Element& e = *guide.fingerLables[size_t(l.finger - 1)];
            EXPECT_EQ(e.activeSelf(), l.shown) << l.finger;
            if (!l.shown)
                continue;
            EXPECT_EQ(e.rect().anchoredPosition, l.pos) << l.finger;
            EXPECT_EQ(e.rect().size(), l.size) << l.finger;
        }
    }
    // A chord high on the neck: the fret numbers start at its lowest fret.
    ChordCollectionLogic::setCrdGraphic(chord("-1,5,7,7,6,5", "0,1,3,4,2,1"));
    EXPECT_EQ(guide.lowestFret, 5);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(guide.fretLables[size_t(j)]->text, std::to_string(5 + j));
    EXPECT_EQ(guide.fingerLables[0]->rect().size().y, 4 * 96 + 60);  // barre from index 1

    // Open strings high up the neck (Csus2 8x0788): the span starts at the lowest pressed
    // fret, so every finger lands inside the five columns.
    ChordCollectionLogic::setCrdGraphic(chord("8,-1,0,7,8,8", "2,0,0,1,3,4"));
    EXPECT_EQ(guide.lowestFret, 7);
    EXPECT_EQ(guide.fingerLables[0]->rect().anchoredPosition, (engine::Vec2{-75, -3 * 96 - 15}));
    EXPECT_EQ(guide.fingerLables[3]->rect().anchoredPosition,
              (engine::Vec2{-123 - 75, -5 * 96 - 15}));
    // A partial barre (Cmaj11 x33000) covers strings 5 and 4 only, not the open ones after.
    ChordCollectionLogic::setCrdGraphic(chord("-1,3,3,0,0,0", "0,1,1,0,0,0"));
    EXPECT_EQ(guide.lowestFret, 1);
    EXPECT_EQ(guide.fingerLables[0]->rect().size(), (engine::Vec2{60, 96 + 60}));
    EXPECT_EQ(guide.fingerLables[0]->rect().anchoredPosition,
              (engine::Vec2{-2 * 125 - 75, -96 - 15}));

    // On the panel's art a dot sits on its string line and fret column: string index 1 at
    // 166 from the top, the second column centred 474 from the left (panel units).
    ChordCollectionLogic::setCrdGraphic(*Dao::ChordDao::GetChordById(605));
    engine::Element& panel = el("CrdGraphic");
    const engine::Vec2 local =
        panel.rect().canvasToLocal(guide.fingerLables[1]->rect().canvasRect().center());
    const engine::Rect art = panel.rect().localRect();
    EXPECT_NEAR(local.x - art.x, 474, 3);
    EXPECT_NEAR(art.y + art.h - local.y, 166, 3);
}

// A long bar scrolls inside its panel and never reaches the buttons beside it; every label
// stays inside its own item, however long the chord's name.
TEST_F(GuitarTest, LongBarScrollsInsideItsPanelAndLabelsFitTheirItems) {
    std::string items;
    const std::vector<std::string> names = {
        "C", "D#m(maj7)", "Em", "F", "G", "Am", "Cmaj7", "E7", std::string(100000, 'X'), "Dsus4"};
    for (size_t i = 0; i < names.size(); ++i) {
        items += std::string(i ? "," : "") + R"({"id":)" + std::to_string(9100 + i) +
                 R"(,"root":"C","mod":"","full":")" + names[i] +
                 R"(","alt":"","frets":"-1,3,2,0,1,0","fingers":"0,3,2,0,1,0"})";
    }
    putData("chord_collection.json", R"({"chordCollectionList":[)" + items + "]}");
    loadGuitar();
    const engine::Rect panel = el("ChordBarPanel").rect().canvasRect();
    const engine::Rect songs = el("SongButton").rect().canvasRect();
    engine::Element& view = el("ChordViewport");
    ASSERT_NE(view.getComponent<engine::RectMask>(), nullptr);
    auto* scroll = view.getComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(el("ChordContainer").rect().canvasRect().w, panel.w);

    // Each label holds the chord's name, clipped to its item; the engine's text fits it into
    // the item when it is drawn (shrunk, then ended in "…").
    for (size_t i = 0; i < names.size(); ++i) {
        engine::Element& item = el("ChordItem_" + std::to_string(9100 + i));
        EXPECT_NE(item.getComponent<engine::RectMask>(), nullptr);
        const auto* text = item.find("Text")->getComponent<engine::Text>();
        EXPECT_EQ(text->text, names[i]) << names[i].substr(0, 20);
        EXPECT_TRUE(text->fit);
        EXPECT_FALSE(text->wrap);
    }

    // Dragged to its end, the last chord is shown inside the panel and can be played.
    const float y = panel.center().y;
    h->swipe({{panel.x + panel.w - 20, y}, {panel.x + 20, y}}, 0.3f);
    h->swipe({{panel.x + panel.w - 20, y}, {panel.x + 20, y}}, 0.3f);
    h->advance(1.0f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3f);
    const engine::Rect last = el("ChordItem_9109").rect().canvasRect();
    EXPECT_GE(last.x, panel.x);
    EXPECT_LE(last.x + last.w, panel.x + panel.w);
    EXPECT_LT(last.x + last.w, songs.x);
    h->tap(engine::HeadlessEngine::centerOf(el("ChordItem_9109")));
    h->step();
    EXPECT_EQ(ChordCollectionLogic::hilightCrdId->Id, 9109);
}

// Numbers no neck has (a damaged file) draw no dot and compute nothing out of range.
TEST_F(GuitarTest, FingerGuideIgnoresFretsAndFingersOffTheNeck) {
    loadGuitar();
    auto& guide = *el("CrdGraphic").getComponent<Controller::CrdFingerGuide>();
    for (const char* frets :
         {"-2147483648,0,0,0,0,0", "2147483647,3,2,0,1,0", "99,99,99,99,99,99"}) {
        guide.setCrdGraphic(chord(frets, "1,2147483647,-2147483648,1,1,1"));
        for (int f = 1; f <= 4; ++f) {
            const engine::Element* label = guide.fingerLables[size_t(f - 1)];
            if (label != nullptr && label->activeSelf()) {
                const engine::Vec2 p = label->rect().anchoredPosition;
                EXPECT_TRUE(std::isfinite(p.x) && std::fabs(p.x) < 2000) << frets << " " << p.x;
            }
        }
    }
}
