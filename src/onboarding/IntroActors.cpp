/*
 * Runs the intro's pages, each handing over to the next when Next is clicked. A PageFinish()
 * starts its own page's fade-out and, for pages 1 and 2, the next page's animation and the text
 * switch, then binds Next to the following actor; old and new pictures therefore overlap. Page 3
 * instead calls intoGuitarFree(), which saves the profile flag and releases the background load.
 * The actors share the elements held by pageController, which must be set before a page runs,
 * while a missing element is skipped.
 */
#include "onboarding/IntroActors.h"

#include <utility>

#include "foundation/ColorBank.h"
#include "foundation/TransfromBank.h"
#include "foundation/UserDao.h"
#include "onboarding/IntroPageController.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace Controller {

namespace {

// Also the wait before pictures are hidden, so that they vanish only once transparent; page 2's
// cross-fades use it as well.
constexpr float kPageFadeOut = 0.8f;  // a finished page's pictures, s

void fade(engine::Image* i, float alpha, float seconds) {
    if (i != nullptr) {
        engine::tweenFade(*i, alpha, seconds);
    }
}

void show(engine::Image* i, bool shown) {
    if (i != nullptr) {
        i->element().setActive(shown);
    }
}

void show(engine::Element* e, bool shown) {
    if (e != nullptr) {
        e->setActive(shown);
    }
}

void play(engine::AudioSource* voice) {
    if (voice != nullptr) {
        voice->play();
    }
}

// Plays the clip of `holder` on `voice` (the page's sounds share one voice).
void playClipOn(engine::AudioSource* voice, const engine::AudioSource* holder) {
    if (voice == nullptr || holder == nullptr) {
        return;
    }
    // The voice holds the borrowed clip only during the play() call, so play() has to take the
    // clip up at once. `own` keeps the voice's clip alive until it is put back, and the swap is
    // harmless when voice and holder are the same source.
    std::shared_ptr<engine::Clip> own = voice->clip;
    voice->clip = holder->clip;
    voice->play();
    voice->clip = std::move(own);
}

// Colours a chord label's picture and every text inside it.
void colourLabel(engine::Element* label, engine::Color c) {
    if (label == nullptr) {
        return;
    }
    if (auto* image = label->getComponent<engine::Image>()) {
        image->color = c;
    }
    for (engine::Text* t : label->getComponentsInChildren<engine::Text>(true)) {
        t->color = c;
    }
}

}  // namespace

// --- page 1 ---

engine::Routine IntroActor1::PageAniIE() {
    // The second mark leads: it starts at 0.05 s and the first follows at 0.25 s, while the second
    // is still moving until 0.45 s.
    IntroPageController* c = pageController;
    co_await engine::wait(0.05f);
    play(c->IntroAudio1);
    if (c->Hit2 != nullptr) {
        engine::tweenAnchorPos(c->Hit2->element(), hit2Target, 0.4f);
        engine::tweenFade(*c->Hit2, 1, 0.4f);
    }
    co_await engine::wait(0.2f);
    if (c->Hit1 != nullptr) {
        engine::tweenAnchorPos(c->Hit1->element(), hit1Target, 0.4f);
        engine::tweenFade(*c->Hit1, 1, 0.44f);
    }
}

void IntroActor1::PageFinish() {
    IntroPageController* c = pageController;
    startRoutine(PageFinishIE());
    // Started on page 2's actor, not on this one, so that actor's own stopAllRoutines() can end
    // the cycle later.
    if (c->page2Actor != nullptr) {
        c->page2Actor->startRoutine(c->page2Actor->pageAniIE());
    }
    c->startRoutine(c->DescSwitchIE(2));
    IntroActor2* next = c->page2Actor;
    // The pointer is captured by value, so the actor must live as long as the binding. With no
    // page 2 actor, Next does nothing more.
    c->bindNext([next] {
        if (next != nullptr) {
            next->PageFinish();
        }
    });
}

