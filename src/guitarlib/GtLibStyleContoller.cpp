/*
 * Drives a horizontal picker of guitar pages around one shared value, pageIndex. Ending a drag
 * picks the nearest page, while the wheel and picture clicks name one through goToPage; both paths
 * snap the scroll, fade the decorations in, play a preview and set nowGuitar. Picture size and
 * tint are derived each frame from the live scroll position instead, so they follow drags and
 * snaps alike. chooseGuitar then compares nowGuitar with oldGuitar, read at start, to decide
 * whether the instrument changes.
 */
#include "guitarlib/GtLibStyleContoller.h"

#include <algorithm>
#include <cmath>

#include "foundation/CatalogueDao.h"
#include "foundation/UserDao.h"
#include "foundation/flow/SceneController.h"
#include "guitar/ResourceManager.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "review/ReviewStrategyManager.h"

namespace Controller {

namespace {

// Beyond this distance from the scroll position a picture keeps the outer style.
constexpr float kNearDistance = 0.3333f;
// Page positions are not exact in float (0.6f - 0.5f > 0.5f - 0.4f): a position this close to
// halfway counts as a tie, which the showing page wins.
constexpr float kTie = 1e-4f;

engine::Element* findShown(const char* name) {
    return engine::Engine::current().screens().find(name);
}

template <class T>
T* componentOf(const char* name) {
    engine::Element* e = findShown(name);
    return e ? e->getComponent<T>() : nullptr;
}

float frameTime() {
    return engine::Engine::current().clock().deltaTime();
}

// The newest fade of a decoration wins: one still running from the last drag would otherwise
// bring it back (a name showing while the view is dragged again).
template <class T>
engine::Tween& fadeTo(T& target, float alpha, float seconds) {
    // Tweens are keyed by their target, so this also ends a fade of the same object started
    // elsewhere. The new fade continues from the alpha reached so far.
    engine::killTweens(&target);
    return engine::tweenFade(target, alpha, seconds);
}

}  // namespace

void GtLibStyleContoller::start() {
    GtLibRect = element().getComponent<engine::ScrollRect>();
    gtName = componentOf<engine::Text>("GtName");
    libLight = componentOf<engine::Image>("Lihgt");
    gtLibAS = componentOf<engine::AudioSource>("GtLibAS");
    if (GtLibRect != nullptr) {
        GtLibRect->addBeginDragListener([this](engine::PointerEvent&) {
            // A finger catching the view mid-snap takes it over.
            engine::killTweens(GtLibRect);
            decorateFade();
        });
        GtLibRect->addEndDragListener([this](engine::PointerEvent&) { onDragEnd(); });
        // The wheel steps a page per notch: down (or right) goes on to the next instrument.
        GtLibRect->addWheelListener([this](engine::Vec2 notches) {
            // A sideways notch takes precedence over a vertical one. Notches of (0, -1) give turn
            // 1 and so the next page; at either end goToPage clamps the index and nothing happens.
            const float turn = notches.x != 0 ? notches.x : -notches.y;
            if (turn != 0)
                goToPage(pageIndex + (turn > 0 ? 1 : -1));
        });
    }
    // A click on a page's picture goes to that page (a drag still scrolls the view).
    for (int i = 0; i < kGuitarPages; ++i) {
        engine::Element* pic = gtInLibRec[size_t(i)];
        // A picture that already carries a button is left alone, so it never gets a second one.
        if (pic == nullptr || pic->getComponent<engine::Button>() != nullptr)
            continue;
        if (auto* image = pic->getComponent<engine::Image>())
            image->raycastTarget = true;
        auto& b = pic->addComponent<engine::Button>();
        // The pictures keep their own tint (setGtPicStyle): the press shows no extra shade.
        b.pressedColor = b.normalColor;
        b.addListener([this, i] {
            if (i != pageIndex)
                goToPage(i);
        });
    }
    addBtListener();
    // The catalogue has to be loaded before the search below, which looks for the instrument in
    // use in guitarBank.
    getGuitarPlugin();
    if (!playBts.empty() && playBts.front() != nullptr)
        playBts.front()->setActive(true);
    // Set before the search, markInUse and chooseGuitar, which all compare names with it.
    oldGuitar = Dao::UserGuitarDao::GetUserGuitar();
    // The screen opens on the instrument in use, so "Choose" without a drag keeps it.
    for (size_t i = 0; i < guitarBank.size() && i < size_t(kGuitarPages); ++i)
        if (guitarBank[i].name == oldGuitar.name)
            openOn(int(i));
    // Pages and catalogue entries are paired by index. A page past the end of the catalogue leaves
    // nowGuitar unchanged.
    if (size_t(pageIndex) < guitarBank.size())
        nowGuitar = guitarBank[size_t(pageIndex)];
    markInUse();
    if (!Dao::UserPortraitDao::portrait)
        Dao::UserPortraitDao::GetPortraitFromFile();
    UserPortrait& profile = *Dao::UserPortraitDao::portrait;
    // The profile is written on the first visit only; later visits find the flag set and skip the
    // file.
    if (!profile.GuitarLibViewd) {
        profile.GuitarLibViewd = true;
        Dao::UserPortraitDao::WritePortraitFile(profile);
    }
    Util::ReviewStrategyManager::atGuitarLibStart();
}

// Puts the page's final look in place directly, with no fades or preview, for use before the user
// has touched anything.
void GtLibStyleContoller::openOn(int page) {
    pageIndex = std::clamp(page, 0, kGuitarPages - 1);
    const size_t k = size_t(pageIndex);
    for (size_t i = 0; i < gtBG.size(); ++i)
        if (gtBG[i] != nullptr)
            gtBG[i]->color.a = i == k ? 1.0f : 0.0f;
    if (gtName != nullptr)
        gtName->text = gtNames[k];
    if (libLight != nullptr)
        libLight->color = libLightColor[k].toColor();
    if (GtLibRect != nullptr) {
        // Leftover scroll movement is ended first, as it could carry the view away from the
        // position set next.
        GtLibRect->stopMovement();
        GtLibRect->setHorizontalNormalizedPosition(scrollPage[k]);
    }
}

void GtLibStyleContoller::markInUse() {
    // The label is looked up until found, then kept, so decorateFade can hide it through the same
    // pointer.
    if (inUse == nullptr)
        inUse = componentOf<engine::Text>("GtInUse");
    if (inUse == nullptr)
        return;
    const bool here = size_t(pageIndex) < guitarBank.size() &&
                      guitarBank[size_t(pageIndex)].name == oldGuitar.name;
    inUse->element().setActive(here);
}

void GtLibStyleContoller::update(float dt) {
    (void)dt;
    setGtPicStyle();
}

void GtLibStyleContoller::setGtPicStyle() {
    if (GtLibRect == nullptr)
        return;
    const float p = GtLibRect->horizontalNormalizedPosition();
    for (int i = 0; i < kGuitarPages; ++i) {
        const float d = std::fabs(p - scrollPage[size_t(i)]);
        engine::Element* rect = gtInLibRec[size_t(i)];
        engine::Image* image = gtInLibImage[size_t(i)];
        if (d > kNearDistance) {
            if (rect != nullptr)
                rect->rect().localScale = scaleOutOfEdge;
            if (image != nullptr)
                image->color = colorOutOfEdge;
            continue;
        }
        // Linear falloff with distance: at d = 0 scale and alpha are both 1, at 0.2 they are 0.91
        // and 0.64, and at the 0.3333 limit about 0.85 and 0.4. Only the alpha of colorInChange is
        // touched, so its tint stays.
        const float s = 1 - 0.45f * d;
        scaleInChange = {s, s, s};
        colorInChange.a = 1 - 1.8f * d;
        if (rect != nullptr)
            rect->rect().localScale = scaleInChange;
        if (image != nullptr)
            image->color = colorInChange;
    }
}

// Fades the background of the current pageIndex, so it must run before the index moves on. The
// light is only dimmed to 0.6, while the other decorations go to 0.
void GtLibStyleContoller::decorateFade() {
    if (inUse != nullptr)
        inUse->element().setActive(false);
    if (engine::Image* bg = gtBG[size_t(pageIndex)])
        fadeTo(*bg, 0, kFadeOutSeconds);
    if (gtName != nullptr)
        fadeTo(*gtName, 0, kFadeOutSeconds);
    if (libLight != nullptr)
        fadeTo(*libLight, 0.6f, kFadeOutSeconds);
    for (engine::Image* line : decLine)
        if (line != nullptr)
            fadeTo(*line, 0, kFadeOutSeconds);
}

void GtLibStyleContoller::setScrollRect() {
    if (GtLibRect == nullptr)
        return;
    const float p = GtLibRect->horizontalNormalizedPosition();
    // The search starts from the showing page's own distance, and another page must beat it by
    // more than kTie. With 0.05 for the showing page, 0.04 takes over but 0.04995 does not.
    float a = std::fabs(p - scrollPage[size_t(pageIndex)]);
    for (int i = 0; i < kGuitarPages; ++i) {
        const float d = std::fabs(p - scrollPage[size_t(i)]);
        if (d < a - kTie) {
            pageIndex = i;
            a = d;
        }
    }
    engine::tweenScrollPosX(*GtLibRect, scrollPage[size_t(pageIndex)], kSnapSeconds)
        .setEase(engine::Ease::Linear);
}

// Expects pageIndex to be the new page already, since the background, name, light colour and
// in-use label are all chosen by it.
void GtLibStyleContoller::decorateShow() {
    const size_t i = size_t(pageIndex);
    if (gtBG[i] != nullptr)
        fadeTo(*gtBG[i], 1, kFadeInSeconds);
    if (gtName != nullptr) {
        gtName->text = gtNames[i];
        fadeTo(*gtName, 1, kFadeInSeconds);
    }
    if (libLight != nullptr) {
        engine::killTweens(libLight);
        // Replaces the whole colour, alpha included, so the fade to 1 starts from the table's
        // alpha and not from where the dimming stopped.
        libLight->color = libLightColor[i].toColor();
        fadeTo(*libLight, 1, kFadeInSeconds);
    }
    for (engine::Image* line : decLine)
        if (line != nullptr)
            fadeTo(*line, 1, kFadeInSeconds);
    markInUse();
}

void GtLibStyleContoller::previewPlay() {
    if (gtLibAS == nullptr)
        return;
    gtLibAS->setClip(soundInGtlib[size_t(pageIndex)]);
    gtLibAS->play();
}

void GtLibStyleContoller::goToPage(int index) {
    index = std::clamp(index, 0, kGuitarPages - 1);
    // The index is clamped before this test, so a step past the last page equals pageIndex and
    // returns without replaying the preview.
    if (GtLibRect == nullptr || index == pageIndex)
        return;
    engine::killTweens(GtLibRect);
    // The order around the index change matters: decorateFade needs the old page, decorateShow the
    // new one. Name, light and lines are shared by both calls, and the later fade replaces the
    // earlier, so in effect just the old background fades out.
    decorateFade();
    pageIndex = index;
    engine::tweenScrollPosX(*GtLibRect, scrollPage[size_t(pageIndex)], kSnapSeconds)
        .setEase(engine::Ease::Linear);
    decorateShow();
    previewPlay();
    if (size_t(pageIndex) < guitarBank.size())
        nowGuitar = guitarBank[size_t(pageIndex)];
}

void GtLibStyleContoller::onDragEnd() {
    // Runs first because it settles pageIndex, which the decorations, the preview and nowGuitar
    // below depend on.
    setScrollRect();
    decorateShow();
    previewPlay();
    if (size_t(pageIndex) < guitarBank.size())
        nowGuitar = guitarBank[size_t(pageIndex)];
}

void GtLibStyleContoller::getGuitarPlugin() {
    const std::optional<Guitars> catalogue = Dao::ReadCatalogueFile<Guitars>("Guitars.json");
    // A catalogue that yields no value becomes an empty list, which the size checks elsewhere
    // treat as no instrument for any page.
    guitarBank = catalogue ? catalogue->guitarList : std::vector<Guitar>{};
}

void GtLibStyleContoller::chooseGuitar() {
    // A page the catalogue lacks has no instrument: storing its empty record would leave the
    // Guitar screen without clips, so only the screen change remains.
    if (!nowGuitar.name.empty() && nowGuitar.name != oldGuitar.name) {
        // The bank is keyed by tone number alone, so without this makeVoice would go on returning
        // the previous instrument's voices for the same tones.
        Logic::ResourceManager::ClearAll();
        Dao::UserGuitarDao::SetUserGuitar(nowGuitar);
    }
    Util::SceneController::Instance()->loadRightNow("Guitar");
}

void GtLibStyleContoller::addBtListener() {
    if (playBts.empty() || playBts.front() == nullptr)
        return;
    if (auto* bt = playBts.front()->getComponent<engine::Button>())
        bt->addListener([this] { chooseGuitar(); });
}

void GtLibStyleContoller::showToast(const std::string& text, int duration) {
    startRoutine(toast(text, duration));
}

// The text is taken by value because the routine goes on after showToast has returned, when the
// caller's string may be gone. A duration of 2 shows the toast for about 3 s, counting the
// half-second fades at both ends.
engine::Routine GtLibStyleContoller::toast(std::string text, int duration) {
    engine::Text* t = txt;
    if (t == nullptr)
        co_return;
    // The fades overwrite the label's alpha, so its colour is saved here and put back once the
    // label is hidden.
    const engine::Color remembered = t->color;
    t->text = std::move(text);
    t->element().setActive(true);
    co_await fadeInAndOut(t, true, 0.5f);
    float shown = 0;
    while (shown < float(duration)) {
        shown += frameTime();
        co_await engine::nextFrame();
    }
    co_await fadeInAndOut(t, false, 0.5f);
    t->element().setActive(false);
    t->color = remembered;
}

engine::Routine GtLibStyleContoller::fadeInAndOut(engine::Text* targetText, bool fadeIn,
                                                  float duration) {
    const float a = fadeIn ? 0.0f : 1.0f;
    const float b = fadeIn ? 1.0f : 0.0f;
    const engine::Color base = targetText->color;
    float counter = 0;
    while (counter < duration) {
        counter += frameTime();
        // Clamping makes the last step land exactly on the target alpha. With a duration of 0.5
        // and frames of 0.2 s, k runs 0.4, 0.8, 1.
        const float k = duration > 0 ? engine::clamp(counter / duration, 0, 1) : 1.0f;
        targetText->color = base.withAlpha(a + (b - a) * k);
        co_await engine::nextFrame();
    }
}

}  // namespace Controller
