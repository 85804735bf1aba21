// Offscreen drawing of element trees: placement with the y-up canvas, tint, gradient, rotation,
// pictures, clipping, text, letterboxing and the PNG screenshot.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>
#include <fstream>

#include "SurfacePixels.h"
#include "platform/Image.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/Screenshot.h"

using namespace engine;
using namespace engine::sdl;
using sdltest::lit;
using sdltest::own;
using sdltest::pixel;

namespace {

// A box placed from the canvas' bottom-left corner: anchors and pivot at (0, 0).
Element& box(Element& parent, const std::string& name, Rect r) {
    // Coincident anchors add nothing of the parent's size, so sizeDelta is the whole size, and
    // with the pivot in the corner anchoredPosition is the box's own lower-left corner. Inside the
    // full-canvas root, {100, 100, 200, 100} therefore covers x 100..300 and y 100..200.
    Element& e = parent.createChild(name);
    e.rect().anchorMin = {0, 0};
    e.rect().anchorMax = {0, 0};
    e.rect().pivot = {0, 0};
    e.rect().anchoredPosition = {r.x, r.y};
    e.rect().sizeDelta = {r.w, r.h};
    return e;
}

// Gives the element something to draw. The Image is returned so that a caller can go on to set a
// gradient or disable it.
Image& fill(Element& e, Color c) {
    Image& image = e.addComponent<Image>();
    image.color = c;
    return image;
}

// GoogleTest builds a new fixture object for each test, so no element made by one test can show up
// in the picture of another.
class Render : public ::testing::Test {
  protected:
    // A stretched root spans the canvas, which lets the tests read box coordinates as canvas
    // units.
    Render() : root("Root") { root.rect().stretch(); }

    // Draws the tree as it stands at the call, into a new surface, so a test can change an element
    // and draw again. At the default size one canvas unit is one pixel, and a canvas height y lies
    // at window row 1080 - y.
    sdltest::SurfacePtr draw(int w = 1920, int h = 1080) {
        return own(renderOffscreen({&root}, w, h));
    }

    Element root;
};

const Color kRed{1, 0, 0, 1};

}  // namespace

TEST_F(Render, ImageLandsWhereTheYUpCanvasPutsIt) {
    fill(box(root, "Box", {100, 100, 200, 100}), kRed);
    auto s = draw();
    ASSERT_NE(s, nullptr);
    // Canvas y 100..200 from the bottom is window rows 880..980 from the top.
    const auto inside = pixel(s.get(), 200, 930);
    EXPECT_GT(inside.r, 240);
    EXPECT_LT(inside.g, 10);
    EXPECT_FALSE(lit(s.get(), 200, 150));  // the mirrored place near the top stays black
    // These four probes sit 10 pixels outside the bottom, top, left and right edges in turn, so a
    // box that is shifted or too large fails at least one.
    EXPECT_FALSE(lit(s.get(), 200, 870));
    EXPECT_FALSE(lit(s.get(), 200, 990));
    EXPECT_FALSE(lit(s.get(), 90, 930));
    EXPECT_FALSE(lit(s.get(), 310, 930));
    // Just inside two opposite corners of columns 100..300 and rows 880..980, so a box drawn a few
    // pixels too small fails as well.
    EXPECT_TRUE(lit(s.get(), 101, 881));
    EXPECT_TRUE(lit(s.get(), 298, 978));

    // Half the output size halves every coordinate.
    auto half = draw(960, 540);
    // At scale 0.5 the box covers columns 50..150 and rows 440..490. Row 465 is its middle, and
    // row 75 is where it would land without the y flip.
    EXPECT_TRUE(lit(half.get(), 100, 465));
    EXPECT_FALSE(lit(half.get(), 100, 75));
}

