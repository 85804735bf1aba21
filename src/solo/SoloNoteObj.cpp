/*
 * Switches a fret note between shown, silent and free-play states, and answers a touch with its
 * tone. isAudioOn links the two: the state methods set it and onPointerEnter obeys it. In free
 * play the marker is hidden, and a touch reveals it briefly through noteEffect.
 */
#include "solo/SoloNoteObj.h"

#include "foundation/ColorBank.h"
#include "platform/Tween.h"
#include "solo/ScaleModeController.h"

namespace Controller {

namespace {
void showMarker(SoloNoteObj& n, bool shown) {
    if (n.tonePicRect != nullptr)
        n.tonePicRect->setActive(shown);
    if (n.toneName != nullptr)
        n.toneName->element().setActive(shown);
}
}  // namespace

void SoloNoteObj::noteOn() {
    showMarker(*this, true);
    isAudioOn = true;
}

void SoloNoteObj::noteOff() {
    showMarker(*this, false);
    isAudioOn = false;
}

// The element stays active to receive touches although its marker is hidden.
void SoloNoteObj::noteSemiOn() {
    element().setActive(true);
    showMarker(*this, false);
    isAudioOn = true;
}

void SoloNoteObj::changeKeyNotePic() {
    if (tonePic != nullptr)
        tonePic->picture = ColorBank::Instance().KeyNoteSprite;
}

void SoloNoteObj::changeNormalNotePic() {
    if (tonePic != nullptr)
        tonePic->picture = ColorBank::Instance().NormalNoteSprite;
}

// Needs tonePic and tonePicRect, which onPointerEnter checks. The tweens are not awaited, so the
// 0.25 s wait runs alongside the 0.2 s growth; shrinking starts at 0.25 s and the marker hides at
// about 0.35 s.
engine::Routine SoloNoteObj::noteEffect() {
    engine::killTweens(tonePicRect);
    engine::killTweens(tonePic);
    showMarker(*this, true);
    engine::tweenScale(*tonePicRect, engine::Vec3{1.3f, 1.3f, 1}, kFlashGrowSeconds);
    engine::tweenFade(*tonePic, 1, kFlashGrowSeconds);
    co_await engine::waitSeconds(kFlashHoldSeconds);
    engine::tweenScale(*tonePicRect, engine::Vec3{0.5f, 0.5f, 1}, kFlashShrinkSeconds);
    engine::tweenFade(*tonePic, 0, kFlashShrinkSeconds);
    co_await engine::waitSeconds(kFlashShrinkSeconds);
    // The shrink ends on this frame: stop it so its last step cannot undo the reset.
    engine::killTweens(tonePicRect);
    engine::killTweens(tonePic);
    // Undoes the fade and the 0.5 scale, or noteOn would later show a faint, small marker.
    tonePic->color = ColorBank::Instance().uiShow;
    tonePicRect->rect().localScale = {1, 1, 1};
    showMarker(*this, false);
}

void SoloNoteObj::onPointerEnter(engine::PointerEvent& e) {
    (void)e;
    if (!isAudioOn)
        return;
    if (referAudio != nullptr)
        referAudio->play();
    ScaleModeController* scales = ScaleModeController::Instance();
    if (scales->choosenScaleIdx == 0 && tonePic != nullptr && tonePicRect != nullptr) {
        // A repeated touch restarts the flash, so two routines never drive one marker.
        stopRoutine(flash_);
        flash_ = startRoutine(noteEffect());
    }
}

}  // namespace Controller
