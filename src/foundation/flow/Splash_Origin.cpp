/*
 * Runs the start screen from the question of acceptance to the next screen. start() either goes
 * straight to handOver() or shows the panel, whose accept button leads there too. handOver() plays
 * the sound and begins loading the next screen in the background, and releaseAfterDelay() lets
 * that load activate. _handingOver makes the hand-over happen once per controller.
 */
#include "foundation/flow/Splash_Origin.h"

#include "foundation/UserDao.h"
#include "foundation/flow/PageSettings.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace Controller {

namespace {

void show(engine::Element* e, bool shown) {
    if (e != nullptr) {
        e->setActive(shown);
    }
}

void show(engine::Button* b, bool shown) {
    if (b != nullptr) {
        b->element().setActive(shown);
    }
}

void connect(engine::Button* b, std::function<void()> f) {
    if (b != nullptr) {
        // Clearing first keeps one handler per button even if connectButtons() runs again.
        b->removeAllListeners();
        b->addListener(std::move(f));
    }
}

}  // namespace

void Splash_Origin::awake() {
    engine::Engine::current().clock().setTargetFrameRate(60);
}

void Splash_Origin::start() {
    const std::shared_ptr<UserPortrait> portrait = Dao::UserPortraitDao::GetPortraitFromFile();
    if (portrait && portrait->isTermAccept) {
        show(AcceptMask, false);
        handOver();
        return;
    }
    show(AcceptMask, true);
    showWelcome();
    connectButtons();
}

void Splash_Origin::connectButtons() {
    engine::Device& device = engine::Engine::current().device();
    // The address is looked up inside the handler, so the click opens the one in force at that
    // moment.
    connect(privacyBtn,
            [&device] { device.openUrl(Util::PageSettings::current().privacyPolicyUrl); });
    connect(termBtn, [&device] { device.openUrl(Util::PageSettings::current().termsOfUseUrl); });
    connect(optionBtn, [this] { showDecline(); });
    connect(backBtn, [this] { showWelcome(); });
    connect(acceptBtn, [this] { accept(); });
}

void Splash_Origin::showWelcome() {
    show(WelcomPart, true);
    show(CannotPart, false);
    show(backBtn, false);
}

void Splash_Origin::showDecline() {
    show(WelcomPart, false);
    show(CannotPart, true);
    show(backBtn, true);
}

void Splash_Origin::accept() {
    // A second tap on accept must not write the profile again; handOver() has its own check
    // because start() calls it directly.
    if (_handingOver) {
        return;
    }
    std::shared_ptr<UserPortrait> portrait = Dao::UserPortraitDao::portrait;
    if (!portrait) {
        portrait = Dao::UserPortraitDao::GetPortraitFromFile();
    }
    portrait->isTermAccept = true;
    // Acceptance has to be written before handOver(), which fetches the profile again and may
    // write it back.
    Dao::UserPortraitDao::WritePortraitFile(*portrait);
    show(AcceptMask, false);
    handOver();
}

void Splash_Origin::handOver() {
    if (_handingOver) {
        return;
    }
    _handingOver = true;
    engine::Engine& engine = engine::Engine::current();
    if (audioSource != nullptr) {
        audioSource->play();
    }
    engine.device().setNeverSleep();
    const std::shared_ptr<UserPortrait> portrait = Dao::UserPortraitDao::GetPortraitFromFile();
    if (portrait && portrait->first_Open) {
        // Cleared and saved before the load begins, so the intro is chosen for one start only and
        // the next one goes to "Guitar".
        portrait->first_Open = false;
        Dao::UserPortraitDao::WritePortraitFile(*portrait);
        _nextScreen = engine.screens().loadInBackground("IntroPage");
    } else {
        _nextScreen = engine.screens().loadInBackground("Guitar");
    }
    startRoutine(releaseAfterDelay());
}

engine::Routine Splash_Origin::releaseAfterDelay() {
    // The delay is a minimum: a load ready after 1 s still waits until 3 s, and one that needs 5 s
    // appears when it is ready.
    co_await engine::waitSeconds(handOverDelay);
    if (_nextScreen) {
        _nextScreen->allowActivation = true;
    }
}

}  // namespace Controller
