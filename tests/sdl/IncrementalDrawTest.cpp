// Drawing only what changed leaves the same pixels as drawing everything: after moves, fades,
// a parent's scale, a rotation, elements that come, go or change order, and a label whose ink
// leaves its rect, the kept picture equals a fresh full frame, and only a little was drawn.
#include <gtest/gtest.h>

#include <functional>

#include "SurfacePixels.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/Text.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/ElementRenderer.h"
#include "platform/sdl/Screenshot.h"

using namespace engine;
using namespace engine::sdl;

namespace {

constexpr int kW = 480, kH = 270;

Element& box(Element& parent, const std::string& name, Rect r, Color c) {
    Element& e = parent.createChild(name);
    e.rect().anchorMin = e.rect().anchorMax = {0, 0};
    e.rect().pivot = {0.5f, 0.5f};
    e.rect().anchoredPosition = {r.x, r.y};
    e.rect().sizeDelta = {r.w, r.h};
    e.addComponent<Image>().color = c;
    return e;
}

// Channels that differ by more than one step between the two surfaces.
int differingPixels(SDL_Surface* a, SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const sdltest::Rgba p = sdltest::pixel(a, x, y), q = sdltest::pixel(b, x, y);
            n += std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1;
        }
    }
    return n;
}

}  // namespace

TEST(IncrementalDraw, KeptPictureEqualsAFullFrameAfterEachChange) {
    HeadlessEngine h;
    Element& root = h.screens().currentRoot();
    Element& a = box(root, "A", {300, 300, 200, 120}, {0.1f, 0.7f, 0.6f, 1});
    Element& b = box(root, "B", {900, 600, 300, 300}, {0.9f, 0.5f, 0.1f, 1});
    Element& group = box(root, "Group", {1400, 400, 400, 400}, {0.2f, 0.2f, 0.3f, 1});
    box(group, "Child", {100, 100, 80, 80}, {1, 1, 1, 1});
    Element& d = box(root, "D", {600, 900, 300, 40}, {0.5f, 0.9f, 0.5f, 1});
    // A label narrower than its words (its ink leaves its rect), in a masked strip.
    Element& strip = box(root, "Strip", {960, 150, 1600, 120}, {0.1f, 0.1f, 0.1f, 1});
    strip.addComponent<RectMask>();
    Element& label = box(strip, "Label", {300, 60, 120, 80}, {0, 0, 0, 0});
    Text& text = label.addComponent<Text>("Strum");
    text.fontSize = 60;
    text.wrap = false;
    Element& far = box(root, "Far", {1800, 1000, 60, 60}, {0.3f, 0.3f, 0.9f, 1});

    auto surface =
        sdltest::own(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    ASSERT_NE(renderer, nullptr);
    {
        ElementRenderer drawer(renderer);
        const CanvasViewport vp(kW, kH);
        struct Step {
            const char* what;
            std::function<void()> change;
            float most;  // the largest fraction of the output it may draw
        };
        Element* e = nullptr;
        const Step steps[] = {
            {"first frame", [] {}, 1},
            {"a box moves", [&] { a.rect().anchoredPosition.x += 90; }, 0.1f},
            {"a box fades", [&] { b.getComponent<Image>()->color.a = 0.4f; }, 0.1f},
            {"a parent grows",
             [&] {
                 group.rect().localScale = {1.3f, 1.3f, 1};
             },
             0.15f},
            {"a bar turns", [&] { d.rect().rotation = 25; }, 0.1f},
            {"a box appears",
             [&] {
                 e = &box(root, "E", {200, 800, 100, 100}, {1, 0, 0, 1});
             },
             0.02f},
            {"two far corners change",
             [&] {
                 e->getComponent<Image>()->color = {0, 1, 0, 1};
                 far.getComponent<Image>()->color = {1, 1, 0, 1};
             },
             0.02f},
            {"a label grows past its rect", [&] { text.text = "Strum all six"; }, 0.08f},
            {"the label shrinks back", [&] { text.text = "Up"; }, 0.08f},
            {"siblings change order", [&] { a.setSiblingIndex(1); }, 0.1f},
            {"a box goes", [&] { e->setActive(false); }, 0.02f},
            {"nothing", [] {}, 0},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.change();
            drawer.scan(h.screens(), vp);
            const float drawn = drawer.drawChanged(h.screens(), vp, false);
            EXPECT_LE(drawn, s.most);
            EXPECT_GT(drawn, s.most > 0 ? 0.0f : -1.0f);
            auto full = sdltest::own(renderOffscreen(h.screens().roots()[0] != nullptr
                                                         ? std::vector<const Element*>{&root}
                                                         : std::vector<const Element*>{},
                                                     kW, kH));
            ASSERT_NE(full, nullptr);
            EXPECT_EQ(differingPixels(surface.get(), full.get()), 0);
        }
    }
    SDL_DestroyRenderer(renderer);
}

// A tinted picture drawn larger than its texture, under a box that moves: the part drawn again
// copies only the texels that reach it (SDL's software renderer would otherwise scale the whole
// picture into a scratch surface for every part). SDL places a scaled copy on whole pixels, so
// a hard edge in the picture may shift by one pixel where it crosses the part's border; nothing
// else may differ from a full frame.
TEST(IncrementalDraw, APartOfAScaledPictureMatchesTheWholeButForItsBorder) {
    HeadlessEngine h;
    Element& root = h.screens().currentRoot();
    Element& bands = box(root, "Bands", {700, 500, 1200, 600}, {1, 1, 1, 0.8f});
    bands.getComponent<Image>()->picture =
        Picture::load(std::filesystem::path(SIX_FIXTURES_DIR) / "bands.svg", "bands");
    ASSERT_NE(bands.getComponent<Image>()->picture, nullptr);
    Element& a = box(root, "A", {300, 300, 200, 120}, {0.1f, 0.7f, 0.6f, 1});
    auto surface =
        sdltest::own(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    ASSERT_NE(renderer, nullptr);
    {
        ElementRenderer drawer(renderer);
        const CanvasViewport vp(kW, kH);
        drawer.scan(h.screens(), vp);
        drawer.drawChanged(h.screens(), vp, true);
        for (int step = 0; step < 8; ++step) {
            SCOPED_TRACE(step);
            a.rect().anchoredPosition += Vec2{110, 60};
            drawer.scan(h.screens(), vp);
            EXPECT_LT(drawer.drawChanged(h.screens(), vp, false), 0.3f);
            auto full = sdltest::own(renderOffscreen({&root}, kW, kH));
            ASSERT_NE(full, nullptr);
            // The parts' borders: at most a pixel-wide line along each, well under their area.
            int border = 0;
            for (const SDL_Rect& r : drawer.lastParts()) {
                border += 2 * (r.w + r.h);
            }
            EXPECT_LE(differingPixels(surface.get(), full.get()), border * (step + 1));
        }
    }
    SDL_DestroyRenderer(renderer);
}