engine::Routine IntroActor1::PageFinishIE() {
    IntroPageController* c = pageController;
    fade(c->imgPage1, 0, kPageFadeOut);
    fade(c->Hit1, 0, kPageFadeOut);
    fade(c->Hit2, 0, kPageFadeOut);
    co_await engine::wait(kPageFadeOut);
    // Only the picture is deactivated; the hit marks stay active but transparent.
    show(c->imgPage1, false);
}

// --- page 2 ---

engine::Routine IntroActor2::pageAniIE() {
    IntroPageController* c = pageController;
    // All three are activated here, so cycleStep() has to change only their alpha.
    show(c->imgPage2_1, true);
    show(c->imgPage2_2, true);
    show(c->imgPage2_3, true);
    play(c->IntroAudio2_1);
    fade(c->imgPage2_1, 1, kPageFadeOut);
    if (!isLoop) {
        co_return;
    }
    co_await engine::wait(stepSeconds);
    for (;;) {
        cycleStep();
        // Tested after each step as well, so clearing isLoop ends the routine without another
        // wait.
        if (!isLoop) {
            co_return;
        }
        co_await engine::wait(stepSeconds);
    }
}

// pageIdx names the change to make, not the picture on show: 1 goes from picture 1 to 2, 2 from 2
// to 3, and 3 back to 1. The changes thus come 2.2, 4.4 and 6.6 s after the page starts.
void IntroActor2::cycleStep() {
    IntroPageController* c = pageController;
    switch (pageIdx) {
        case 1:
            playClipOn(c->IntroAudio2_1, c->IntroAudio2_2);
            fade(c->imgPage2_1, 0, kPageFadeOut);
            fade(c->imgPage2_2, 1, kPageFadeOut);
            break;
        case 2:
            playClipOn(c->IntroAudio2_1, c->IntroAudio2_3);
            fade(c->imgPage2_2, 0, kPageFadeOut);
            fade(c->imgPage2_3, 1, kPageFadeOut);
            break;
        default:
            playClipOn(c->IntroAudio2_1, c->IntroAudio2_1);
            fade(c->imgPage2_3, 0, kPageFadeOut);
            fade(c->imgPage2_1, 1, kPageFadeOut);
            break;
    }
    // Wraps within 1..3: after step 3, 3 + 1 reaches 4 and becomes 1.
    pageIdx = pageIdx + 1 >= 4 ? 1 : pageIdx + 1;
}

void IntroActor2::PageFinish() {
    IntroPageController* c = pageController;
    // Must come before the fade-out is started, or it would stop that too. A cycle left running
    // would fade pictures back in.
    stopAllRoutines();
    startRoutine(PageFinishIE());
    if (c->page3Actor != nullptr) {
        c->page3Actor->startRoutine(c->page3Actor->pageAniIE());
    }
    c->startRoutine(c->DescSwitchIE(3));
    IntroActor3* next = c->page3Actor;
    c->bindNext([next] {
        if (next != nullptr) {
            next->PageFinish();
        }
    });
}

engine::Routine IntroActor2::PageFinishIE() {
    IntroPageController* c = pageController;
    for (engine::Image* i : {c->imgPage2_1, c->imgPage2_2, c->imgPage2_3}) {
        fade(i, 0, kPageFadeOut);
    }
    co_await engine::wait(kPageFadeOut);
    for (engine::Image* i : {c->imgPage2_1, c->imgPage2_2, c->imgPage2_3}) {
        show(i, false);
    }
    // Stays false afterwards: pageAniIE() run again on this actor would show picture 1 and return.
    isLoop = false;
}

// --- page 3 ---

