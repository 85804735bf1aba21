// Keys through the engine's keyboard, as the window and scripts deliver them.
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "desktop/KeyOverlay.h"
#include "desktop/ListFocus.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitarlib/GtLibStyleContoller.h"
#include "patterns/PatternSlidPanel.h"
#include "platform/Toggle.h"
#include "songgame/CrdGameController.h"

namespace {

using Strings = std::vector<std::string>;

// Open strings 6..1 are tones 3 8 13 18 22 27 (E A D G B E); C (x32010) mutes string 6 and
// frets A at 3, D at 2, B at 1.
TEST_F(DesktopTest, StringKeysPluckAndStrumLikeTouches) {
    open("Guitar");
    struct Case {
        Strings keys;
        Strings clips;
    };
    // The cases share one loaded screen, so their order matters: the chord chosen by "1" in the
    // third stays chosen until the fourth presses "1" again. In the third, six string keys give
    // five clips because "a" plucks the muted string; the others add their fret to the open tone,
    // 8 + 3 = 11, 13 + 2 = 15, 18, 22 + 1 = 23 and 27.
    const Case cases[] = {
        {{"a", "s", "d", "f", "g", "h"}, {"3", "8", "13", "18", "22", "27"}},
        {{"H", "A"}, {"27", "3"}},
        {{"1", "a", "s", "d", "f", "g", "h"}, {"11", "15", "18", "23", "27"}},
        {{"1", "a"}, {"3"}},  // the chosen chord again: every string open
    };
    for (const Case& c : cases) {
        // Each case is compared with its own clips alone, so those of the case before are dropped
        // first.
        h->audio().clear();
        keys(c.keys);
        EXPECT_EQ(clips(), c.clips) << c.keys.front();
    }
    // A strum starts six strings 15 ms apart, low to high down, high to low up.
    for (const bool down : {true, false}) {
        // The last case left no chord chosen, which is why both strums are expected to sound the
        // six open tones.
        h->audio().clear();
        key(down ? "j" : "k");
        const std::vector<engine::AudioEvent> s = h->audio().starts();
        ASSERT_EQ(s.size(), 6u);
        EXPECT_EQ(clips(), down ? Strings({"3", "8", "13", "18", "22", "27"})
                                : Strings({"27", "22", "18", "13", "8", "3"}));
        // Only the gaps between neighbouring starts are compared, so the moment at which the strum
        // begins does not matter.
        for (size_t i = 1; i < s.size(); ++i)
            EXPECT_NEAR(s[i].time - s[i - 1].time, desktop::kKeyStrumSpread, 1e-6);
    }
}

TEST_F(DesktopTest, SlotKeysAndSpaceStartAndStopPatterns) {
    open("Guitar");
    engine::Toggle* first = el("Pattern_Group").child(0)->getComponent<engine::Toggle>();
    engine::Toggle* second = el("Pattern_Group").child(1)->getComponent<engine::Toggle>();
    // Both toggles are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(first && second);
    key("q");
    EXPECT_TRUE(first->isOn());
    // Cleared after the key press, so the check below counts only what starts during the next two
    // seconds.
    h->audio().clear();
    h->advance(2);
    EXPECT_FALSE(h->audio().starts().empty()) << "the slot's pattern plays";
    key("Space");
    EXPECT_FALSE(first->isOn());
    // Clips started before Space are dropped; one more start in the following second would mean
    // the pattern still runs.
    h->audio().clear();
    h->advance(1);
    EXPECT_TRUE(h->audio().starts().empty()) << "Space stopped it";
    // Slot two starts, the first Space stops it and the second starts it again. Slot one was
    // played earlier in this test, so a Space that always took the first slot would fail here.
    key("w");
    key("Space");
    key("Space");
    EXPECT_TRUE(second->isOn()) << "Space starts the slot played last";
    EXPECT_FALSE(first->isOn());
}

TEST_F(DesktopTest, EscapeClosesPanelsThenGoesBack) {
    open("Guitar");
    auto* slide = h->screens().findComponent<Controller::PatternSlidPanel>();
    ASSERT_NE(slide, nullptr);
    desktop::ListFocus::click(el("PatternBtn"));
    h->advance(0.5f);
    ASSERT_TRUE(slide->isPanelShow);
    key("Escape");
    h->advance(0.5f);
    EXPECT_FALSE(slide->isPanelShow);

    desktop::ListFocus::click(el("SongButton"));
    h->advance(0.5f);
    // This panel's state is read from its close button, which must be active before Escape and
    // inactive after it. The pattern panel above is read from its own flag.
    ASSERT_TRUE(el("SongPanelClose").activeInHierarchy());
    key("Escape");
    h->advance(0.5f);
    EXPECT_FALSE(el("SongPanelClose").activeInHierarchy());

    // Each round loads its screen directly from Guitar, where the round before ended, and expects
    // a single Escape to lead back there.
    for (const char* screen : {"ChordLib", "GuitarLib", "Solo"}) {
        open(screen);
        key("Escape");
        h->advance(0.5f);
        EXPECT_EQ(h->screens().currentName(), "Guitar") << screen;
    }
}

TEST_F(DesktopTest, ArrowsAndEnterChooseFromTheSongList) {
    open("Guitar");
    desktop::ListFocus::click(el("SongButton"));
    h->advance(0.5f);
    keys({"Down", "Down"});
    engine::Element* row = bindings->focus().focused();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->siblingIndex(), 1) << "the first arrow marks the first row, the next the second";
    EXPECT_TRUE(el("KeyFocus").activeInHierarchy());
    key("Enter");
    h->advance(0.2f);
    auto* game = h->screens().findComponent<Controller::CrdGameController>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isGameStart) << "Enter pressed the row's PLAY";
    key("Escape");  // quits the game
    h->advance(0.5f);
    EXPECT_FALSE(game->isGameStart);
}

