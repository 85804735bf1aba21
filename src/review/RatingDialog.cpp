/*
 * Builds the rating dialog and the button that opens it, both as element trees under a given root.
 * buildRatingDialog() puts the data holder and the logic on one element, links them to each other,
 * creates the widgets and hands their pointers to the logic, which shows and hides them from then
 * on. buildRateButton() needs that logic, so it is called second; its gate switches the button by
 * the same usage test that checkReview() applies on a tap.
 */
#include "review/RatingDialog.h"

#include <string>

#include "widgets/Widgets.h"

namespace screens {

namespace {

constexpr engine::Vec2 kPanelSize{1000, 700};
constexpr float kStarGap = 130;
constexpr engine::Vec2 kStarSize{112, 112};

// Shows its first child while the rating dialog may open, so its button never does nothing.
class RateButtonGate : public engine::Component {
  public:
    void update(float dt) override {
        (void)dt;
        // The gate sits on the slot and switches the child, so it is not itself switched off along
        // with the button.
        if (engine::Element* button = element().child(0))
            button->setActive(Controller::RManager::usageHolds());
    }
};

}  // namespace

Controller::RManager& buildRatingDialog(engine::Element& root) {
    engine::Element& holder = root.createChild("RatingDialog");
    holder.rect().stretch();
    auto& objects = holder.addComponent<Controller::ObjController>();
    auto& logic = holder.addComponent<Controller::RManager>();
    objects.rManager = &logic;
    // The logic reaches mask, panel and buttons through this pointer; without it
    // requestForReview() and close() would skip them.
    logic.objController = &objects;

    // Covers the screen while the dialog is open: nothing behind it can be touched.
    engine::Element& mask = ui::shade(holder, "ReviewMask", 0.7f, true).element();
    objects.Mask = &mask;

    engine::Element& panel =
        ui::image(holder, "ReviewPanel", "Images/PanelBackground", {0, 0}, kPanelSize).element();
    objects.reviewPanel = &panel;
    ui::text(panel, "ReviewTitle", "Enjoying Six Strings?", 54, {0, 280}, {900, 80}, ui::kTeal,
             true);
    ui::text(panel, "ReviewBody", "Tap a star to show how much you like playing.", 32, {0, 210},
             {900, 50}, ui::kMuted);

    engine::Image* faces[5];
    for (int n = 1; n <= 5; ++n) {
        faces[n - 1] = &ui::image(panel, "Face" + std::to_string(n),
                                  "Images/RateFace" + std::to_string(n), {0, 70}, {180, 180});
        // Face 3 alone starts visible, the same neutral state that defaultStar() restores after
        // the sweep.
        faces[n - 1]->element().setActive(n == 3);
    }
    engine::Button* stars[5];
    engine::Element* lit[5];
    for (int n = 1; n <= 5; ++n) {
        // Centres the row on star 3: x is -260 for n = 1, 0 for n = 3 and 260 for n = 5.
        const float x = kStarGap * float(n - 3);
        engine::Image& dark = ui::image(panel, "Star" + std::to_string(n), "Images/RateStarDark",
                                        {x, -100}, kStarSize);
        dark.raycastTarget = true;
        dark.element().addComponent<Controller::Rstar>();
        stars[n - 1] = &dark.element().addComponent<engine::Button>();
        // The lit star is a child of the dark one at offset 0 with the same size, so it covers it
        // when shown and uncovers it when hidden.
        engine::Image& on = ui::image(dark.element(), "StarLit" + std::to_string(n),
                                      "Images/RateStarLit", {0, 0}, kStarSize);
        on.element().addComponent<Controller::Rstar>();
        on.element().setActive(false);
        lit[n - 1] = &on.element();
    }
    logic.face1 = faces[0], logic.face2 = faces[1], logic.face3 = faces[2];
    logic.face4 = faces[3], logic.face5 = faces[4];
    logic.star1 = stars[0], logic.star2 = stars[1], logic.star3 = stars[2];
    logic.star4 = stars[3], logic.star5 = stars[4];
    logic.st1 = lit[0], logic.st2 = lit[1], logic.st3 = lit[2], logic.st4 = lit[3];
    logic.st5 = lit[4];

    objects.reviewQuit = &ui::button(panel, "reviewQuit", "Images/ButtonDark", "Not now",
                                     {-220, -262}, {380, 96}, ui::kLight, 36);
    objects.reviewBt = &ui::button(panel, "reviewBt", "Images/ButtonTeal", "Done", {220, -262},
                                   {380, 96}, ui::kInk, 36);
    mask.setActive(false);
    panel.setActive(false);
    return logic;
}

void buildRateButton(engine::Element& root, Controller::RManager& dialog, engine::Vec2 pos) {
    engine::Element& slot = root.createChild("RateSlot");
    ui::place(slot, pos, {160, 170});
    slot.addComponent<RateButtonGate>();
    engine::Image& icon = ui::image(slot, "RateButton", "Images/IconRate", {0, 20}, {120, 120});
    icon.raycastTarget = true;
    // The listener keeps a reference to the dialog's logic, which must therefore outlive this
    // button.
    icon.element().addComponent<engine::Button>().addListener([&dialog] { dialog.checkReview(); });
    ui::text(icon.element(), "Label", "Rate", 24, {0, -80}, {160, 34}, ui::kLight);
    icon.element().setActive(false);
}

}  // namespace screens
