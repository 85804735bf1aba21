// Rect math, element tree and the component lifecycle.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Engine.h"

using namespace engine;
using namespace enginetest;

namespace {

// One row of the table below: a transform placed directly under a full-canvas root and the canvas
// rectangle it must give, as left, bottom, width and height, with y growing upwards.
struct RectCase {
    const char* what;
    RectTransform r;
    Rect expected;
};

// Fills in the layout fields only. The owner is not set here, so a caller that copies the result
// into an element has to set it.
RectTransform make(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size, Vec3 scale = {1, 1, 1},
                   float rot = 0) {
    RectTransform r;
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    r.localScale = scale;
    r.rotation = rot;
    return r;
}

// The tolerance absorbs float rounding from scaling and rotation. The label names the failing row,
// since the rows share one test.
void expectRect(Rect a, Rect b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
    EXPECT_NEAR(a.w, b.w, 0.01f) << what;
    EXPECT_NEAR(a.h, b.h, 0.01f) << what;
}

}  // namespace

TEST(RectTransform, CanvasRectUnderAFullCanvasRoot) {
    // The expected values follow from a 1920x1080 canvas. For "centred" the anchor is at (960,
    // 540), the offset moves the pivot to (970, 560), and half of the 100x100 size is taken off,
    // giving (920, 510). For the inset row the width is 1920 - 20 = 1900, centred on 960, so x is
    // 10. The quarter turn swaps 200x100 into a 100x200 box around the same centre.
    const RectCase cases[] = {
        {"centred",
         make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 100}),
         {920, 510, 100, 100}},
        {"bottom-left pivot", make({0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}), {5, 5, 100, 50}},
        {"top-right corner",
         make({1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}),
         {1720, 980, 200, 100}},
        {"stretched with inset",
         make({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}),
         {10, 20, 1900, 1040}},
        {"stretched along x, top band",
         make({0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 100}),
         {0, 970, 1920, 100}},
        {"scaled about the pivot",
         make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {2, 2, 1}),
         {860, 440, 200, 200}},
        {"scaled about a corner pivot",
         make({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {1, 3, 1}),
         {0, 0, 100, 300}},
        {"rotated a quarter turn",
         make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {1, 1, 1}, 90),
         {910, 440, 100, 200}},
    };
    for (const auto& c : cases) {
        // A fresh tree for each row keeps one case from affecting the next.
        Element root("root");
        root.rect().stretch();
        Element& e = root.createChild("e");
        e.rect() = c.r;
        // The assignment above replaces the whole transform with one built without an owner, so
        // the link back to the element is set again before canvasRect is asked for.
        e.rect().owner = &e;
        expectRect(e.rect().canvasRect(), c.expected, c.what);
    }
}

TEST(RectTransform, NestedScaleRotationAndHitTest) {
    Element root("root");
    root.rect().stretch();
    Element& panel = root.createChild("panel");
    panel.rect().sizeDelta = {400, 400};
    panel.rect().localScale = {0.5f, 0.5f, 1};
    Element& child = panel.createChild("child");
    child.rect().anchorMin = {0, 0};
    child.rect().anchorMax = {1, 0.5f};
    child.rect().sizeDelta = {0, 0};
    // the panel is 200x200 on screen centred; the child fills its lower half
    expectRect(child.rect().canvasRect(), {860, 440, 200, 100}, "child of scaled panel");
    // size() is measured in the element's own units, before any scale: the full 400 width of the
    // panel and half its height. The panel's scale of 0.5 shows only in canvasRect, as 200x100.
    EXPECT_EQ(child.rect().size(), (Vec2{400, 200}));

    panel.rect().localScale = {1, 1, 1};
    panel.rect().rotation = 45;
    // a square rotated 45 degrees: the corners of its bounding box are outside it
    const Rect box = panel.rect().canvasRect();
    // The box is about 565.7 wide, so it reaches about 282.8 from the centre.
    EXPECT_NEAR(box.w, 400 * std::sqrt(2.0f), 0.1f);
    EXPECT_TRUE(panel.rect().containsCanvasPoint({960, 540}));
    // Five units in from the box corner is still far outside the tilted square, so the hit test
    // has to use the rotated shape and not its bounding box.
    EXPECT_FALSE(panel.rect().containsCanvasPoint({box.x + 5, box.y + 5}));
    EXPECT_TRUE(panel.rect().containsCanvasPoint({960, 540 + 270}));  // along the diagonal
    // A zero scale leaves no area and cannot be inverted, so even the centre must miss.
    panel.rect().localScale = {0, 1, 1};
    EXPECT_FALSE(panel.rect().containsCanvasPoint({960, 540}));
}

TEST(RectTransform, SetSizeHonoursAnchors) {
    Element root("root");
    root.rect().stretch();
    Element& e = root.createChild("e");
    // These anchors span half the canvas width and its full height, 960x1080, so the size depends
    // on more than sizeDelta.
    e.rect().setAnchors({0, 0}, {0.5f, 1});
    e.rect().setSize({300, 200});
    EXPECT_EQ(e.rect().size(), (Vec2{300, 200}));
    // sizeDelta holds what is added to the anchor span: 300 - 960 = -660 and 200 - 1080 = -880.
    EXPECT_EQ(e.rect().sizeDelta, (Vec2{300 - 960, 200 - 1080}));
}