TEST_F(Render, TintAlphaAndHiddenElements) {
    // Half-covering green over black gives 0.5 * 255 = 127.5; the tolerance below leaves room for
    // rounding.
    fill(box(root, "Half", {0, 0, 100, 100}), Color{0, 1, 0, 0.5f});
    Element& hidden = box(root, "Hidden", {200, 0, 100, 100});
    fill(hidden, kRed);
    hidden.setActive(false);
    Element& parentHidden = box(root, "Parent", {400, 0, 100, 100});
    // Only the parent is switched off. The child stays active itself, so it must disappear because
    // of its ancestor.
    parentHidden.setActive(false);
    fill(box(parentHidden, "Child", {0, 0, 100, 100}), kRed);
    Element& disabled = box(root, "Disabled", {600, 0, 100, 100});
    // Here the element stays active and just its Image is disabled, which must hide it too.
    fill(disabled, kRed).setEnabled(false);
    auto s = draw();
    const auto half = pixel(s.get(), 50, 1030);
    EXPECT_NEAR(half.g, 128, 3);  // blended over black
    EXPECT_FALSE(lit(s.get(), 250, 1030));
    EXPECT_FALSE(lit(s.get(), 450, 1030));
    EXPECT_FALSE(lit(s.get(), 650, 1030));
}

TEST_F(Render, ChildrenDrawInOrderOverTheirParent) {
    // First spans x 0..200 and Second x 100..300. Column 50 therefore shows First alone, column
    // 150 their overlap, and (350, row 700), canvas y 380, the bare parent.
    Element& parent = box(root, "Parent", {0, 0, 400, 400});
    fill(parent, kRed);
    fill(box(parent, "First", {0, 0, 200, 200}), Color{0, 1, 0, 1});
    fill(box(parent, "Second", {100, 0, 200, 200}), Color{0, 0, 1, 1});
    auto s = draw();
    EXPECT_GT(pixel(s.get(), 50, 1000).g, 240);
    EXPECT_GT(pixel(s.get(), 150, 1000).b, 240);  // the later sibling covers the earlier one
    EXPECT_GT(pixel(s.get(), 350, 700).r, 240);
}

TEST_F(Render, GradientRunsFromTopToBottom) {
    Image& image = fill(box(root, "Grad", {0, 0, 100, 1000}), Color{1, 1, 1, 1});
    image.gradient =
        Gradient{Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, Gradient::Direction::TopToBottom};
    Image& across = fill(box(root, "Across", {1000, 0, 800, 100}), Color{1, 1, 1, 1});
    across.gradient =
        Gradient{Color{0, 1, 0, 1}, Color{0, 0, 0, 1}, Gradient::Direction::LeftToRight};
    auto s = draw();
    // The box fills rows 80..1080, so row 90 is 1 % of the way down and row 1070 is 99 %. The
    // expected end colours are about 252 and 3, well within the limits of 230 and 25.
    const auto top = pixel(s.get(), 50, 90);
    const auto bottom = pixel(s.get(), 50, 1070);
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 25);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 25);
    // Columns 1010 and 1790 are 10 pixels in from the ends of an 800-wide box, about 1 % of the
    // run.
    EXPECT_GT(pixel(s.get(), 1010, 1030).g, 230);
    EXPECT_LT(pixel(s.get(), 1790, 1030).g, 25);
}

TEST_F(Render, RotationAndScaleOfTheWholeChain) {
    // A 400 x 40 bar about its centre, rotated a quarter turn by its parent: it stands upright.
    Element& parent = box(root, "Turn", {960, 540, 0, 0});
    // The parent has no size, so it only supplies a turning point at the canvas centre, and the
    // bar has to inherit the rotation.
    parent.rect().rotation = 90;
    Element& bar = parent.createChild("Bar");
    bar.rect().sizeDelta = {400, 40};
    fill(bar, kRed);
    // A 100 x 100 box scaled twice its size about its centre pivot.
    Element& grown = box(root, "Grown", {100, 100, 100, 100});
    grown.rect().pivot = {0.5f, 0.5f};
    // With the pivot moved to the centre, the position names the centre: 150 keeps the unscaled
    // box at 100..200. Doubling about that point gives 50..250, so 60 and 240 are inside and 260
    // is outside.
    grown.rect().anchoredPosition = {150, 150};
    grown.rect().localScale = {2, 2, 1};
    fill(grown, kRed);
    auto s = draw();
    // The bar reaches 200 from the centre along its length but only 20 across it. Probes at 180
    // are lit vertically and dark horizontally only if the quarter turn was applied.
    EXPECT_TRUE(lit(s.get(), 960, 540 - 180));
    EXPECT_TRUE(lit(s.get(), 960, 540 + 180));
    EXPECT_FALSE(lit(s.get(), 960 - 180, 540));
    EXPECT_FALSE(lit(s.get(), 960 + 180, 540));
    EXPECT_TRUE(lit(s.get(), 60, 1080 - 60));
    EXPECT_TRUE(lit(s.get(), 240, 1080 - 240));
    EXPECT_FALSE(lit(s.get(), 260, 1080 - 260));
}

