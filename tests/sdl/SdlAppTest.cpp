// The window's frame: SDL events reach the engine's pointers, the engine ticks, the frame draws.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"

using namespace engine;
using namespace engine::sdl;

namespace {

// Records where each press lands, which lets the test compare window coordinates with what the
// engine hands to a component.
class Downs : public Component {
  public:
    // Claims the pointer for this element, so that presses over it are delivered to onPointerDown.
    bool takesPointer() const override { return true; }
    void onPointerDown(PointerEvent& e) override { at.push_back(e.position); }
    std::vector<Vec2> at;
};

// SDL copies the event into its queue, so passing the address of the local parameter is fine. The
// result is 1 when the event was queued and 0 when a filter dropped it. A failed ASSERT leaves
// only this helper; the calling test carries on.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Takes window coordinates with y pointing down. SDL_Event is a union whose members all begin with
// the type, so filling in the button fields leaves the type intact.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace

TEST(SdlAppTest, FramesDeliverEventsTickAndEndOnQuit) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("six_sdl_app_test") + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        SdlApp app(SdlAppOptions::sized("Six Strings", 960, 540));
        EXPECT_STREQ(SDL_GetWindowTitle(app.window()), "Six Strings");
        EXPECT_TRUE(SDL_GetWindowFlags(app.window()) & SDL_WINDOW_RESIZABLE);
        // Declared after app, so it is destroyed first, while the app that made its device still
        // exists. The enclosing block ends both before the folder is removed.
        Engine engine(std::make_unique<SdlAudio>(), app.makeDevice(dir), Resources(dir));
        EXPECT_EQ(engine.device().persistentDataPath(), dir);
        Downs* downs = nullptr;
        engine.screens().registerScreen("Pad", [&](Element& root) {
            Element& pad = root.createChild("Pad");
            // Covering the whole canvas means that a press anywhere in the picture hits the pad.
            pad.rect().stretch();
            pad.addComponent<Image>().color = Color{1, 0, 0, 1};
            downs = &pad.addComponent<Downs>();
        });
        engine.screens().loadNow("Pad");
        EXPECT_TRUE(app.frame(engine, 1.0f / 60));
        ASSERT_NE(downs, nullptr);
        EXPECT_NEAR(engine.clock().unscaledTime(), 1.0 / 60, 1e-6);

        // The window's centre is the canvas centre; its top-left quarter point is up on the canvas.
        push(mouse(SDL_MOUSEBUTTONDOWN, 480, 270));
        push(mouse(SDL_MOUSEBUTTONUP, 480, 270));
        push(mouse(SDL_MOUSEBUTTONDOWN, 240, 135));
        EXPECT_TRUE(app.frame(engine, 1.0f / 60));
        ASSERT_EQ(downs->at.size(), 2u);
        EXPECT_NEAR(downs->at[0].x, 960, 0.5);
        EXPECT_NEAR(downs->at[0].y, 540, 0.5);
        EXPECT_NEAR(downs->at[1].x, 480, 0.5);
        EXPECT_NEAR(downs->at[1].y, 810, 0.5);
        EXPECT_TRUE(engine.input().isDown(kMousePointer));

        // Losing focus lets go of the held button.
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        push(focus);
        EXPECT_TRUE(app.frame(engine, 1.0f / 60));
        EXPECT_FALSE(engine.input().isDown(kMousePointer));

        // A long stall reaches the engine as a bounded step.
        EXPECT_TRUE(app.frame(engine, 5.0f));
        EXPECT_LE(engine.clock().unscaledDeltaTime(), 0.34f);

        // No frame runs between the resize and the check, so the viewport must follow the window's
        // size by itself. The canvas is 1000 * 1080 / 1920 = 562.5 high, leaving (1000 - 562.5) /
        // 2 = 218.75 above it.
        SDL_SetWindowSize(app.window(), 1000, 1000);
        EXPECT_NEAR(app.windowViewport().offsetY(), 218.75f, 0.01f);

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        // A false result is how the frame tells its loop to stop.
        EXPECT_FALSE(app.frame(engine, 1.0f / 60));
    }
    std::filesystem::remove_all(dir);
}

