/*
 * Checks fixed layout tables and colours against literal numbers, then sprite loading and the
 * anchors worked out from the device's safe area. The table test runs without a fixture. The other
 * two use FoundationTest, because they change its asset folder or headless device and then look at
 * what the next object built, or the next frame run, makes of the change.
 */
#include "FoundationFixture.h"
#include "foundation/ColorBank.h"
#include "foundation/SafeAreaHelper.h"
#include "foundation/TransfromBank.h"
#include "platform/Screens.h"

namespace {

using engine::Vec2;

TEST(TransfromBank, Lookups) {
    const TransfromBank& b = TransfromBank::Instance();
    // Positions 1 to 6 climb in steps of 90 or 91, from -438 to 16. The keys tried outside that
    // range, 0, 7 and -1, fall back to the value of 6.
    const std::pair<int, Vec2> pos[] = {{0, {0, 16}},   {1, {0, -438}}, {2, {0, -347}},
                                        {3, {0, -257}}, {4, {0, -166}}, {5, {0, -75}},
                                        {6, {0, 16}},   {7, {0, 16}},   {-1, {0, 16}}};
    for (const auto& [str, p] : pos) {
        EXPECT_EQ(b.getPosStr(str), p) << str;
    }
    // The height grows with the delta up to 616 at 5, and the deltas 0 and -3 also give that full
    // height.
    const std::pair<int, Vec2> size[] = {{0, {120, 616}}, {1, {120, 215}}, {2, {120, 313}},
                                         {3, {120, 405}}, {4, {120, 476}}, {5, {120, 616}},
                                         {-3, {120, 616}}};
    for (const auto& [delta, s] : size) {
        EXPECT_EQ(b.getStrumRectSize(delta), s) << delta;
    }
    EXPECT_FLOAT_EQ(b.scaleLittle.y, 1.3f);
    EXPECT_FLOAT_EQ(b.angle45, 45.0f);
}

using ValueBankTest = FoundationTest;

TEST_F(ValueBankTest, ColoursAndSprites) {
    // Built while the note images are absent, so both sprites must be null and the colours must
    // still be filled in.
    const ColorBank none;
    EXPECT_EQ(none.KeyNoteSprite, nullptr);
    EXPECT_EQ(none.NormalNoteSprite, nullptr);
    // Channels are divided by 255, except values given with a decimal point.
    EXPECT_FLOAT_EQ(none.uiRed.r, 242 / 255.0f);
    EXPECT_FLOAT_EQ(none.uiRed.a, 1.0f);
    EXPECT_FLOAT_EQ(none.uiGrayLight.r, 0.75f);
    EXPECT_FLOAT_EQ(none.uiGrayLight.a, 1.0f);
    EXPECT_FLOAT_EQ(none.uiDimOrange.r, 64 / 255.0f);
    EXPECT_FLOAT_EQ(none.uiDimOrange.a, 0.8f);
    EXPECT_FLOAT_EQ(none.uiOpacity.a, 0.0f);

    std::filesystem::create_directories(assets / "Images");
    put(assetFile("Images/KeyTone_Note.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"></svg>)");
    // A file that exists but cannot be read as a picture must end like an absent one, with a null
    // sprite.
    put(assetFile("Images/Solo_Note.svg"), "not a picture");
    const ColorBank some;
    ASSERT_NE(some.KeyNoteSprite, nullptr);
    EXPECT_EQ(some.KeyNoteSprite->width, 64);
    EXPECT_EQ(some.NormalNoteSprite, nullptr);
}

TEST_F(ValueBankTest, SafeAreaRefitsOnTheFrameAfterRotation) {
    // Landscape with a notch on the left.
    h->device().setDisplaySize({2400, 1080});
    h->device().setSafeArea({120, 0, 2280, 1080});
    engine::Element& panel = h->screens().currentRoot().createChild("Panel");
    SafeAreaHelper& helper = panel.addComponent<SafeAreaHelper>();
    h->step();
    // The anchors are fractions of the display: 120 / 2400 = 0.05 on the left and (120 + 2280) /
    // 2400 = 1 on the right.
    EXPECT_EQ(panel.rect().anchorMin, (Vec2{0.05f, 0}));
    EXPECT_EQ(panel.rect().anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(helper.lastSafeArea, (engine::Rect{120, 0, 2280, 1080}));

    // Rotated to portrait: the notch is now at the top.
    h->device().setDisplaySize({1080, 2400});
    h->device().setSafeArea({0, 0, 1080, 2280});
    EXPECT_EQ(panel.rect().anchorMin, (Vec2{0.05f, 0}));  // not before the next frame
    h->step();
    EXPECT_EQ(panel.rect().anchorMin, (Vec2{0, 0}));
    // Height is measured from the bottom, so a notch at the top lowers the upper anchor to 2280 /
    // 2400 = 0.95.
    EXPECT_EQ(panel.rect().anchorMax, (Vec2{1, 0.95f}));
    EXPECT_EQ(helper.lastSafeArea, (engine::Rect{0, 0, 1080, 2280}));
}

}  // namespace