TEST_F(Render, PicturesAreTintedAndKeepTheirUpSide) {
    // A white picture whose upper half is green: upside-down drawing would show green below.
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("six_sdl_render_test") + std::to_string(getpid()));
    // The process id in the name keeps test runs that overlap in time out of each other's folder.
    std::filesystem::create_directories(dir);
    const auto file = dir / "half.svg";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // Picture::load reads it. SVG's y axis points down, which makes the 50-high green rect the
    // upper half.
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                        << R"(<rect width="100" height="100" fill="#ffffff"/>)"
                        << R"(<rect width="100" height="50" fill="#00ff00"/></svg>)";
    auto picture = Picture::load(file, "half");
    ASSERT_NE(picture, nullptr);
    Image& image = root.createChild("Pic").addComponent<Image>(picture);
    image.element().rect().sizeDelta = {400, 400};
    // The tint multiplies each channel. This box covers rows 880..1080, with the green half in
    // rows 880..980, so row 930 tests green times red and row 1030 white times red.
    Image& tinted = box(root, "Tinted", {0, 0, 200, 200}).addComponent<Image>(picture);
    tinted.color = Color{1, 0, 0, 1};
    auto s = draw();
    const auto upper = pixel(s.get(), 960, 540 - 100);
    const auto lower = pixel(s.get(), 960, 540 + 100);
    EXPECT_GT(upper.g, 240);
    EXPECT_LT(upper.r, 15);
    EXPECT_GT(lower.r, 240);
    EXPECT_GT(lower.b, 240);
    EXPECT_FALSE(lit(s.get(), 960, 540 - 210));
    // Red tint on white stays red; on green it goes black.
    EXPECT_GT(pixel(s.get(), 100, 1030).r, 240);
    EXPECT_LT(pixel(s.get(), 100, 1030).g, 15);
    EXPECT_FALSE(lit(s.get(), 100, 930));
    std::filesystem::remove_all(dir);
}

TEST_F(Render, ScrollViewsAndMasksClipTheirContent) {
    Element& view = box(root, "View", {100, 100, 200, 200});
    ScrollRect& scroll = view.addComponent<ScrollRect>();
    // The content covers canvas 0..1000 both ways, far past the view's 100..300. The dark probes
    // below all lie within the content, so only clipping by the ScrollRect can leave them black.
    Element& content = box(view, "Content", {-100, -100, 1000, 1000});
    scroll.content = &content;
    fill(content, kRed);
    Element& masked = box(root, "Masked", {1000, 100, 100, 100});
    masked.addComponent<RectMask>();
    // Spans x 950..1250 and y 50..350 against a mask of x 1000..1100 and y 100..200, so it sticks
    // out on every side.
    fill(box(masked, "Big", {-50, -50, 300, 300}), kRed);
    auto s = draw();
    EXPECT_TRUE(lit(s.get(), 200, 1080 - 200));
    EXPECT_FALSE(lit(s.get(), 200, 1080 - 350));
    EXPECT_FALSE(lit(s.get(), 50, 1080 - 200));
    EXPECT_TRUE(lit(s.get(), 1050, 1080 - 150));
    EXPECT_FALSE(lit(s.get(), 1150, 1080 - 150));
    EXPECT_FALSE(lit(s.get(), 1050, 1080 - 250));
}

