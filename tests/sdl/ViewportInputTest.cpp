// Window <-> canvas mapping with letterboxing, and SDL mouse/touch events turned into pointers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Image.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/SdlInput.h"

using namespace engine;
using namespace engine::sdl;

// Checks each window size from both ends: the corners of the canvas must land on the edges of the
// letterboxed area, and mapping to the window and back must return the starting point.
TEST(CanvasViewportTest, ScalesToFitAndLetterboxes) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    // The scale is the smaller of w / 1920 and h / 1080, and the leftover space is split evenly.
    // For 1000 x 1000 the scale is 0.5208, the canvas takes 562.5 rows, and each bar is (1000 -
    // 562.5) / 2 = 218.75.
    const std::vector<Case> cases{
        {1920, 1080, 1.0f, 0, 0},
        {960, 540, 0.5f, 0, 0},
        {1000, 1000, 1000 / 1920.0f, 0, 218.75f},  // bars above and below
        {3000, 1080, 1.0f, 540, 0},                // bars left and right
        {1280, 800, 1280 / 1920.0f, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const CanvasViewport vp(c.w, c.h);
        EXPECT_FLOAT_EQ(vp.scale(), c.scale);
        EXPECT_NEAR(vp.offsetX(), c.offsetX, 1e-3);
        EXPECT_NEAR(vp.offsetY(), c.offsetY, 1e-3);
        // The canvas origin is bottom-left; the window's is top-left.
        const Vec2 origin = vp.canvasToWindow({0, 0});
        EXPECT_NEAR(origin.x, c.offsetX, 1e-3);
        // For the square window this is 1000 - 218.75 = 781.25, the lower edge of the drawn area.
        EXPECT_NEAR(origin.y, c.h - c.offsetY, 1e-3);
        const Vec2 topRight = vp.canvasToWindow({1920, 1080});
        EXPECT_NEAR(topRight.x, c.w - c.offsetX, 1e-3);
        EXPECT_NEAR(topRight.y, c.offsetY, 1e-3);
        // The last point lies outside the canvas: the mapping must not clamp, or the round trip
        // would lose it.
        for (Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 987}, Vec2{1920, 1080}, Vec2{-50, 1200}}) {
            const Vec2 back = vp.windowToCanvas(vp.canvasToWindow(p));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
    }
    // A click in the top bar of a square window lies above the canvas.
    EXPECT_GT(CanvasViewport(1000, 1000).windowToCanvas({500, 10}).y, 1080);
    // A window without area must still give a positive scale, because mapping back to the canvas
    // has to undo it.
    EXPECT_GT(CanvasViewport(0, 0).scale(), 0);
}

namespace {

// Remembers every down and up it gets, with the pointer id and canvas position.
class PointerLog : public Component {
  public:
    // The kind is 'd' for down, 'u' for up and 'm' for a drag.
    struct Entry {
        char kind;
        int id;
        Vec2 at;
    };
    bool takesPointer() const override { return true; }
    void onPointerDown(PointerEvent& e) override { log.push_back({'d', e.pointerId, e.position}); }
    void onPointerUp(PointerEvent& e) override { log.push_back({'u', e.pointerId, e.position}); }
    void onDrag(PointerEvent& e) override { log.push_back({'m', e.pointerId, e.position}); }
    std::vector<Entry> log;
};

// The defaults describe a left click of an ordinary mouse; passing SDL_TOUCH_MOUSEID as the source
// marks an event SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window, 0 to 1, whereas the mouse helpers take window
// pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 4242;  // unknown to SDL, as a direct screen
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Loads a screen whose single pad covers the canvas and logs the pointers it receives, so tests
// can feed SDL events in and compare both the engine's state and the log.
class Pointers : public ::testing::Test {
  protected:
    Pointers() : input(h.engine().input(), h.engine().keyboard()), window(1000, 1000) {
        // Touch devices are looked up in SDL's video state, as in the running app.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // The builder captures the fixture and sets the log pointer, which stays null until the
        // screen is loaded.
        h.screens().registerScreen("Pad", [this](Element& root) {
            Element& pad = root.createChild("Pad");
            pad.rect().stretch();
            pad.addComponent<Image>();
            log = &pad.addComponent<PointerLog>();
        });
        h.load("Pad");
    }

