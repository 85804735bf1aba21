#include "guitar/MainCameraController.h"

#include "foundation/ColorBank.h"
#include "foundation/TransfromBank.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace Controller {

namespace {
bool isBeginner() {
    const auto& p = Dao::UserPortraitDao::portrait;
    return p != nullptr && p->isBeginner;
}
}  // namespace

void MainCameraController::start() {
    // 1-3: voices for the bar's chords, the mute tones and open strings; the skin; all voices
    // kept across screens.
    Logic::ResourceManager::InitAudioSource();
    Logic::ResourceManager::InitBackGround();
    for (engine::Element* e : Logic::ResourceManager::_audioGameObjects)
        if (auto* label = e->getComponent<Logic::ResourceLable>())
            label->mark();
    // 4-5: the strings, then the chord bar, which ends with all strings open.
    ObjectPool::GuitarStringPool::Instance().InitGuitarStringObject();
    if (engine::Element* container = engine::Engine::current().screens().find("ChordContainer"))
        Logic::ChordCollectionLogic::InitChordCollection(*container);
    // 6-7: the pattern lists and the chosen-pattern group (the patterns library, which
    // builds on this one, so the screen hands its start in).
    if (startPatterns)
        startPatterns();
    // 8-9: the profile, and the beginner's pulse on the song button.
    if (Dao::UserPortraitDao::portrait == nullptr)
        Dao::UserPortraitDao::GetPortraitFromFile();
    if (isBeginner() && playBtRect != nullptr && playBt != nullptr) {
        playBtRect->setActive(true);
        startRoutine(playBtPulse());
    }
}

engine::Routine MainCameraController::playBtPulse() {
    auto& transforms = TransfromBank::Instance();
    while (isBeginner()) {
        engine::tweenScale(*playBtRect, transforms.scaleLittle, kPulseSeconds).lowFrameRate();
        engine::tweenFade(*playBt, 0, kPulseSeconds).lowFrameRate();
        co_await engine::waitSeconds(kPulseSeconds);
        // The beat's tweens end on this very frame; stop them so their last step cannot
        // overwrite the reset (or be taken as the next beat's start value).
        engine::killTweens(playBtRect);
        engine::killTweens(playBt);
        playBtRect->rect().localScale = transforms.scaleOrigin;
        playBt->color = ColorBank::Instance().uiShow;
    }
}

}  // namespace Controller
