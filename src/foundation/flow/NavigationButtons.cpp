/*
 * Turns a click on an element into one screen change or one opened web page. onPointerClick passes
 * the click to the virtual act(), whose overrides call either SceneController or the device's
 * openUrl. The page addresses are read from PageSettings at the click, so a later setting takes
 * effect.
 */
#include "foundation/flow/NavigationButtons.h"

#include "foundation/flow/PageSettings.h"
#include "foundation/flow/SceneController.h"
#include "platform/Engine.h"

namespace Util {

void NavigationButton::onPointerClick(engine::PointerEvent& e) {
    (void)e;
    act();
}

void GoGuitar::act() {
    SceneController::Instance()->loadRightNow("Guitar");
}

void GoCrdLib::act() {
    SceneController::Instance()->loadRightNow("ChordLib");
}

void GoGuitarLib::act() {
    SceneController::Instance()->loadRightNow("GuitarLib");
}

void GoSolo::act() {
    SceneController::Instance()->loadRightNow("Solo");
}

void GoBack::act() {
    SceneController::Instance()->loadExScene();
}

void OpenPrivacyPolicy::act() {
    engine::Engine::current().device().openUrl(PageSettings::current().privacyPolicyUrl);
}

void OpenTermOfUse::act() {
    engine::Engine::current().device().openUrl(PageSettings::current().termsOfUseUrl);
}

}  // namespace Util
