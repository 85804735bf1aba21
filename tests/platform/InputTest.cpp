// Pointer routing: hits, enter/exit along fast moves, click versus drag, bubbling.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

using namespace engine;
using namespace enginetest;

namespace {
using Log_ = std::vector<std::string>;

struct Pointers : EngineFixture {
    // Six horizontal strings stacked from y = 300 to y = 800, 20 units tall, 100 apart.
    void strings() {
        for (int i = 0; i < 6; ++i)
            box(root(), "s" + std::to_string(i + 1), 0, 300 + 100 * i, 1920, 20)
                .addComponent<Recorder>(&log, kPointerEnter | kPointerExit);
    }
};
}  // namespace

TEST_F(Pointers, OneFastMoveEntersEveryStringItCrossesInOrder) {
    strings();
    h.press(0, {500, 100});
    h.move(0, {520, 1000});  // one event across all six
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"s1:enter", "s2:enter", "s3:enter", "s4:enter", "s5:enter", "s6:enter"}));
    EXPECT_EQ(only(log, ":exit"),
              (Log_{"s1:exit", "s2:exit", "s3:exit", "s4:exit", "s5:exit", "s6:exit"}));
    // each string is left before the next is entered
    EXPECT_EQ(log[0], "s1:enter");
    EXPECT_EQ(log[1], "s1:exit");

    log.clear();
    h.move(0, {500, 100});  // and back down, in the other order
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"s6:enter", "s5:enter", "s4:enter", "s3:enter", "s2:enter", "s1:enter"}));
    h.release(0);
}

TEST_F(Pointers, ThinStringIsHitEvenByAVeryLongDiagonal) {
    box(root(), "thin", 0, 540, 1920, 3).addComponent<Recorder>(&log);
    h.press(1, {0, 0});
    h.move(1, {1920, 1080});
    EXPECT_EQ(only(log, ":enter"), Log_{"thin:enter"});
}

TEST_F(Pointers, MovesFarOffTheCanvasEnterWhatTheyCrossAtOnce) {
    // A scripted move may reach 1e30 units away; only the part near the canvas is sampled.
    strings();
    h.press(0, {500, 100});
    h.move(0, {500, 1e30f});
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"s1:enter", "s2:enter", "s3:enter", "s4:enter", "s5:enter", "s6:enter"}));
    log.clear();
    h.move(0, {-1e7f, -1e7f});  // misses the canvas: nothing is entered
    EXPECT_TRUE(log.empty());
    h.move(0, {1e7f, 1e7f});  // corner to corner through it (ten million samples before)
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"s1:enter", "s2:enter", "s3:enter", "s4:enter", "s5:enter", "s6:enter"}));
    h.move(0, {-3e38f, -3e38f});  // a - b overflows a float; still no hang or crash
    h.move(0, {3e38f, 3e38f});
    log.clear();
    h.move(0, {500, 305});  // back onto s1 from far away
    EXPECT_EQ(only(log, ":enter").back(), "s1:enter");
    h.release(0);
}

TEST_F(Pointers, HoveringMouseNeverActsAndUpExits) {
    strings();
    h.move(kMousePointer, {500, 300});  // not pressed
    h.move(kMousePointer, {500, 900});
    EXPECT_TRUE(log.empty());
    h.press(kMousePointer, {500, 305});
    EXPECT_EQ(log, Log_{"s1:enter"});
    h.release(kMousePointer);
    EXPECT_EQ(log, (Log_{"s1:enter", "s1:exit"}));
}

TEST_F(Pointers, FingersAreIndependent) {
    strings();
    h.press(0, {100, 305});
    h.press(1, {200, 405});
    h.move(1, {200, 505});
    h.release(0);
    EXPECT_EQ(log, (Log_{"s1:enter", "s2:enter", "s2:exit", "s3:enter", "s1:exit"}));
    EXPECT_EQ(h.engine().input().pressedCount(), 1);
}

TEST_F(Pointers, TopmostShownTargetInsideMasksWins) {
    Element& below = box(root(), "below", 0, 0, 400, 400);
    below.addComponent<Recorder>(&log, kPointerDown);
    Element& above = box(root(), "above", 100, 100, 400, 400);
    above.addComponent<Recorder>(&log, kPointerDown);
    h.tap({200, 200});
    h.tap({50, 50});
    EXPECT_EQ(log, (Log_{"above:down", "below:down"}));

    log.clear();
    above.setActive(false);
    h.tap({200, 200});
    EXPECT_EQ(log, Log_{"below:down"});

    log.clear();
    Element& mask = box(root(), "mask", 1000, 0, 100, 100);
    mask.addComponent<RectMask>();
    box(mask, "overflow", 0, 0, 500, 100).addComponent<Recorder>(&log, kPointerDown);
    h.tap({1050, 50});
    h.tap({1300, 50});  // outside the mask: clipped away
    EXPECT_EQ(log, Log_{"overflow:down"});
    EXPECT_EQ(h.engine().input().raycast({1300, 50}), nullptr);
}

