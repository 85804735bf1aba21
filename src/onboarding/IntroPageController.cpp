/*
 * Fills the intro's text block in the device's language and moves it from page to page. awake()
 * binds Next, finds the block's parts, reads the language and writes page 1's texts; start() then
 * launches page 1's animation and the background load. After that the page actors drive it,
 * calling DescSwitchIE() for the new texts and bindNext() for the next click. The looked-up
 * pointers and systemLang are shared by these steps, and parts that are missing are skipped.
 */
#include "onboarding/IntroPageController.h"

#include <cmath>

#include "foundation/UiTexts.h"

#include "foundation/flow/SceneController.h"
#include "onboarding/IntroActors.h"
#include "onboarding/IntroTexts.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace Controller {

namespace {

constexpr float kSlideOut = 0.2f;     // text block leaving, s
constexpr float kSlideIn = 0.35f;     // each part entering, s
constexpr float kTitleFadeIn = 0.4f;  // s
constexpr float kLineFadeIn = 0.3f;   // s
// Waited three times per switch, once before each line.
constexpr float kStagger = 0.07f;     // between title and lines entering, s

void fade(engine::Text* t, float alpha, float seconds) {
    if (t != nullptr) {
        engine::tweenFade(*t, alpha, seconds);
    }
}

void fade(engine::Image* i, float alpha, float seconds) {
    if (i != nullptr) {
        engine::tweenFade(*i, alpha, seconds);
    }
}

void setText(engine::Text* t, std::string_view s) {
    if (t != nullptr) {
        t->text = std::string(s);
    }
}

engine::Element* owner(engine::RectTransform* r) {
    return r != nullptr ? r->owner : nullptr;
}

void slideX(engine::RectTransform* r, float x, float seconds, engine::Ease ease) {
    if (engine::Element* e = owner(r)) {
        engine::tweenAnchorPosX(*e, x, seconds).setEase(ease);
    }
}

// Ends the slide-out on an element before it is placed for the slide-in, so no stale tween
// drags it back.
void placeX(engine::RectTransform* r, float x) {
    if (engine::Element* e = owner(r)) {
        // Ends fades on the element as well as slides, so placeX() must run before the new slide
        // and fade are started.
        engine::killTweens(e);
        r->setAnchoredX(x);
    }
}

// The first component of type T on a direct child of e (children in order).
template <class T>
T* firstAmongChildren(engine::Element* e) {
    if (e == nullptr) {
        return nullptr;
    }
    // Searches child by child and never looks at `e` itself.
    for (const auto& child : e->children()) {
        if (T* t = child->getComponentInChildren<T>(true)) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace

void IntroPageController::awake() {
    if (page1Actor != nullptr) {
        IntroActor1* actor = page1Actor;
        bindNext([actor] { actor->PageFinish(); });
    }
    // Has to precede putPage1Texts() and the mirroring: until then the line text pointers are null
    // and setText() would skip them.
    lookUpBlock();
    systemLang = engine::Engine::current().device().systemLanguage();
    putPage1Texts();
    if (Util::isRightToLeft(systemLang))
        mirrorForRightToLeft();
}

void IntroPageController::mirrorForRightToLeft() {
    // Read from the right: the title and each line's text set flush right (wrapped lines too),
    // each bullet on the right of its line.
    if (Title != nullptr)
        Title->alignment = engine::TextAlign::MiddleRight;
    // Only the children of each line are mirrored; the lines themselves keep the same slide
    // positions in both directions.
    for (engine::Element* line : {desc1, desc2, desc3}) {
        if (line == nullptr)
            continue;
        for (const auto& child : line->children()) {
            engine::RectTransform& r = child->rect();
            // A child 30 units from the left edge with pivot x 0 ends 30 units from the right edge
            // with pivot x 1. Taking the absolute value makes the offset point inward whatever its
            // sign was.
            const float x = std::abs(r.anchoredPosition.x);
            r.anchorMin = r.anchorMax = {1, 0.5f};
            r.pivot = {1 - r.pivot.x, r.pivot.y};
            r.anchoredPosition.x = -x;
            if (auto* text = child->getComponent<engine::Text>())
                text->alignment = engine::TextAlign::MiddleRight;
        }
    }
}

void IntroPageController::start() {
    if (page1Actor != nullptr) {
        page1Actor->startRoutine(page1Actor->PageAniIE());
    }
    // The next screen loads while the intro is read; IntroActor4 lets it take over by setting
    // allowActivation.
    btOperationo = engine::Engine::current().screens().loadInBackground(Util::kAfterIntroScene);
}

void IntroPageController::lookUpBlock() {
    titleRect = Title != nullptr ? &Title->element().rect() : nullptr;
    desc1Rect = desc1 != nullptr ? &desc1->rect() : nullptr;
    desc2Rect = desc2 != nullptr ? &desc2->rect() : nullptr;
    desc3Rect = desc3 != nullptr ? &desc3->rect() : nullptr;
    descDot1 = firstAmongChildren<engine::Image>(desc1);
    descDot2 = firstAmongChildren<engine::Image>(desc2);
    descDot3 = firstAmongChildren<engine::Image>(desc3);
    descT1 = firstAmongChildren<engine::Text>(desc1);
    descT2 = firstAmongChildren<engine::Text>(desc2);
    descT3 = firstAmongChildren<engine::Text>(desc3);
}

void IntroPageController::putPage1Texts() {
    // Without texts for the language, the block keeps what the screen definition gave it. The Next
    // label is looked up separately, so either can be replaced without the other.
    if (const Logic::IntroPageTexts* t = Logic::introPage1Texts(systemLang)) {
        setText(Title, t->title);
        setText(descT1, t->line1);
        setText(descT2, t->line2);
        setText(descT3, t->line3);
    }
    if (const char* next = Logic::introNextLabel(systemLang)) {
        setText(bt_MainText, next);
    }
}

void IntroPageController::SetTextContent(int i) {
    const Logic::IntroPageTexts* t = Logic::introPageTexts(i, systemLang);
    // The old texts then stay, and DescSwitchIE() slides them back in.
    if (t == nullptr) {
        return;
    }
    setText(Title, t->title);
    setText(descT1, t->line1);
    setText(descT2, t->line2);
    setText(descT3, t->line3);
}

void IntroPageController::bindNext(std::function<void()> action) {
    if (wizardBt != nullptr) {
        // Listeners add up, so without this one click would also run the finish of earlier pages.
        wizardBt->removeAllListeners();
        wizardBt->addListener(std::move(action));
    }
}

void IntroPageController::slideLineIn(engine::RectTransform* rect, engine::Text* text,
                                      engine::Image* dot) {
    // The slide lasts 0.35 s and the fade 0.3 s, so a line is fully visible just before it comes
    // to rest.
    slideX(rect, lineRestX, kSlideIn, engine::Ease::OutQuad);
    fade(text, 1, kLineFadeIn);
    fade(dot, 1, kLineFadeIn);
}

// The block leaves in 0.2 s, the title enters at 0.2 s and the lines at 0.27, 0.34 and 0.41 s.
// Next works again at 0.41 s, although the last line is still sliding until 0.76 s.
engine::Routine IntroPageController::DescSwitchIE(int i) {
    if (wizardBt != nullptr) {
        // Blocks a second click, which would finish the new page while its texts are still being
        // switched.
        wizardBt->interactable = false;
    }
    for (engine::RectTransform* r : {titleRect, desc1Rect, desc2Rect, desc3Rect}) {
        slideX(r, slideOutX, kSlideOut, engine::Ease::Default);
    }
    fade(Title, 0, kSlideOut);
    for (engine::Text* t : {descT1, descT2, descT3}) {
        fade(t, 0, kSlideOut);
    }
    for (engine::Image* d : {descDot1, descDot2, descDot3}) {
        fade(d, 0, kSlideOut);
    }
    co_await engine::wait(kSlideOut);

    // The texts change only now, when the old ones have faded out.
    SetTextContent(i);
    // The whole block jumps to its entry positions while transparent, so it leaves to the left but
    // returns from the right: the title moves from 265 to 85, the lines from 200 to 9.
    placeX(titleRect, titleFromX);
    for (engine::RectTransform* r : {desc1Rect, desc2Rect, desc3Rect}) {
        placeX(r, lineFromX);
    }
    slideX(titleRect, titleRestX, kSlideIn, engine::Ease::OutQuad);
    fade(Title, 1, kTitleFadeIn);
    co_await engine::wait(kStagger);

    slideLineIn(desc1Rect, descT1, descDot1);
    co_await engine::wait(kStagger);
    slideLineIn(desc2Rect, descT2, descDot2);
    co_await engine::wait(kStagger);
    slideLineIn(desc3Rect, descT3, descDot3);
    if (wizardBt != nullptr) {
        wizardBt->interactable = true;
    }
}

}  // namespace Controller