engine::Routine IntroActor3::pageAniIE() {
    // The second picture starts 0.3 s after the first; the sound and the first label follow at 0.7
    // s.
    IntroPageController* c = pageController;
    show(c->imgPage3, true);
    show(c->imgPage3_Ph, true);
    fade(c->imgPage3, 1, 1.2f);
    co_await engine::wait(0.3f);
    fade(c->imgPage3_Ph, 1, 1.2f);
    co_await engine::wait(0.4f);
    play(c->IntroAudio3);
    // Labels 0..3 in turn; the fifth label is never lit.
    for (int i = 0; isAniLoop; i = (i + 1) % 4) {
        // Runs beside this loop. Its last ripple starts at 0.2 s and ends at 0.6 s, well before
        // the next label at 2.16 s. The loop itself ends through stopAllRoutines() in
        // PageFinish().
        startRoutine(hiLightCrd(i));
        co_await engine::wait(labelSeconds);
    }
}

engine::Routine IntroActor3::hiLightCrd(int i) {
    IntroPageController* c = pageController;
    const ColorBank& colors = ColorBank::Instance();
    // All labels are reset first, so no more than one is lit. An index outside the array leaves
    // them all white and sends no ripples.
    for (engine::Element* label : c->crdGos) {
        colourLabel(label, colors.uiWhite);
    }
    engine::Element* lit = i >= 0 && i < int(c->crdGos.size()) ? c->crdGos[size_t(i)] : nullptr;
    colourLabel(lit, colors.uiTin);
    if (lit == nullptr) {
        co_return;
    }
    const engine::Vec2 at = lit->rect().anchoredPosition;
    for (engine::Element* ripple : c->effetcs) {
        if (ripple != nullptr) {
            ripple->rect().anchoredPosition = at;
        }
    }
    const engine::Vec3 origin = TransfromBank::Instance().scaleOrigin;
    for (size_t r = 0; r < c->effetcs.size(); ++r) {
        engine::Element* ripple = c->effetcs[r];
        if (r > 0) {
            co_await engine::wait(0.1f);
        }
        // Checked after the wait, so a missing ripple leaves the timing of the others unchanged.
        if (ripple == nullptr) {
            continue;
        }
        if (auto* image = ripple->getComponent<engine::Image>()) {
            // The last run left alpha at 0 and the scale at 2, so both colour and scale are set
            // again before the ripple is reused.
            image->color = colors.uiTin;
            engine::tweenFade(*image, 0, 0.4f);
        }
        ripple->rect().localScale = origin;
        engine::tweenScale(*ripple, 2.0f, 0.4f);
    }
}

void IntroActor3::PageFinish() {
    IntroPageController* c = pageController;
    // Ends the label loop and a highlight still in progress; it has to precede FinishIE(), which
    // runs on this same actor.
    stopAllRoutines();
    startRoutine(FinishIE());
    if (c->page4Actor != nullptr) {
        c->page4Actor->intoGuitarFree();
    }
}

engine::Routine IntroActor3::FinishIE() {
    IntroPageController* c = pageController;
    fade(c->imgPage3, 0, kPageFadeOut);
    fade(c->imgPage3_Ph, 0, kPageFadeOut);
    // Labels, finger and strum disappear at once; only the two pictures fade first.
    for (engine::Element* label : c->crdGos) {
        show(label, false);
    }
    show(c->finger, false);
    show(c->strum, false);
    co_await engine::wait(kPageFadeOut);
    show(c->imgPage3, false);
    show(c->imgPage3_Ph, false);
}

// --- leaving ---

void IntroActor4::intoGuitarFree() {
    // The portrait in memory is preferred and the file is the fallback. With neither, nothing is
    // saved, but the intro is still left.
    std::shared_ptr<UserPortrait> portrait = Dao::UserPortraitDao::portrait;
    if (!portrait) {
        portrait = Dao::UserPortraitDao::GetPortraitFromFile();
    }
    if (portrait) {
        portrait->first_Open = false;
        Dao::UserPortraitDao::WritePortraitFile(*portrait);
    }
    // btOperationo is null until the page controller's start() has run; this step is then skipped.
    if (pageController != nullptr && pageController->btOperationo) {
        pageController->btOperationo->allowActivation = true;
    }
}

}  // namespace Controller
