/*
 * Builds simple screens from a shared title layout, two with a home button and one with a button
 * that leads on to the guitar. The intro's button also records that the first opening is over.
 */
#include "app/screens/PlaceholderScreens.h"

#include <string>

#include "app/screens/Widgets.h"
#include "foundation/UserDao.h"
#include "foundation/flow/NavigationButtons.h"
#include "foundation/flow/SceneController.h"

namespace app {

namespace {

// Background, a centred title and a short line under it.
void titled(engine::Element& root, const std::string& title, const std::string& line) {
    ui::background(root, 0.45f);
    ui::text(root, "Title", title, 72, {0, 120}, {1600, 110}, ui::kLight, true);
    ui::text(root, "Subtitle", line, 36, {0, 20}, {1400, 60}, ui::kMuted);
}

// The home button in the upper-left corner.
void homeButton(engine::Element& root) {
    engine::Image& img = ui::image(root, "GoGuitar", "Images/IconHome", {0, 0}, {120, 120});
    engine::RectTransform& r = img.element().rect();
    // Equal anchors pin the button to the upper-left corner without stretching it; the offset then
    // leads right and down, as y points up.
    r.anchorMin = r.anchorMax = {0, 1};
    r.anchoredPosition = {100, -100};
    // Needed for the picture to receive the touches that its Button reacts to.
    img.raycastTarget = true;
    img.element().addComponent<engine::Button>();
    img.element().addComponent<Util::GoGuitar>();
}

}  // namespace

void buildIntroPlaceholder(engine::Element& root) {
    titled(root, "Intro pages \u2014 coming soon", "Welcome! Let's get you to your guitar.");
    engine::Button& next = ui::button(root, "Continue", "Images/ButtonTeal", "Continue", {0, -200},
                                      {440, 110}, ui::kInk);
    next.addListener([] {
        std::shared_ptr<UserPortrait> p = Dao::UserPortraitDao::portrait;
        // Uses the portrait already in memory if there is one, so other values changed there are
        // written along with the flag; the file is read only without it.
        if (!p) {
            p = Dao::UserPortraitDao::GetPortraitFromFile();
        }
        p->first_Open = false;
        // Written before the scene changes, so the flag is already stored when "Guitar" loads.
        Dao::UserPortraitDao::WritePortraitFile(*p);
        Util::SceneController::Instance()->loadRightNow("Guitar");
    });
}

void buildGuitarLibPlaceholder(engine::Element& root) {
    titled(root, "Instrument choice \u2014 coming soon", "Six instrument sounds and skins.");
    homeButton(root);
}

void buildSoloPlaceholder(engine::Element& root) {
    titled(root, "Solo \u2014 coming soon", "Scales on a fretboard.");
    homeButton(root);
}

}  // namespace app
