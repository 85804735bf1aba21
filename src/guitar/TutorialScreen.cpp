#include "guitar/TutorialScreen.h"

#include <string>

#include "foundation/UiTexts.h"
#include "guitar/Tutorial.h"
#include "platform/Engine.h"
#include "widgets/FollowAlpha.h"
#include "widgets/Widgets.h"

namespace screens {

namespace {

using engine::Element;

constexpr engine::Color kClear{1, 1, 1, 0};
// Centre heights of strings 6..1 as on the "Guitar" screen, canvas units from the centre.
constexpr float kStringY[6] = {170, 46, -78, -202, -326, -450};

void strings(Element& root) {
    for (int i = 0; i < 6; ++i) {
        const float h = 16.0f - 1.6f * float(i);
        ui::image(root, "TutorialString" + std::to_string(6 - i), "Images/String", {0, kStringY[i]},
                  {1924, h});
    }
}

// A name under an add-button picture that fades with it.
void labelUnder(engine::Image& picture, const char* name) {
    engine::Text& label =
        ui::text(picture.element(), "Label", name, 34, {0, -100}, {360, 60}, ui::kLight, true);
    auto& follow = picture.element().addComponent<ui::FollowAlpha>();
    follow.source = &picture;
    follow.texts = {&label};
}

}  // namespace

void buildTutorialScreen(Element& root) {
    ui::background(root, 0);
    strings(root);
    ui::shade(root, "Shade", 0.6f, false);

    Element& page = root.createChild("Tutorial");
    auto& t = page.addComponent<Controller::Tutorial>();
    // The jam hint: two taps on strings 5 and 3, and a strum across all six.
    t.tap1 = &ui::image(root, "tap1", "Images/IntroHit", {-420, kStringY[1]}, {130, 130}, kClear);
    t.tap2 = &ui::image(root, "tap2", "Images/IntroHit", {-140, kStringY[3]}, {130, 130}, kClear);
    t.arrow = &ui::image(root, "arrow", "Images/IntroStrumArrow", {330, -140}, {150, 560}, kClear);
    t.subTitle1 = &ui::text(root, "subTitle1", Util::uiText(Util::UiText::JamCaption), 46, {0, 400},
                            {1500, 130}, ui::kLight, true);
    // The add hint: the chord bar's add button and the pattern panel's.
    t.addBt1 =
        &ui::image(root, "addBt1", "Images/TutorialAddChord", {-220, 310}, {150, 150}, kClear);
    t.addBt2 =
        &ui::image(root, "addBt2", "Images/TutorialAddPattern", {220, 310}, {150, 150}, kClear);
    labelUnder(*t.addBt1, Util::uiText(Util::UiText::AddChords));
    labelUnder(*t.addBt2, Util::uiText(Util::UiText::AddPatterns));
    t.subTitle2 = &ui::text(root, "subTitle2", Util::uiText(Util::UiText::AddCaption), 46, {0, 450},
                            {1500, 130}, ui::kTeal, true);
    t.subTitle2->color.a = 0;

    // Between the captions and the top string, where it covers no string.
    engine::Button& got =
        ui::button(root, "gotBt", "Images/ButtonTeal", Util::uiText(Util::UiText::GotIt),
                   {680, 262}, {400, 100}, ui::kInk, 42);
    t.gotBt = got.element().getComponent<engine::Image>();
    t.gotBt->color.a = 0;
    t.gotBt_bt = &got;
    // The label fades with its picture.
    auto& follow = got.element().addComponent<ui::FollowAlpha>();
    follow.source = t.gotBt;
    follow.texts = {got.element().getComponentInChildren<engine::Text>(true)};
}

}  // namespace screens
