/*
 * Decides whether the rating dialog may open, opens it, and keeps its stars and faces in step with
 * a rating from 1 to 5. checkReview() tests the usage counts in the shared profile;
 * requestForReview() then binds the two buttons, shows mask and panel and records the opening in
 * the profile. A timed routine walks through the five ratings and ends on the neutral face; star
 * taps go through the same showRating(). The widget pointers are filled from outside, and null
 * checks skip those not set.
 */
#include "review/ObjController.h"

#include "foundation/UserDao.h"
#include "platform/Tween.h"

namespace Controller {

namespace {

constexpr float kStarFade = 0.25f;
constexpr float kNeutralFade = 0.15f;

UserPortrait& profile() {
    if (!Dao::UserPortraitDao::portrait)
        Dao::UserPortraitDao::GetPortraitFromFile();
    return *Dao::UserPortraitDao::portrait;
}

void show(engine::Element* e, bool on) {
    if (e != nullptr)
        e->setActive(on);
}

// Face from transparent to opaque; a fade still running from an earlier tap is dropped.
void fadeIn(engine::Image* face, float seconds, bool linear) {
    if (face == nullptr)
        return;
    engine::killTweens(face);
    face->color = {1, 1, 1, 0};
    face->element().setActive(true);
    engine::Tween& t = engine::tweenFade(*face, 1, seconds);
    if (linear)
        t.setEase(engine::Ease::Linear);
}

}  // namespace

std::array<engine::Image*, 5> RManager::faces() const {
    return {face1, face2, face3, face4, face5};
}

std::array<engine::Element*, 5> RManager::litStars() const {
    return {st1, st2, st3, st4, st5};
}

// Five or more songs are enough alone; with two to four, the three library flags must be set too.
// So 2 songs with one library unseen gives false, and 1 song gives false whatever the flags say.
bool RManager::usageHolds() {
    const UserPortrait& p = profile();
    const int n = p.SongPlayTimes;
    return n > 4 || (p.ChordLibViewed && p.GuitarLibViewd && p.PatLibViewed && n > 1);
}

void RManager::checkReview() {
    if (usageHolds())
        requestForReview();
}

void RManager::requestForReview() {
    if (objController != nullptr) {
        if (objController->reviewBt != nullptr)
            objController->reviewBt->addListener([this] { GoReview(); });
        show(objController->Mask, true);
        if (objController->reviewQuit != nullptr)
            objController->reviewQuit->addListener([this] { quitReview(); });
    }
    displayStars();
    // Set on opening, before the user has picked a star. ReviewStrategyManager::RequestAppReview()
    // reads the same flag, so an opened dialog also ends the store requests.
    profile().isReviewed = true;
    Dao::UserPortraitDao::WritePortraitFile(profile());
}

void RManager::displayStars() {
    if (objController != nullptr)
        show(objController->reviewPanel, true);
    // Opened again while sweeping: one sweep, from the start.
    stopAllRoutines();
    startRoutine(courDisplay());
    addStarListener();
}

void RManager::addStarListener() {
    engine::Button* stars[] = {star1, star2, star3, star4, star5};
    for (int i = 0; i < 5; ++i) {
        if (stars[i] == nullptr)
            continue;
        // The dialog may open more than once: one binding per star, not one per opening.
        stars[i]->removeAllListeners();
        // n is copied at binding time, so star1 keeps 1 and star5 keeps 5 after the loop variable
        // has moved on.
        stars[i]->addListener([this, n = i + 1] { showRating(n); });
    }
}

engine::Routine RManager::courDisplay() {
    co_await engine::wait(kSweepFirst);
    clickStar1();
    co_await engine::wait(kSweepStep);
    clickStar2();
    co_await engine::wait(kSweepStep);
    clickStar3();
    co_await engine::wait(kSweepStep);
    clickStar4();
    co_await engine::wait(kSweepStep);
    clickStar5();
    co_await engine::wait(kSweepHold);
    defaultStar();
}

void RManager::showRating(int n) {
    const auto f = faces();
    const auto lit = litStars();
    show(lit[size_t(n - 1)], true);
    fadeIn(f[size_t(n - 1)], kStarFade, true);
    // With n = 3, faces 0, 1, 3 and 4 are hidden here, and the loop below lights stars 0 to 2 and
    // darkens 3 and 4, so a lower rating after a higher one leaves no extra star lit.
    for (int i = 0; i < 5; ++i) {
        if (i != n - 1 && f[size_t(i)] != nullptr)
            f[size_t(i)]->element().setActive(false);
    }
    for (int i = 0; i < 5; ++i)
        show(lit[size_t(i)], i < n);
}

void RManager::clickStar1() {
    showRating(1);
}
void RManager::clickStar2() {
    showRating(2);
}
void RManager::clickStar3() {
    showRating(3);
}
void RManager::clickStar4() {
    showRating(4);
}
void RManager::clickStar5() {
    showRating(5);
}

void RManager::defaultStar() {
    const auto f = faces();
    // Index 2, face3, is left out because it is the neutral face faded in next.
    for (int i : {0, 1, 3, 4})
        if (f[size_t(i)] != nullptr)
            f[size_t(i)]->element().setActive(false);
    fadeIn(face3, kNeutralFade, false);
    for (engine::Element* s : litStars())
        show(s, false);
}

void RManager::close() {
    if (objController == nullptr)
        return;
    show(objController->Mask, false);
    show(objController->reviewPanel, false);
}

void RManager::GoReview() {
    close();
}

void RManager::quitReview() {
    close();
}

}  // namespace Controller
