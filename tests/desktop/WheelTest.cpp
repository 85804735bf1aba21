// The mouse wheel through the engine's input: the scroll view under the mouse moves.
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "platform/Image.h"
#include "platform/ScrollRect.h"

namespace {

using engine::Element;
using engine::ScrollRect;

TEST_F(DesktopTest, WheelScrollsTheSongList) {
    open("Guitar");
    desktop::ListFocus::click(el("SongButton"));
    h->advance(0.5f);
    auto* songs = el("SongScroll").getComponent<ScrollRect>();
    ASSERT_NE(songs, nullptr);
    EXPECT_FLOAT_EQ(songs->verticalNormalizedPosition(), 1) << "the list opens at its top";
    // The position runs from 1 at the top to 0 at the bottom, and negative notches move down. Five
    // notches up after two down overshoot the top, which is what tests the clamp.
    wheel("SongScroll", -2);
    const float after = songs->verticalNormalizedPosition();
    EXPECT_LT(after, 1);
    wheel("SongScroll", 5);
    EXPECT_FLOAT_EQ(songs->verticalNormalizedPosition(), 1) << "back up, clamped at the top";
}

// A sideways strip (like the chord bar) inside a vertical list: the vertical wheel scrolls the
// strip until its end, then the list around it; arrows mark items and keep them in view.
TEST_F(DesktopTest, SidewaysViewsTakeTheVerticalWheelAndKeepTheFocusInView) {
    // The sizes give both views the same travel: the outer list shows 600 of 1800 and the strip
    // 800 of 2000, so each can move by 1200.
    h->screens().registerScreen("Views", [](Element& root) {
        Element& outer = root.createChild("Outer");
        outer.rect().setSize({1000, 600});
        Element& outerContent = outer.createChild("OuterContent");
        outerContent.rect().setSize({1000, 1800});
        // Pivot and anchors at the top edge make the content hang from the top of the list.
        outerContent.rect().pivot = {0.5f, 1};
        outerContent.rect().setAnchors({0.5f, 1}, {0.5f, 1});
        auto& o = outer.addComponent<ScrollRect>();
        o.content = &outerContent;
        o.horizontal = false;
        // Without inertia a wheel turn leaves no movement to run on, so positions can be compared
        // after the single frame that wheel() steps.
        o.inertia = false;
        Element& strip = outerContent.createChild("Strip");
        strip.rect().setAnchors({0.5f, 1}, {0.5f, 1});
        strip.rect().pivot = {0.5f, 1};
        strip.rect().setSize({800, 150});
        Element& row = strip.createChild("Row");
        row.rect().setAnchors({0, 0.5f}, {0, 0.5f});
        row.rect().pivot = {0, 0.5f};
        row.rect().setSize({2000, 150});
        for (int i = 0; i < 10; ++i) {
            Element& item = row.createChild("Item" + std::to_string(i));
            item.rect().setAnchors({0, 0.5f}, {0, 0.5f});
            item.rect().setSize({180, 120});
            // Items sit 200 apart and are 180 wide, which leaves gaps of 20. Item9 is placed at
            // 100 + 200 * 9 = 1900, far outside the 800 the strip shows at first.
            item.rect().anchoredPosition = {100 + 200 * float(i), 0};
            item.addComponent<engine::Image>();
        }
        auto& s = strip.addComponent<ScrollRect>();
        s.content = &row;
        // The strip can move only sideways and the list only up and down, so a vertical turn over
        // the strip has to be applied to its horizontal axis.
        s.vertical = false;
        s.inertia = false;
    });
    open("Views");
    auto* strip = el("Strip").getComponent<ScrollRect>();
    auto* outer = el("Outer").getComponent<ScrollRect>();
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 0);
    wheel("Strip", -1);
    EXPECT_NEAR(strip->horizontalNormalizedPosition(), ScrollRect::kWheelStep / 1200, 1e-3);
    // The strip has 1200 to travel, so with a wheel step of 60 or more, twenty turns bring it to
    // its end and the last of the twenty-one is left for the outer list.
    for (int i = 0; i < 20; ++i)
        wheel("Strip", -1);
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 1);
    EXPECT_LT(outer->verticalNormalizedPosition(), 1) << "at its end the strip hands on";

    // The strip is drawn after the list around it, so it takes the first arrow.
    open("Views");
    // Right puts the mark somewhere in the strip, and Home then moves it to the first item
    // whichever one that was.
    keys({"Right", "Home"});
    Element* marked = bindings->focus().focused();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->name(), "Item0");
    key("End");
    EXPECT_EQ(bindings->focus().focused()->name(), "Item9");
    // Both rectangles are read in canvas coordinates after End has scrolled the strip, so they
    // compare directly; the half unit allows for rounding. Only the horizontal edges matter, as
    // the strip does not move vertically.
    const engine::Rect view = el("Strip").rect().canvasRect();
    const engine::Rect item = el("Item9").rect().canvasRect();
    EXPECT_GE(item.x, view.x - 0.5f);
    EXPECT_LE(item.x + item.w, view.x + view.w + 0.5f) << "the marked item is scrolled into view";
    // Left steps back by one from the item End marked, so the arrows continue from where the jump
    // landed.
    key("Left");
    EXPECT_EQ(bindings->focus().focused()->name(), "Item8");
}

}  // namespace