    // Balances the constructor's SDL_InitSubSystem, as SDL counts references per subsystem.
    ~Pointers() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // The engine must be declared before the input, because members are built in this order and
    // the input's constructor takes the engine's input and keyboard.
    HeadlessEngine h;
    SdlInput input;
    CanvasViewport window;  // square window: canvas rows 218.75..781.25
    PointerLog* log = nullptr;
};

}  // namespace

TEST_F(Pointers, MouseCountsOnlyWhileTheLeftButtonIsHeld) {
    // The return value tells whether the event was taken: neither moving without a button held nor
    // a right press is.
    EXPECT_FALSE(input.handle(mouseMotion(500, 500), window));
    EXPECT_FALSE(h.engine().input().isDown(kMousePointer));
    EXPECT_FALSE(
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_BUTTON_RIGHT), window));
    EXPECT_TRUE(input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500), window));
    EXPECT_TRUE(h.engine().input().isDown(kMousePointer));
    input.handle(mouseMotion(600, 300), window);
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 600, 300), window);
    EXPECT_FALSE(h.engine().input().isDown(kMousePointer));
    // The motion in between may add drag entries, so the test looks at the first and last entries
    // rather than fixed positions.
    ASSERT_GE(log->log.size(), 2u);
    const auto& down = log->log.front();
    EXPECT_EQ(down.kind, 'd');
    EXPECT_EQ(down.id, kMousePointer);
    // One window pixel is 1.92 canvas units here, so x is 500 * 1.92 = 960 and y is 1080 - (500 -
    // 218.75) * 1.92 = 540.
    EXPECT_NEAR(down.at.x, 960, 0.5);
    EXPECT_NEAR(down.at.y, 540, 0.5);
    const auto& up = log->log.back();
    EXPECT_EQ(up.kind, 'u');
    // Window (600, 300): right of centre, above it on screen, so higher on the y-up canvas.
    EXPECT_NEAR(up.at.x, 1152, 0.5);
    // 81.25 rows below the top of the drawn area, times 1.92, is 156, which gives 924.
    EXPECT_NEAR(up.at.y, 1080 - (300 - 218.75) * 1.92, 0.5);
}

// SDL can send a mouse event for a touch as well as the finger event; taking both would press
// twice for one tap.
TEST_F(Pointers, TouchSynthesisedMouseEventsAreIgnored) {
    EXPECT_FALSE(input.handle(
        mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), window));
    EXPECT_EQ(h.engine().input().pressedCount(), 0);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(Pointers, FingersGetTheLowestFreeIds) {
    input.handle(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f), window);
    input.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), window);
    EXPECT_TRUE(h.engine().input().isDown(0));
    EXPECT_TRUE(h.engine().input().isDown(1));
    // The first finger lifts while the second stays down, so id 0 is free and id 1 is not.
    input.handle(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f), window);
    EXPECT_FALSE(h.engine().input().isDown(0));
    input.handle(finger(SDL_FINGERDOWN, 5, 0.75f, 0.25f), window);
    EXPECT_TRUE(h.engine().input().isDown(0));  // the freed id is taken again
    input.handle(finger(SDL_FINGERMOTION, 5, 0.75f, 0.3f), window);
    input.handle(finger(SDL_FINGERMOTION, 1234, 0.1f, 0.1f), window);  // never went down
    // The motion of the unknown finger must not press anything: fingers 77 and 5 are the two still
    // held, and the engine and the SDL side must agree on that.
    EXPECT_EQ(h.engine().input().pressedCount(), 2);
    EXPECT_EQ(input.heldPointers(), 2u);
    ASSERT_GE(log->log.size(), 4u);
    // The log so far runs down 0, down 1, up 0, down 0; any drags come after these four.
    EXPECT_EQ(log->log[2].kind, 'u');
    EXPECT_EQ(log->log[2].id, 0);
    EXPECT_EQ(log->log[3].kind, 'd');
    EXPECT_EQ(log->log[3].id, 0);
    // Normalised (0.25, 0.5) of the square window is canvas (480, 540).
    const auto& second = log->log[1];
    EXPECT_EQ(second.id, 1);
    EXPECT_NEAR(second.at.x, 480, 0.5);
    EXPECT_NEAR(second.at.y, 540, 0.5);
    // Two fingers are still down here, and both sides must be emptied without any finger-up event.
    input.releaseAll();
    EXPECT_EQ(h.engine().input().pressedCount(), 0);
    EXPECT_EQ(input.heldPointers(), 0u);
}
