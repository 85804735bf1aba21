#include "songgame/NoteSpwaner.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/ColorBank.h"
#include "foundation/TransfromBank.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "songgame/CrdGameController.h"
#include "songgame/GameDJ.h"
#include "songgame/HitMatcher.h"

namespace Controller {

void NoteObj::setBassAndWidth(int str) {
    if (str < 10) {
        bassNote = str;
        noteWidth = 1;
        return;
    }
    const int a = str / 10, b = str % 10;
    bassNote = std::max(a, b);
    noteWidth = std::abs(a - b) + 1;
}

void NoteObj::setNextTone() {
    if (DJ == nullptr)
        return;
    for (int i = bassNote; i > bassNote - noteWidth; --i)
        DJ->getStrTone(i);
}

engine::Routine NoteObj::hitNote() {
    if (effector != nullptr) {
        // A turned strum note's anchored position is its lower right corner: the ring goes
        // where its upright twin's top-left would be, on the note itself.
        const auto& r = element().rect();
        engine::Vec2 pos = r.anchoredPosition;
        if (r.rotation == TransfromBank::Instance().angle180)
            pos += engine::Vec2{-120, r.size().y};
        effector->getEfeect(pos);
    }
    engine::killTweens(&element());
    if (noteImg != nullptr)
        engine::tweenFade(*noteImg, 0, kHitFade);
    isNoteHit = true;
    if (spwaner != nullptr)
        spwaner->removeLiving(this);
    setNextTone();
    co_await engine::waitSeconds(kHitFade);
    recyleNote();
}

void NoteObj::recyleNote() {
    isNoteHit = isNoteMiss = false;
    if (spwaner == nullptr)
        return;
    if (noteType == 1)
        spwaner->recycleStrumNote(element());
    else
        spwaner->recyclePickNote(element());
}

void NoteObj::update(float dt) {
    (void)dt;
    if (isNoteHit || controller == nullptr)
        return;
    // A missed note left over from a stopped game would wait for a clock that restarted.
    if (!controller->isGameStart && isNoteMiss) {
        recyleNote();
        return;
    }
    // Judged in real time: a slowed song keeps the windows a player's hands know; the late
    // bound moves with the calibrated latency.
    const double sr = controller->samplesPerRealSecond();
    const double late = std::max(0.0, double(controller->inputLatency)) * sr;
    const double d = double(controller->currentTimeInSample()) - double(playTimeInSample);
    place();
    if (d > kGoneSeconds * sr + late) {
        // A long frame can pass both marks at once: the note still counts as missed first.
        if (!isNoteMiss) {
            if (spwaner != nullptr)
                spwaner->removeLiving(this);
            setNextTone();
            if (controller->onNoteJudged)
                controller->onNoteJudged(false, 0);
        }
        recyleNote();
    } else if (d > kMissSeconds * sr + late && !isNoteMiss) {
        isNoteMiss = true;
        if (spwaner != nullptr)
            spwaner->removeLiving(this);
        setNextTone();
        if (controller->onNoteJudged)
            controller->onNoteJudged(false, 0);
    }
}

void NoteObj::place() {
    if (controller == nullptr || spwaner == nullptr)
        return;
    const double sr = double(controller->SampleRate);
    // A screen that shows a frame late gets the notes drawn that much ahead.
    const double d = (double(controller->currentTimeInSample()) - double(playTimeInSample)) / sr +
                     double(controller->visualLatency) * double(controller->tempo);
    const double x =
        double(startX) - double(spwaner->noteSpeed) * (double(CrdGameController::kLookAhead) + d);
    element().rect().anchoredPosition.x =
        float(std::clamp(x, double(NoteSpwaner::kEndX), double(startX)));
}

void NoteSpwaner::ovulation(const engine::TrackEvent& stringEvent) {
    const int v = stringEvent.payload;
    engine::Element& e = v < 10 ? spwanPick(v) : spwanStrum(v);
    auto* note = e.getComponent<NoteObj>();
    note->playTimeInSample = stringEvent.startSample;
    note->startX = e.rect().anchoredPosition.x;
    note->setBassAndWidth(v);
    note->place();
    if (note->noteImg != nullptr)
        note->noteImg->color = ColorBank::Instance().uiWhite;
    livingNotes.push_back(note);
}

void NoteSpwaner::launch(engine::Element& note) {
    // No tween: the note's own frame tick places it by the game clock (NoteObj::place), so its
    // place matches its time at any tempo, paused, waiting or after a jump back.
    engine::killTweens(&note);
}

engine::Element& NoteSpwaner::spwanPick(int str) {
    engine::Element& e = getPickNote();
    e.rect().anchoredPosition = TransfromBank::Instance().getPosStr(str);
    launch(e);
    return e;
}

engine::Element& NoteSpwaner::spwanStrum(int str) {
    const int a = str / 10, b = str % 10;
    engine::Element& e = getStrumkNote();
    const auto& bank = TransfromBank::Instance();
    e.rect().anchoredPosition = bank.getPosStr(std::max(a, b));
    // As tall as the rows it covers, from the top of the highest string number's row to the
    // bottom of the lowest's: the fixed sizes ran a six-string bar off the field and drew a
    // one-string strum as tall as six.
    const float pickHeight = 120;
    const float top = bank.getPosStr(std::max(a, b)).y, bottom = bank.getPosStr(std::min(a, b)).y;
    e.rect().setSize({bank.getStrumRectSize(std::abs(a - b)).x, top - bottom + pickHeight});
    if (a < b)
        setStrumInvert(a, b, e);
    launch(e);
    return e;
}

engine::Element& NoteSpwaner::makeNote(const std::string& preb, int type) {
    engine::Element& e = engine::Engine::current().resources().instantiate(preb, element());
    const engine::Vec2 topLeft = TransfromBank::Instance().anchorTopLeft;
    e.rect().setAnchors(topLeft, topLeft);
    auto* note = e.getComponent<NoteObj>();
    if (note == nullptr)
        note = &e.addComponent<NoteObj>();
    note->controller = controller;
    note->DJ = DJ;
    note->effector = effector;
    note->spwaner = this;
    note->noteType = type;
    note->noteImg = e.getComponent<engine::Image>();
    return e;
}

engine::Element& NoteSpwaner::getPickNote() {
    if (!pickNotePool.empty()) {
        engine::Element* e = pickNotePool.back();
        pickNotePool.pop_back();
        e->setActive(true);
        return *e;
    }
    return makeNote(pickNotePreb, 0);
}

engine::Element& NoteSpwaner::getStrumkNote() {
    if (!strumNotePool.empty()) {
        engine::Element* e = strumNotePool.back();
        strumNotePool.pop_back();
        e->setActive(true);
        return *e;
    }
    return makeNote(strumNotePreb, 1);
}

void NoteSpwaner::recyclePickNote(engine::Element& pickNote) {
    engine::killTweens(&pickNote);
    pickNote.setActive(false);
    pickNotePool.push_back(&pickNote);
}

void NoteSpwaner::recycleStrumNote(engine::Element& strumNote) {
    engine::killTweens(&strumNote);
    auto& r = strumNote.rect();
    if (r.rotation == TransfromBank::Instance().angle180) {
        r.anchoredPosition += engine::Vec2{-120, r.size().y};
        r.rotation = TransfromBank::Instance().angle0;
    }
    strumNote.setActive(false);
    strumNotePool.push_back(&strumNote);
}

void NoteSpwaner::setStrumInvert(int str1, int str2, engine::Element& tempRec) {
    if (str1 >= str2)
        return;
    auto& r = tempRec.rect();
    r.rotation = TransfromBank::Instance().angle180;
    r.anchoredPosition += engine::Vec2{120, -r.size().y};
}

void NoteSpwaner::clearScreen() {
    for (NoteObj* n : livingNotes)
        n->recyleNote();
    livingNotes.clear();
}

void NoteSpwaner::removeLiving(NoteObj* note) {
    if (!livingNotes.empty() && livingNotes.front() == note) {
        livingNotes.pop_front();
        return;
    }
    if (auto it = std::find(livingNotes.begin(), livingNotes.end(), note); it != livingNotes.end())
        livingNotes.erase(it);
}

}  // namespace Controller
