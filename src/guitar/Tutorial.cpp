#include "guitar/Tutorial.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

namespace Controller {

namespace {

constexpr float kFadeIn = 0.5f;   // s
constexpr float kFadeOut = 0.1f;  // s

void fade(engine::Image* i, float alpha, float seconds) {
    if (i != nullptr) {
        engine::tweenFade(*i, alpha, seconds);
    }
}

void fade(engine::Text* t, float alpha, float seconds) {
    if (t != nullptr) {
        engine::tweenFade(*t, alpha, seconds);
    }
}

// Drops a fade-in still running, so it cannot bring back what is being faded out.
void stopFade(const void* target) {
    if (target != nullptr) {
        engine::killTweens(target);
    }
}

}  // namespace

void Tutorial::start() {
    btOperationo = engine::Engine::current().screens().loadInBackground("Guitar");
    if (gotBt_bt != nullptr) {
        gotBt_bt->addListener([this] { showAddTutorial(); });
    }
    showJamTutorial();
}

void Tutorial::showJamTutorial() {
    _jam = startRoutine(JamTutorial());
}

void Tutorial::showAddTutorial() {
    startRoutine(AddTutorial());
}

void Tutorial::goGuitar() {
    if (btOperationo) {
        btOperationo->allowActivation = true;
    }
}

engine::Routine Tutorial::JamTutorial() {
    co_await engine::wait(0.2f);
    fade(tap1, 1, kFadeIn);
    co_await engine::wait(1.0f);
    fade(tap2, 1, kFadeIn);
    fade(arrow, 1, kFadeIn);
    co_await engine::wait(1.0f);
    fade(gotBt, 1, kFadeIn);
}

engine::Routine Tutorial::AddTutorial() {
    if (gotBt_bt != nullptr) {
        gotBt_bt->removeAllListeners();
        gotBt_bt->addListener([this] { goGuitar(); });
    }
    // An early click ends the jam hint where it is: its later fade-ins would otherwise bring
    // the tap marks back over the add hint.
    stopRoutine(_jam);
    for (const void* target : {static_cast<const void*>(tap1), static_cast<const void*>(tap2),
                               static_cast<const void*>(arrow), static_cast<const void*>(gotBt)}) {
        stopFade(target);
    }
    fade(tap1, 0, kFadeOut);
    fade(tap2, 0, kFadeOut);
    fade(arrow, 0, kFadeOut);
    fade(gotBt, 0, kFadeOut);
    fade(subTitle1, 0, kFadeOut);
    co_await engine::wait(0.2f);
    fade(addBt1, 1, kFadeIn);
    fade(addBt2, 1, kFadeIn);
    co_await engine::wait(0.8f);
    fade(subTitle2, 1, kFadeIn);
    co_await engine::wait(0.8f);
    fade(gotBt, 1, kFadeIn);
}

}  // namespace Controller
