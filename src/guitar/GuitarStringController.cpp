#include "guitar/GuitarStringController.h"

#include <string>

#include "foundation/UserDao.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace Controller {

bool GuitarStringController::gameRunning() const {
    return gameController != nullptr && gameController->isGameStart;
}

void GuitarStringController::playString(std::optional<double> due) {
    if (isClosed)
        return;
    if (!gameRunning())
        audioSource = Logic::ResourceManager::GetAudioSourceByNote(
            ObjectPool::GuitarStringPool::Instance().GetGuitarStringNote(stringNum));
    if (audioSource != nullptr) {
        if (due)
            audioSource->playAt(*due);
        else
            audioSource->play();
    }
    playStrAni();
    playShadowAni();
    if (matcher != nullptr)
        matcher->checkMatch(stringNum);
}

void GuitarStringController::setStrTone(int tone) {
    nowTone = tone;
    audioSource = Logic::ResourceManager::GetAudioSourceByNote(tone);
}

namespace {
// The string's glow after a strike fades like a flash: the eye cannot tell it at 30 fps, and the
// loop still wakes at once for the next touch.
void strike(engine::Element* rect, engine::Image* image, engine::Vec3 scale, engine::Color color,
            float restAlpha) {
    if (rect != nullptr) {
        engine::killTweens(rect);
        rect->rect().localScale = scale;
        engine::tweenScaleY(*rect, 1, GuitarStringController::kStrikeSeconds)
            .setEase(engine::Ease::InCubic)
            .lowFrameRate();
    }
    if (image != nullptr) {
        engine::killTweens(image);
        image->color = color;
        engine::tweenFade(*image, restAlpha, GuitarStringController::kStrikeSeconds)
            .setEase(engine::Ease::InCubic)
            .lowFrameRate();
    }
}
}  // namespace

void GuitarStringController::playStrAni() {
    strike(strRect, strImage, playScale, playColor, 1);
}

void GuitarStringController::playShadowAni() {
    strike(shadowRect, shadowImage, shadowplayScale, shadowplayColor, kShadowAlpha);
}

void GuitarStringController::awake() {
    if (Dao::UserGuitarDao::GetUserGuitar().name != "Twelve")
        return;
    if (strImage != nullptr)
        strImage->picture = engine::Engine::current().resources().picture(
            "Images/cord" + std::to_string(stringNum));
    if (strRect != nullptr && stringNum >= 1 && stringNum <= 6)
        strRect->rect().setSizeY(kTwelveStringHeights[stringNum - 1]);
}

void GuitarStringController::onDestroy() {
    ObjectPool::GuitarStringPool::Instance().forget(&element());
}

void GuitarStringController::onPointerEnter(engine::PointerEvent& e) {
    (void)e;
    playString();
}

}  // namespace Controller
