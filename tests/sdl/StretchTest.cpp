// Pictures drawn stretched to another aspect (the raster never matches the drawn size then):
// each band of the picture lands once, in order, across the whole drawn rect.
#include <gtest/gtest.h>

#include "SurfacePixels.h"
#include "platform/Image.h"
#include "platform/sdl/Screenshot.h"

using namespace engine;
using namespace engine::sdl;
using sdltest::own;
using sdltest::pixel;

namespace {

// 100 x 50: red 0..25, green 25..75, blue 75..100.
const std::filesystem::path kBands = std::filesystem::path(SIX_FIXTURES_DIR) / "bands.svg";

// 'r', 'g', 'b' for a clearly single-channel pixel, '.' for black, '?' otherwise.
char band(sdltest::Rgba p) {
    if (p.r > 200 && p.g < 40 && p.b < 40) {
        return 'r';
    }
    if (p.g > 200 && p.r < 40 && p.b < 40) {
        return 'g';
    }
    if (p.b > 200 && p.r < 40 && p.g < 40) {
        return 'b';
    }
    return p.r + p.g + p.b < 30 ? '.' : '?';
}

struct Case {
    const char* name;
    Vec2 size;       // drawn size, canvas units (= output pixels at 1920 x 1080)
    float rotation;  // degrees, counter-clockwise
    bool mirrored;   // negative x scale
};

}  // namespace

TEST(Stretch, EveryBandOnceAndInOrderAcrossTheDrawnRect) {
    const Case cases[] = {
        {"wider, shorter", {1120, 600}, 0, false},  // the acceptance panel's proportions
        {"thin strip", {1600, 40}, 0, false},       // a guitar string
        {"tall", {300, 900}, 0, false},
        {"rotated", {1000, 300}, 90, false},
        {"slanted", {800, 200}, 30, false},
        {"mirrored", {1120, 600}, 0, true},
    };
    auto picture = Picture::load(kBands, "bands");
    ASSERT_NE(picture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element root("Root");
        root.rect().stretch();
        Element& e = root.createChild("Bands");
        e.rect().sizeDelta = {c.size.x, c.size.y};
        e.rect().rotation = c.rotation;
        e.rect().localScale = {c.mirrored ? -1.0f : 1.0f, 1, 1};
        e.addComponent<Image>(picture);
        auto s = own(renderOffscreen({&root}, 1920, 1080));
        ASSERT_NE(s, nullptr);
        const Affine2 m = e.rect().localToCanvas();
        const Rect local = e.rect().localRect();
        // Walk the picture's horizontal midline in steps of 1% of its width, skipping the
        // pixels next to band borders, and read what landed under each point.
        std::string seen;
        for (int i = 1; i < 100; ++i) {
            if (i % 25 <= 1 || i % 25 >= 24) {
                continue;
            }
            const Vec2 p = m.apply(
                {local.x + local.w * static_cast<float>(i) / 100.0f, local.y + local.h / 2});
            const char got =
                band(pixel(s.get(), static_cast<int>(p.x), 1079 - static_cast<int>(p.y)));
            const char want = i < 25 ? 'r' : (i < 75 ? 'g' : 'b');
            if (got != want) {
                seen += std::to_string(i) + "%:" + got + " ";
            }
        }
        EXPECT_EQ(seen, "") << "points of the midline showing the wrong band";
        // Just beyond the drawn ends there is nothing.
        for (float t : {-0.02f, 1.02f}) {
            const Vec2 p = m.apply({local.x + local.w * t, local.y + local.h / 2});
            EXPECT_EQ(band(pixel(s.get(), static_cast<int>(p.x), 1079 - static_cast<int>(p.y))),
                      '.')
                << "beyond the end at " << t;
        }
    }
}
