// Screen switches: at the frame end, held background loads, kept-alive elements.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Engine.h"

using namespace engine;
using namespace enginetest;

namespace {
struct Marker : Component {
    // Points into the fixture, so the count can be read after the marker is destroyed.
    int* destroyed;
    Element* found = nullptr;
    explicit Marker(int* d) : destroyed(d) {}
    // The builder creates this element after it has added the marker. The lookup can only succeed
    // if awake() is held back until the whole screen is built.
    void awake() override { found = Engine::current().screens().find("Built-Last"); }
    void onDestroy() override { ++*destroyed; }
};

struct LoadsInUpdate : Component {
    std::string* seenAfterCall;
    explicit LoadsInUpdate(std::string* out) : seenAfterCall(out) {}
    void update(float) override {
        // The string doubles as a flag: once it holds a name, later updates do nothing, so the
        // load is asked for once.
        if (!seenAfterCall->empty())
            return;
        Engine::current().screens().loadNow("B");
        *seenAfterCall = Engine::current().screens().currentName();
    }
};

struct Screening : EngineFixture {
    int destroyed = 0;
    Marker* lastMarker = nullptr;
    Screening() {
        // The builder runs later, on each load. It may keep name by value because that points to a
        // string literal, which lives as long as the program.
        for (const char* name : {"A", "B"})
            h.screens().registerScreen(name, [this, name](Element& root) {
                // Overwritten by every load, so it refers to the marker of the screen built last.
                lastMarker = &root.createChild(std::string(name) + "-Panel")
                                  .addComponent<Marker>(&destroyed);
                root.createChild("Built-Last");
            });
    }
};
}  // namespace

TEST_F(Screening, ComponentsWakeAfterTheScreenIsComplete) {
    h.load("A");
    EXPECT_EQ(h.screens().currentName(), "A");
    ASSERT_NE(lastMarker, nullptr);
    EXPECT_NE(lastMarker->found, nullptr);
}

TEST_F(Screening, KeptAliveElementSurvivesAndTheRestIsDestroyed) {
    h.load("A");
    Element* keep = h.screens().find("A-Panel");
    ASSERT_NE(keep, nullptr);
    h.screens().keepAlive(*keep);
    Element& other = h.screens().currentRoot().createChild("Other");
    other.addComponent<Marker>(&destroyed);
    h.load("B");
    // The marker on "A-Panel" shares this counter, so a count of 2 would mean that the kept
    // element was destroyed too.
    EXPECT_EQ(destroyed, 1);  // only "Other"
    EXPECT_EQ(h.screens().find("A-Panel"), keep);
    EXPECT_EQ(h.screens().find("Other"), nullptr);
    EXPECT_NE(h.screens().find("B-Panel"), nullptr);
    EXPECT_NE(h.screens().findComponent<Marker>(), nullptr);
    // One marker is on the kept panel and one on "B-Panel", so the search covers kept elements as
    // well as the current screen.
    EXPECT_EQ(h.screens().findComponents<Marker>().size(), 2u);
    // A 100 by 100 box centred on (960, 540) starts at 960 - 50 = 910 and 540 - 50 = 490.
    EXPECT_EQ(keep->rect().canvasRect(), (Rect{910, 490, 100, 100}));  // same place on the canvas
}

TEST_F(Screening, LoadNowSwitchesAtTheEndOfTheFrame) {
    h.load("A");
    std::string seen;
    h.screens().currentRoot().createChild("caller").addComponent<LoadsInUpdate>(&seen);
    h.step();
    EXPECT_EQ(seen, "A");  // not yet, during the frame
    EXPECT_EQ(h.screens().currentName(), "B");
}

TEST_F(Screening, HeldBackgroundLoadShowsOnlyWhenReleased) {
    h.load("A");
    auto load = h.screens().loadInBackground("B");
    // Two seconds pass without a switch: progress stops at 0.9 until activation is allowed.
    h.advance(2.0f);
    EXPECT_EQ(h.screens().currentName(), "A");
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    // Allowing it does not switch at once. The name is still "A" on the next line and changes with
    // the following step.
    load->allowActivation = true;
    EXPECT_EQ(h.screens().currentName(), "A");
    h.step();
    EXPECT_EQ(h.screens().currentName(), "B");
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

TEST_F(Screening, UnknownScreenIsRefused) {
    h.load("A");
    h.screens().loadNow("Nowhere");
    // An unknown name still gives a load object, which reports itself as cancelled, so callers can
    // ask it instead of testing for null.
    auto load = h.screens().loadInBackground("Nowhere");
    h.step();
    EXPECT_EQ(h.screens().currentName(), "A");
    EXPECT_TRUE(load->cancelled());
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Nowhere"));
}
