/*
 * Turns touches and pattern notes into the tone and flash of one string. playString() and
 * touchString() both end in sound(), which starts a voice, releases the tone the string had
 * before, plays the strike and tells the matcher. Outside a song game the tone comes from the
 * string pool at each strike; during one it is whatever setStrTone() bound last. Voices belong to
 * tones, not strings, so a string checks the others before it fades one out.
 */
#include "guitar/GuitarStringController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/UserDao.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace Controller {

bool GuitarStringController::gameRunning() const {
    return gameController != nullptr && gameController->isGameStart;
}

namespace {
// Stroke speeds, canvas units per s: about the six strings in 0.6 s, and in 20 ms.
constexpr float kSoftSpeed = 1000, kHardSpeed = 30000;
constexpr float kSoftGain = 0.25f, kHardGain = 1, kPressGain = 0.5f;
}  // namespace

float strokeGain(float speed) {
    // Written as a negation so that a NaN speed also counts as a press.
    if (!(speed > 0))
        return kPressGain;
    // Speed 1000 gives x = 0 and gain 0.25; 30000 gives x = 1 and gain 1. About 5477, their
    // geometric mean, gives x = 0.5 and gain 0.25 * 4^0.5 = 0.5. Speeds outside the range are
    // clamped to its ends.
    const float x =
        std::clamp(std::log(speed / kSoftSpeed) / std::log(kHardSpeed / kSoftSpeed), 0.0f, 1.0f);
    // Even steps in decibels between the two ends.
    return kSoftGain * std::pow(kHardGain / kSoftGain, x);
}

void GuitarStringController::playString(std::optional<double> due, float gain) {
    sound(due ? Timing{Timing::Due, *due} : Timing{}, gain);
}

void GuitarStringController::touchString(double at, float gain) {
    sound(Timing{Timing::Touch, at}, gain);
}

int GuitarStringController::soundingTone() const {
    const engine::AudioSource* v = Logic::ResourceManager::GetAudioSourceByNote(sounding_);
    return v != nullptr && v->isPlaying() ? sounding_ : -1;
}

void GuitarStringController::endOldTone(int tone) {
    // Stored before the early returns below, so sounding_ is right even when there is nothing to
    // fade.
    const int old = std::exchange(sounding_, tone);
    engine::AudioSource* voice = Logic::ResourceManager::GetAudioSourceByNote(old);
    // With the same tone or the same voice, the old voice is the one just started, and fading it
    // would silence the new note.
    if (old == tone || voice == nullptr || voice == audioSource || !voice->isPlaying())
        return;
    // One voice per tone: another string still sounding the old tone keeps it.
    for (const auto& [n, e] : ObjectPool::GuitarStringPool::Instance().guitarStringDic) {
        auto* other = e != nullptr ? e->getComponent<GuitarStringController>() : nullptr;
        // If strings 1 and 2 both last struck tone 64 and string 1 moves to 65, the voice of 64
        // rings on for string 2.
        if (other != nullptr && other != this && other->sounding_ == old)
            return;
    }
    // Needs the new voice to be started already, since the release is tied to it.
    voice->fadeOutWith(audioSource, kReleaseSeconds);
}

void GuitarStringController::sound(Timing timing, float gain) {
    // A closed string neither flashes nor reaches the matcher.
    if (isClosed)
        return;
    // Looked up at each strike, so a tone changed in the pool is heard from the next touch on.
    if (!gameRunning())
        audioSource = Logic::ResourceManager::GetAudioSourceByNote(
            ObjectPool::GuitarStringPool::Instance().GetGuitarStringNote(stringNum));
    // Without a voice the string stays silent but still flashes and is still judged.
    if (audioSource != nullptr) {
        switch (timing.kind) {
            case Timing::Due:
                audioSource->playAt(timing.time, gain);
                break;
            case Timing::Touch:
                audioSource->playTouch(timing.time, gain);
                break;
            case Timing::Now:
                audioSource->play(gain);
                break;
        }
        // A string sounds one note: the tone it rang with stops as this one begins.
        endOldTone(gameRunning()
                       ? nowTone
                       : ObjectPool::GuitarStringPool::Instance().GetGuitarStringNote(stringNum));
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
        // A strike during the previous flash restarts it; the old tween would otherwise keep
        // writing to the scale.
        engine::killTweens(rect);
        rect->rect().localScale = scale;
        // The cubic ease holds the flash first: from y-scale 2.5, half the time leaves 2.5 - 1.5 *
        // 0.125, about 2.31.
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

// Needs stringNum set beforehand, as it selects both the picture and the height.
void GuitarStringController::awake() {
    if (Dao::UserGuitarDao::GetUserGuitar().name != "Twelve")
        return;
    if (strImage != nullptr)
        strImage->picture = engine::Engine::current().resources().picture(
            "Images/cord" + std::to_string(stringNum));
    // The range check guards the array index: string 6 reads entry 5, a height of 37.
    if (strRect != nullptr && stringNum >= 1 && stringNum <= 6)
        strRect->rect().setSizeY(kTwelveStringHeights[stringNum - 1]);
}

void GuitarStringController::onDestroy() {
    ObjectPool::GuitarStringPool::Instance().forget(&element());
}

void GuitarStringController::onPointerEnter(engine::PointerEvent& e) {
    touchString(e.time, strokeGain(e.speed));
}

}  // namespace Controller