TEST_F(DesktopTest, GuitarPagesFollowArrowsWheelAndClicks) {
    open("GuitarLib");
    auto* lib = h->screens().findComponent<Controller::GtLibStyleContoller>();
    ASSERT_NE(lib, nullptr);
    key("Right");
    h->advance(0.5f);
    // The steps build on each other: Right goes from page 0 to 1, the wheel to 2, the click back
    // to 1, and the two Lefts end at 0.
    EXPECT_EQ(lib->pageIndex, 1);
    wheel("GtLibRect", -1);  // down: the next instrument
    h->advance(0.5f);
    EXPECT_EQ(lib->pageIndex, 2);
    // A click on the neighbour to the left goes there.
    h->tap(engine::HeadlessEngine::centerOf(el("GtPic_1")));
    h->advance(0.5f);
    EXPECT_EQ(lib->pageIndex, 1);
    // The index alone could change without the view moving, so the scroll position is compared
    // with the stored position of page 1 as well.
    EXPECT_NEAR(lib->GtLibRect->horizontalNormalizedPosition(), lib->scrollPage[1], 1e-3);
    // From page 1 the first Left reaches page 0 and the second has nowhere left to go.
    key("Left");
    key("Left");
    h->advance(0.5f);
    EXPECT_EQ(lib->pageIndex, 0) << "clamped at the first page";
}

TEST_F(DesktopTest, OverlayAndFullscreenKeys) {
    open("Guitar");
    desktop::KeyOverlay& overlay = bindings->overlay();
    for (const char* k : {"F1", "?"}) {
        key(k);
        EXPECT_TRUE(overlay.shown()) << k;
        key("Escape");
        EXPECT_FALSE(overlay.shown()) << k;
        EXPECT_EQ(h->screens().currentName(), "Guitar") << "Escape closed only the overlay";
    }
    // The "?" button opens it; a tap anywhere on it closes it.
    h->tap(engine::HeadlessEngine::centerOf(el(desktop::KeyOverlay::kButtonName)));
    h->step();
    EXPECT_TRUE(overlay.shown());
    h->tap({960, 540});
    h->step();
    EXPECT_FALSE(overlay.shown());
    // F11 toggles, so the second press also leaves the device windowed again.
    key("F11");
    EXPECT_TRUE(h->device().fullscreen());
    key("F11");
    EXPECT_FALSE(h->device().fullscreen());
}

}  // namespace