// An idle screen is ticked but not drawn again; a change, or a window that lost its picture,
// draws the next frame.
TEST(SdlAppTest, OnlyFramesThatChangeSomethingAreDrawn) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("six_sdl_app_idle") + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        SdlApp app(SdlAppOptions::sized("Six Strings", 640, 360));
        Engine engine(std::make_unique<SdlAudio>(), app.makeDevice(dir), Resources(dir));
        Image* image = nullptr;
        engine.screens().registerScreen("Still", [&](Element& root) {
            Element& pad = root.createChild("Pad");
            image = &pad.addComponent<Image>();
        });
        engine.screens().loadNow("Still");
        struct Step {
            const char* what;
            std::function<void()> change;
            bool drawn;
        };
        // The window's own opening events draw a few frames while it settles.
        EXPECT_TRUE(app.frame(engine, 1.0f / 60));
        EXPECT_EQ(app.drawnFrames(), 1);
        // Runs until the first skipped frame, which shows that the window has settled, but gives
        // up after 30 so that a screen that is always redrawn fails the assertion below instead of
        // hanging.
        for (int i = 0; i < 30 && app.skippedFrames() == 0; ++i) {
            app.frame(engine, 1.0f / 60);
        }
        ASSERT_GT(app.skippedFrames(), 0);
        // The steps run in order on the same image, each starting from what the one before left.
        // The move is one canvas unit, a third of a pixel in this 640-wide window, and still
        // counts as a change. In the exposed step no element changes, so the event alone must
        // cause the drawing.
        const Step steps[] = {
            {"nothing changed", [] {}, false},
            {"still nothing", [] {}, false},
            {"a fade", [&] { image->color.a = 0.5f; }, true},
            {"a move", [&] { image->element().rect().anchoredPosition.x += 1; }, true},
            {"hidden", [&] { image->element().setActive(false); }, true},
            {"nothing again", [] {}, false},
            {"window exposed",
             [] {
                 SDL_Event e{};
                 e.type = SDL_WINDOWEVENT;
                 e.window.event = SDL_WINDOWEVENT_EXPOSED;
                 push(e);
             },
             true},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // The settling loop drew an unknown number of frames, so each step compares the
            // counter with its value just before.
            const long before = app.drawnFrames();
            const double t = engine.clock().unscaledTime();
            s.change();
            EXPECT_TRUE(app.frame(engine, 1.0f / 60));
            EXPECT_EQ(app.drawnFrames() - before, s.drawn ? 1 : 0);
            EXPECT_NEAR(engine.clock().unscaledTime() - t, 1.0 / 60, 1e-6);  // always ticked
        }
    }
    std::filesystem::remove_all(dir);
}

// Frames whose only changes come from low-frame-rate tweens (a pulse, a glow), their last step
// included, let the loop draw at 30 fps; any other change needs every frame.
TEST(SdlAppTest, OnlyLowFrameRateChangesAreSlowFrames) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("six_sdl_app_slow") + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        SdlApp app(SdlAppOptions::sized("Six Strings", 640, 360));
        Engine engine(std::make_unique<SdlAudio>(), app.makeDevice(dir), Resources(dir));
        Image* glow = nullptr;
        Image* other = nullptr;
        engine.screens().registerScreen("Glow", [&](Element& root) {
            Element& pulse = root.createChild("Pulse");
            pulse.rect().setSize({200, 200});
            glow = &pulse.createChild("Glow").addComponent<Image>();
            glow->element().rect().setSize({100, 100});
            Element& box = root.createChild("Other");
            box.rect().setSize({50, 50});
            // The pulse is 200 wide and grows to 300, reaching 150 from the centre. This box
            // starts at 575, so the two never overlap.
            box.rect().anchoredPosition = {600, 0};
            other = &box.addComponent<Image>();
        });
        engine.screens().loadNow("Glow");
        // Lets the window's opening redraws pass, so that the frames counted below come from the
        // tweens alone.
        for (int i = 0; i < 30; ++i) {
            app.frame(engine, 1.0f / 60);
        }
        // The scale acts on the parent and the fade on the child, so both an inherited and a
        // direct change must count as low frame rate.
        tweenScale(*glow->element().parent(), 1.5f, 0.2f).lowFrameRate();
        tweenFade(*glow, 0.2f, 0.2f).lowFrameRate();
        // The tweens last 0.2 s, which is 12 frames of 1/60 s, so the loop includes the step on
        // which they end.
        for (int i = 0; i < 12; ++i) {
            const long drawn = app.drawnFrames();
            app.frame(engine, 1.0f / 60);
            SCOPED_TRACE(i);
            EXPECT_EQ(app.drawnFrames(), drawn + 1);
            // slowFrames only reports that a lower rate would do; each call to frame still draws,
            // as the count above shows.
            EXPECT_TRUE(app.slowFrames());
        }
        tweenFade(*glow, 1, 0.2f).lowFrameRate();
        // The one tween without lowFrameRate. It runs beside a slow one, and a single ordinary
        // change must be enough to ask for every frame.
        tweenFade(*other, 0.5f, 0.2f);
        app.frame(engine, 1.0f / 60);
        app.frame(engine, 1.0f / 60);
        EXPECT_FALSE(app.slowFrames());
    }
    std::filesystem::remove_all(dir);
}