TEST_F(Render, TextSitsInsideItsRectByAlignment) {
    Element& label = box(root, "Label", {0, 0, 600, 200});
    Text& text = label.addComponent<Text>("Strum");
    text.fontSize = 60;
    text.alignment = TextAlign::UpperLeft;
    text.color = Color{1, 1, 0, 1};
    auto s = draw();
    // Ink only in the upper part of the rect (window rows 880..1080, upper half 880..980).
    int inside = 0;
    int outside = 0;
    // Every second pixel in both directions is enough to find ink and quarters the work. The scan
    // covers all rows and 200 columns right of the rect, so stray ink there counts as outside.
    for (int y = 0; y < 1080; y += 2) {
        for (int x = 0; x < 800; x += 2) {
            if (lit(s.get(), x, y)) {
                (y >= 880 && y < 980 && x < 600 ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // The same Text is changed after it has been drawn once, so a layout kept from the first draw
    // would fail here.
    text.alignment = TextAlign::LowerRight;
    auto right = draw();
    int leftInk = 0;
    int rightInk = 0;
    for (int y = 880; y < 1080; y += 2) {
        for (int x = 0; x < 600; x += 2) {
            if (lit(right.get(), x, y)) {
                (x < 300 ? leftInk : rightInk) += 1;
            }
        }
    }
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 50);
    // Glyph edges are blended with the black behind them, so the search wants a pixel with red and
    // green near full strength before blue is judged.
    const auto yellow = [&] {
        for (int y = 1000; y < 1080; ++y) {
            for (int x = 300; x < 600; ++x) {
                const auto p = pixel(right.get(), x, y);
                if (p.r > 240 && p.g > 240) {
                    return p;
                }
            }
        }
        return sdltest::Rgba{0, 0, 0, 0};
    }();
    EXPECT_LT(yellow.b, 15);  // tinted yellow, not white
}

TEST_F(Render, LetterboxesOtherAspects) {
    fill(box(root, "All", {0, 0, 1920, 1080}), kRed);
    auto square = draw(1000, 1000);
    // 1920 x 1080 scaled to 1000 x 562.5, centred: bars of 218.75 above and below.
    EXPECT_FALSE(lit(square.get(), 500, 200));
    EXPECT_TRUE(lit(square.get(), 500, 230));
    EXPECT_TRUE(lit(square.get(), 500, 770));
    EXPECT_FALSE(lit(square.get(), 500, 800));
    // The height fits at scale 1, so the 1920-wide canvas leaves (3000 - 1920) / 2 = 540 columns
    // dark on each side. The probes stand 10 pixels either side of columns 540 and 2460.
    auto wide = draw(3000, 1080);
    EXPECT_FALSE(lit(wide.get(), 530, 540));
    EXPECT_TRUE(lit(wide.get(), 550, 540));
    EXPECT_TRUE(lit(wide.get(), 2450, 540));
    EXPECT_FALSE(lit(wide.get(), 2470, 540));
}

TEST(Screenshot, WritesTheCurrentScreenToAPng) {
    HeadlessEngine h;
    h.screens().registerScreen("Shot", [](Element& root) {
        Element& e = root.createChild("Box");
        e.rect().anchorMin = {0, 0};
        e.rect().anchorMax = {0, 0};
        e.rect().pivot = {0, 0};
        e.rect().sizeDelta = {100, 100};
        e.addComponent<Image>().color = Color{0, 0, 1, 1};
    });
    h.load("Shot");
    // Added after the load, outside the screen's builder, so this element exists only on the live
    // tree.
    Element& kept = h.screens().currentRoot().createChild("Kept");
    kept.addComponent<Image>().color = Color{0, 1, 0, 1};
    h.screens().keepAlive(kept);
    const auto png = h.dataDir() / "Shot.png";
    ASSERT_TRUE(saveScreenshot(h.screens(), png));
    auto back = own(IMG_Load(png.string().c_str()));
    ASSERT_NE(back, nullptr);
    // IMG_Load chooses the surface format to suit the file, so the pixels are brought to one known
    // byte order before they are read.
    auto rgba = own(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_RGBA32, 0));
    EXPECT_EQ(rgba->w, 1920);
    EXPECT_EQ(rgba->h, 1080);
    EXPECT_GT(pixel(rgba.get(), 50, 1030).b, 240);
    EXPECT_GT(pixel(rgba.get(), 960, 540).g, 240);  // kept-alive elements are drawn too
    // Canvas y 1030 is empty; a picture saved upside down would show the blue box here.
    EXPECT_FALSE(lit(rgba.get(), 50, 50));
}
