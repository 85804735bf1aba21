/*
 * Builds the results panel, hidden, and hands its parts to the ResDialog on the element named
 * NoteField, which must therefore exist under root beforehand. The buttons get no actions here;
 * showRes binds them at each result and makes the panel visible.
 */
#include "platform/LayoutGroup.h"
#include "songgame/ResDialog.h"
#include "songgame/SongGameScreen.h"
#include "widgets/Widgets.h"

namespace screens {

engine::Element& buildResultsDialog(engine::Element& root) {
    auto& bg = ui::image(root, "ResultDialog", "Images/PanelBackground", {0, 0}, {980, 640});
    bg.raycastTarget = true;
    engine::Element& dialog = bg.element();
    auto& name = ui::text(dialog, "ResultSongName", "", 46, {0, 240}, {880, 70}, ui::kLight, true);
    name.wrap = false;

    auto& glow = ui::image(dialog, "ResultGlow", "Images/ResultGlow", {0, 40}, {700, 260});
    auto& page = dialog.addComponent<Controller::ResPageController>();
    // onEnable does nothing while this is null, so the pulse needs it set before the panel is
    // shown.
    page.flash = &glow.element();

    engine::Element& lane = dialog.createChild("StarsLane");
    // Full width for three stars: 3 * 171 + 2 * 20 = 553. showRes narrows it for lower ranks.
    ui::place(lane, {0, 40}, {553, 171});
    auto& row = lane.addComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 20;

    auto& next = ui::button(dialog, "NextButton", "Images/ButtonTeal", "Next", {300, -210},
                            {260, 96}, ui::kInk);
    auto& retry =
        ui::button(dialog, "RetryButton", "Images/ButtonDark", "Retry", {0, -210}, {260, 96});
    auto& list =
        ui::button(dialog, "ListButton", "Images/ButtonDark", "List", {-300, -210}, {260, 96});
    dialog.setActive(false);

    auto* field = root.find("NoteField");
    auto* res = field != nullptr ? field->getComponent<Controller::ResDialog>() : nullptr;
    // Without a ResDialog the panel is still built and returned, but stays unconnected.
    if (res != nullptr) {
        res->ResDia = &dialog;
        res->StarsLane = &lane;
        res->songName = &name;
        res->nextBt = &next;
        res->retryBt = &retry;
        res->listBt = &list;
    }
    return dialog;
}

}  // namespace screens
