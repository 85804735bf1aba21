/*
 * Judges string touches against the front living note and shows a pooled ring that grows and
 * fades. A touch counts if it is close enough in time and on a string the note covers; when enough
 * have counted, the note's hit routine starts, then the score and the callback follow. Both tests
 * read latestNoteObj, so checkMatch sets it first.
 */
#include "songgame/HitMatcher.h"

#include <cmath>

#include "foundation/ColorBank.h"
#include "foundation/TransfromBank.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Tween.h"
#include "songgame/CrdGameController.h"
#include "songgame/NoteSpwaner.h"

namespace Controller {

void HitMatcher::checkMatch(int strPos) {
    // Paused, the clock stands still: no touch is judged against it.
    if (controller == nullptr || spwaner == nullptr || !controller->isGameStart ||
        controller->isPaused || spwaner->livingNotes.empty())
        return;
    NoteObj* head = spwaner->livingNotes.front();
    // A new head starts from zero, so touches left over from an unfinished strum do not count
    // towards it.
    if (latestNoteObj != head) {
        latestNoteObj = head;
        hitPoint = 0;
    }
    if (!isHitInWindow() || !isHitInArea(strPos))
        return;
    hitPoint += 1;
    // Integer division stays 0 until the count reaches the note's width: with width 4, three
    // touches give 3 / 4 = 0 and the fourth gives 1.
    if (hitPoint / latestNoteObj->noteWidth == 0)
        return;
    // The offset of the touch that completed the note, as the player made it.
    const double offset = touchOffset();
    head->startRoutine(head->hitNote());
    hitPoint = 0;
    controller->score += 1;
    if (controller->onNoteJudged)
        controller->onNoteJudged(true, offset);
}

double HitMatcher::touchOffset() const {
    if (latestNoteObj == nullptr || controller == nullptr)
        return 0;
    // In samples on the untruncated clock: a whole-sample clock truncating towards zero leaned
    // the window one way.
    const double d = (double(controller->leadInTime) + double(controller->timePass)) *
                         double(controller->SampleRate) -
                     double(latestNoteObj->playTimeInSample);
    // The division turns samples into real seconds: 4410 samples late at 22050 per second is 0.2
    // s, and a latency of 0.05 s leaves 0.15.
    return d / controller->samplesPerRealSecond() - double(controller->inputLatency);
}

bool HitMatcher::isHitInWindow() const {
    if (latestNoteObj == nullptr || controller == nullptr)
        return false;
    // Edges included alike, on the untruncated clock (see touchOffset).
    return std::abs(touchOffset()) <= double(hitWindowScale) + 1e-6;
}

bool HitMatcher::isHitInArea(int strPos) const {
    // bassNote is the highest string number covered: 5 with a width of 3 gives strings 3 to 5.
    return latestNoteObj != nullptr &&
           latestNoteObj->bassNote - latestNoteObj->noteWidth + 1 <= strPos &&
           strPos <= latestNoteObj->bassNote;
}

void GameEffector::getEfeect(engine::Vec2 notePos) {
    engine::Element& ring = getRound();
    ring.rect().anchoredPosition = {notePos.x + 60, notePos.y - 60};
    // A pooled ring comes back enlarged and faded out, so scale and colour are reset before the
    // tweens start.
    ring.rect().localScale = TransfromBank::Instance().scaleOrigin;
    if (auto* image = ring.getComponent<engine::Image>()) {
        image->color = ColorBank::Instance().uiWhite;
        engine::tweenFade(*image, 0, kRingSeconds).setEase(engine::Ease::Linear);
    }
    engine::tweenScale(ring, 1.5f, kRingSeconds).setEase(engine::Ease::Linear);
    startRoutine(recycleEffect(&ring));
}

engine::Element& GameEffector::getRound() {
    if (!roundPool.empty()) {
        engine::Element* e = roundPool.back();
        roundPool.pop_back();
        e->setActive(true);
        return *e;
    }
    engine::Element& e = engine::Engine::current().resources().instantiate(roundPreb, element());
    const engine::Vec2 topLeft = TransfromBank::Instance().anchorTopLeft;
    e.rect().setAnchors(topLeft, topLeft);
    return e;
}

void GameEffector::recycleRound(engine::Element& round) {
    // A tween left running could go on changing the ring after its next use has begun.
    engine::killTweens(&round);
    round.setActive(false);
    roundPool.push_back(&round);
}

engine::Routine GameEffector::recycleEffect(engine::Element* tempRound) {
    co_await engine::waitSeconds(kRingSeconds);
    recycleRound(*tempRound);
}

}  // namespace Controller
