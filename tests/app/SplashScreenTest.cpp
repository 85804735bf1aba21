// The start screen as the app defines it: wired, and drawn with its panel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "app/AppScreens.h"
#include "foundation/flow/Splash_Origin.h"
#include "platform/Log.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/Screenshot.h"

using namespace engine;

namespace {

// SDL surfaces must be released with SDL_FreeSurface, not delete, so the unique_ptr needs its own
// deleter type.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The pitch is a row's length in bytes, so dividing by 4 gives the row stride in 32-bit pixels.
// The coordinates are not checked: callers keep them inside the surface.
Uint32 pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)];
}

Surface shoot(Screens& screens) {
    const std::vector<Element*> roots = screens.roots();
    return Surface(sdl::renderOffscreen({roots.begin(), roots.end()}));
}

class SplashScreen : public ::testing::Test {
  protected:
    // The screens are registered before "Splash" is loaded by name, and time is advanced before
    // the controller is looked up. A fatal failure here keeps the test body from running, so the
    // tests use splash without checking it again.
    void SetUp() override {
        Log::setEcho(false);
        screens::registerAppScreens(h.engine());
        h.load("Splash");
        h.advance(1.5f);
        splash = h.screens().findComponent<Controller::Splash_Origin>();
        ASSERT_NE(splash, nullptr);
    }
    HeadlessEngine h;
    // Not owned: it points into the screen held by h.
    Controller::Splash_Origin* splash = nullptr;
};

}  // namespace

TEST_F(SplashScreen, WiresEveryPartOfTheController) {
    EXPECT_NE(splash->AcceptMask, nullptr);
    EXPECT_NE(splash->WelcomPart, nullptr);
    EXPECT_NE(splash->CannotPart, nullptr);
    // These pointers are checked fatally because later lines dereference most of them; the three
    // parts above are only compared, so their checks let the test go on.
    for (Button* b : {splash->privacyBtn, splash->termBtn, splash->optionBtn, splash->backBtn,
                      splash->acceptBtn}) {
        ASSERT_NE(b, nullptr);
    }
    ASSERT_NE(splash->audioSource, nullptr);
    ASSERT_NE(splash->audioSource->clip, nullptr) << "start sound missing from the assets";
    EXPECT_EQ(splash->audioSource->clip->resourcePath, "Audios/Start");
    EXPECT_NE(splash->audioSource->outputGroup, nullptr);
    for (const char* name :
         {"AcceptMask", "WelcomPart", "privacyBtn", "termBtn", "optionBtn", "acceptBtn"}) {
        Element* e = h.screens().find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(e->activeInHierarchy()) << name;
        // Every control lies on the canvas.
        const Rect r = e->rect().canvasRect();
        EXPECT_GE(r.x, 0) << name;
        EXPECT_GE(r.y, 0) << name;
        EXPECT_LE(r.x + r.w, 1920 + 4) << name;
        EXPECT_LE(r.y + r.h, 1080 + 4) << name;
    }
    // The buttons are what a tap at their centre reaches.
    for (Button* b : {splash->privacyBtn, splash->termBtn, splash->optionBtn, splash->acceptBtn}) {
        // A hit on a child of the button counts as the button itself; anything else means that
        // another element lies over its centre.
        Element* hit = h.engine().input().raycast(HeadlessEngine::centerOf(b->element()));
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == &b->element() || hit->isDescendantOf(b->element()))
            << b->element().name() << " is covered by " << hit->name();
    }
}

TEST_F(SplashScreen, RendersItsPanelOverTheBackground) {
    Surface withPanel = shoot(h.screens());
    ASSERT_NE(withPanel, nullptr);
    // No time is advanced between the two shots, so hiding the mask is the only change made
    // between them.
    splash->AcceptMask->setActive(false);
    Surface without = shoot(h.screens());
    ASSERT_NE(without, nullptr);
    ASSERT_EQ(withPanel->w, 1920);
    ASSERT_EQ(withPanel->h, 1080);

    // The panel's area (canvas centre 960, 370; y down in pixels) changes where it is drawn.
    const Rect panel = h.screens().find("Panel")->rect().canvasRect();
    int differ = 0, total = 0;
    // Canvas y points up and pixel rows run down, so the rect is flipped: with y 100 and height
    // 540 it would cover rows 440 to 980, sampled from 450 up to 970. The margin of 10 leaves out
    // the panel's edges.
    for (int y = int(1080 - panel.y - panel.h) + 10; y < int(1080 - panel.y) - 10; y += 4) {
        for (int x = int(panel.x) + 10; x < int(panel.x + panel.w) - 10; x += 4) {
            ++total;
            differ += pixel(withPanel.get(), x, y) != pixel(without.get(), x, y) ? 1 : 0;
        }
    }
    ASSERT_GT(total, 1000);
    // More than 80% of the samples must differ, not all, since a panel pixel may happen to match
    // what lies behind it.
    EXPECT_GT(differ, total * 8 / 10);

    // Every third pixel each way gives 640 x 360 = 230400 samples; a blank or flatly filled
    // picture would stay far below a thousand colours.
    std::set<Uint32> colours;
    for (int y = 0; y < 1080; y += 3) {
        for (int x = 0; x < 1920; x += 3) {
            colours.insert(pixel(withPanel.get(), x, y));
        }
    }
    EXPECT_GT(colours.size(), 1000u);
}