TEST(ElementTree, FindOrderAndReparenting) {
    Element root("root");
    Element& a = root.createChild("a");
    Element& b = root.createChild("b");
    // Two elements share the name "target". This one lies a level deeper but under the earlier
    // sibling, which tells a depth-first search from a breadth-first one.
    Element& deep = a.createChild("x").createChild("target");
    b.createChild("target");
    a.setActive(false);
    EXPECT_EQ(root.find("target"), &deep);  // depth-first, hidden ones too
    EXPECT_EQ(root.findPath("a/x/target"), &deep);
    // Each part of a path names a direct child, so leaving out "x" finds nothing, although find
    // would reach the target by name.
    EXPECT_EQ(root.findPath("a/target"), nullptr);

    // Moving b to the front pushes a from index 0 to 1.
    b.setSiblingIndex(0);
    EXPECT_EQ(root.child(0), &b);
    EXPECT_EQ(a.siblingIndex(), 1);
    b.setAsLastSibling();
    EXPECT_EQ(root.child(1), &b);

    // The second argument is the index among the new siblings: deep goes in front of the "target"
    // that b already has.
    deep.setParent(b, 0);
    EXPECT_EQ(deep.parent(), &b);
    EXPECT_EQ(b.child(0), &deep);
    EXPECT_TRUE(deep.activeInHierarchy());  // left the hidden branch

    Log::setEcho(false);
    // The child here is "x", which stayed behind when deep moved out. Accepting it as parent would
    // cut a loop of two elements off from the root.
    a.setParent(*a.child(0));  // into its own subtree: refused
    EXPECT_EQ(a.parent(), &root);
}

namespace {
// Writes its callbacks to a list it does not own. The list must outlive the component, because
// onDestroy writes to it too.
struct Life : Component {
    std::vector<std::string>* log;
    explicit Life(std::vector<std::string>* l) : log(l) {}
    void awake() override { log->push_back("awake"); }
    void onEnable() override { log->push_back("enable"); }
    void start() override { log->push_back("start"); }
    // Repeated updates collapse into one entry, so the expected log does not depend on how many
    // frames run in a row.
    void update(float) override {
        if (log->empty() || log->back() != "update")
            log->push_back("update");
    }
    void onDisable() override { log->push_back("disable"); }
    void onDestroy() override { log->push_back("destroy"); }
};

// Looks for "later" at the moment it wakes, so seen tells whether that element already existed by
// then.
struct FindsSibling : Component {
    Element* seen = nullptr;
    void awake() override { seen = Engine::current().screens().find("later"); }
};
}  // namespace

using Lifecycle = EngineFixture;

TEST_F(Lifecycle, OrderOfCallbacks) {
    Element& e = root().createChild("e");
    e.addComponent<Life>(&log);
    // On a visible element awake and enable run inside addComponent. Start waits for the next
    // frame, just ahead of the first update.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "update"}));
    e.setActive(false);
    // A frame spent hidden adds no update. Showing the element again logs "enable" but neither
    // "awake" nor "start", which happen once.
    h.step();
    e.setActive(true);
    // Destroying disables at once, while onDestroy and the removal from the tree wait for the end
    // of the frame.
    e.destroy();
    EXPECT_EQ(root().childCount(), 1u);  // still in the tree until the frame ends...
    EXPECT_EQ(log.back(), "disable");
    h.step();
    EXPECT_EQ(root().childCount(), 0u);  // ...then gone
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "update", "disable",
                                             "enable", "disable", "destroy"}));
}

TEST_F(Lifecycle, HiddenComponentsWakeWhenFirstShown) {
    Element& parent = root().createChild("p");
    parent.setActive(false);
    // The element is active itself but hidden through its parent, and that is enough to hold back
    // awake.
    Element& e = parent.createChild("e");
    auto& life = e.addComponent<Life>(&log);
    h.step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(life.awoken());
    parent.setActive(true);
    // Showing the parent wakes the component immediately, without a frame in between.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    // Disabled before any frame has run, so its start is still pending and must stay so.
    life.setEnabled(false);
    h.step();
    EXPECT_EQ(log.back(), "disable");  // disabled components neither start nor tick
    EXPECT_FALSE(life.started());
}

TEST_F(Lifecycle, BuildScopeWakesComponentsAfterTheWholeBuild) {
    FindsSibling* c = nullptr;
    {
        // Holds back awake until the closing brace. Without it the component would wake inside
        // addComponent, before "later" is created, and seen would stay null.
        BuildScope scope;
        c = &root().createChild("first").addComponent<FindsSibling>();
        EXPECT_FALSE(c->awoken());
        root().createChild("later");
    }
    EXPECT_TRUE(c->awoken());
    EXPECT_NE(c->seen, nullptr);
}