TEST_F(Pointers, ClickBubblesToTheFirstHandler) {
    int clicks = 0;
    Element& button = box(root(), "button", 0, 0, 300, 100);
    button.addComponent<Image>();
    button.addComponent<Button>().addListener([&] { ++clicks; });
    box(button, "label", 0, 0, 300, 100).addComponent<Image>();  // no handler of its own
    h.tap({100, 50});
    EXPECT_EQ(clicks, 1);
    // released elsewhere: no click
    h.press(0, {100, 50});
    h.move(0, {800, 800});
    h.release(0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointers, DragOverAButtonScrollsInsteadOfClicking) {
    Element& view = box(root(), "view", 0, 0, 500, 500);
    view.addComponent<Image>();
    auto& scroll = view.addComponent<ScrollRect>();
    Element& content = view.createChild("content");
    content.rect().anchorMin = content.rect().anchorMax = {0, 1};
    content.rect().pivot = {0, 1};
    content.rect().sizeDelta = {500, 2000};
    scroll.content = &content;
    scroll.horizontal = false;
    int clicks = 0;
    Element& row = box(content, "row", 0, 1700, 500, 100);
    row.addComponent<Image>();
    row.addComponent<Button>().addListener([&] { ++clicks; });
    int began = 0, ended = 0;
    scroll.addBeginDragListener([&](PointerEvent&) { ++began; });
    scroll.addEndDragListener([&](PointerEvent&) { ++ended; });
    h.step();

    h.tap({250, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(began, 0);

    h.press(0, {250, 250});
    h.move(0, {250, 255});  // under the drag threshold
    h.move(0, {250, 350});
    h.release(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(content.rect().anchoredPosition.y, 100, 0.01f);
}

namespace {
// Shows another element when its own element is entered (a handler changing the screen).
struct ShowOnEnter : Component {
    Element* target = nullptr;
    bool show = true;
    unsigned pointerEvents() const override { return kPointerEnter; }
    void onPointerEnter(PointerEvent&) override { target->setActive(show); }
};
}  // namespace

// Crossings come from the segment itself, so any width counts, tilted and overlapped rects too.
TEST_F(Pointers, CrossingsFollowTheSegmentWhateverTheTargetsShape) {
    struct Case {
        const char* what;
        float width;     // of each of the three bands, canvas units
        float rotation;  // of the middle band, degrees
        Log_ entered;
    };
    const Case cases[] = {
        {"hair-thin bands", 0.05f, 0, {"a:enter", "b:enter", "c:enter"}},
        {"tilted middle band", 4, 30, {"a:enter", "b:enter", "c:enter"}},
        // b stands upright from y 350 to 650: over a (earlier sibling), under c (later one)
        {"middle band turned along the move", 4, 90, {"b:enter", "c:enter", "b:enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Element& a = box(root(), "a", 0, 400, 1920, c.width);
        Element& b = box(root(), "b", 0, 500, 1920, c.width);
        Element& cc = box(root(), "c", 0, 600, 1920, c.width);
        b.rect().pivot = {0.5f, 0.5f};
        b.rect().anchoredPosition = {960, 500};
        b.rect().rotation = c.rotation;
        if (c.rotation == 90) {
            b.rect().sizeDelta = {300, c.width};
        }
        for (Element* e : {&a, &b, &cc}) {
            e->addComponent<Recorder>(&log, kPointerEnter);
        }
        h.step();
        h.press(0, {960, 100});
        h.move(0, {960.01f, 1000});
        h.release(0);
        EXPECT_EQ(only(log, ":enter"), c.entered);
        for (Element* e : {&a, &b, &cc}) {
            e->destroy();
        }
        h.step();
    }
}

// What a handler shows or hides ahead on the same move counts at once; a rect written between
// frames counts from the next frame.
TEST_F(Pointers, AMoveSeesWhatItsHandlersChangeAndFramesRefreshTheTargets) {
    strings();
    Element& s5 = *root().find("s5");
    s5.setActive(false);
    auto& shower = root().find("s2")->addComponent<ShowOnEnter>();
    shower.target = &s5;
    auto& hider = root().find("s3")->addComponent<ShowOnEnter>();
    hider.target = root().find("s6");
    hider.show = false;
    h.press(0, {500, 100});
    h.move(0, {500, 1000});
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"s1:enter", "s2:enter", "s3:enter", "s4:enter", "s5:enter"}));
    h.release(0);

    log.clear();
    root().find("s1")->rect().anchoredPosition.y = 950;  // moved above the others
    h.step();
    h.press(0, {500, 100});
    h.move(0, {500, 1000});
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"s2:enter", "s3:enter", "s4:enter", "s5:enter", "s1:enter"}));
    h.release(0);
}

// Frames that move nothing keep the targets; a moved ancestor (a frame later) or a new element
// finds them again; targets wholly outside their mask are not indexed and a drag never enters
// them, until their content scrolls them into view.
TEST_F(Pointers, TargetsAreKeptUntilSomethingTheyDependOnMoves) {
    strings();
    Element& bar = box(root(), "bar", 0, 900, 595, 100);
    bar.addComponent<RectMask>();
    Element& content = box(bar, "content", 0, 0, 595, 100);
    for (int i = 0; i < 40; ++i)
        box(content, "c" + std::to_string(i), 100 * i, 0, 90, 100)
            .addComponent<Recorder>(&log, kPointerEnter);
    Input& input = h.engine().input();
    EXPECT_EQ(input.targetCount(), 6u + 6u);  // the strings and the six chords in view
    const long builds = input.indexBuilds();
    h.press(0, {500, 100});
    for (int i = 0; i < 10; ++i) {
        h.step();
        h.move(0, {500, i % 2 == 0 ? 1000.0f : 100.0f});
    }
    EXPECT_EQ(input.indexBuilds(), builds);
    h.release(0);

    log.clear();
    content.rect().anchoredPosition.x = -3000;  // scrolled: chords 30..35 in view
    h.step();
    h.press(0, {10, 950});
    h.move(0, {590, 950});
    EXPECT_EQ(input.indexBuilds(), builds + 1);
    EXPECT_EQ(only(log, ":enter"),
              (Log_{"c30:enter", "c31:enter", "c32:enter", "c33:enter", "c34:enter", "c35:enter"}));
    h.release(0);
    box(root(), "new", 1500, 0, 10, 10);
    EXPECT_EQ(input.raycast({1505, 5}), nullptr);
    EXPECT_EQ(input.indexBuilds(), builds + 2);
}
