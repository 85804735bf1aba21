/*
 * Keeps the chord bar's colours, the strings' tuning and the finger guide in line with the chosen
 * chord. fillBar() fills the pool with items whose clicks come back to ChordClickHandler(), which
 * updates all three and stores the choice in hilightCrdId. While a progression plays,
 * MarkSounding() repaints the bar and the guide without touching that choice, and EndSounding()
 * restores the display from it. The pool's element and record lists are read in parallel, so equal
 * indexes must mean the same item.
 */
#include "guitar/ChordCollectionLogic.h"

#include <algorithm>

#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/CrdFingerGuide.h"
#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/LayoutGroup.h"
#include "platform/ScrollRect.h"
#include "platform/StaticState.h"
#include "platform/Text.h"

namespace Logic {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    ChordCollectionLogic::hilightCrdId = Util::DataBank::Instance().emptyStr;
    // The pointer refers to an element of a loaded screen, so it must not carry over into the next
    // run.
    ChordCollectionLogic::graphic = nullptr;
});

}  // namespace

namespace {
// Each entry gets a record of its own, even when two chords are equal, because the choice is
// compared by pointer. A rebuilt bar therefore holds new records, and none of them is the earlier
// choice.
std::vector<std::shared_ptr<Chord>> records(const std::vector<Chord>& chords) {
    std::vector<std::shared_ptr<Chord>> out;
    out.reserve(chords.size());
    for (const Chord& c : chords)
        out.push_back(std::make_shared<Chord>(c));
    return out;
}
}  // namespace

void ChordCollectionLogic::fillBar(const std::vector<std::shared_ptr<Chord>>& list,
                                   engine::Element& chordContainer) {
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    pool.Init();
    bool first = true;
    for (const auto& chord : list) {
        engine::Element& item = pool.AddChordItem(chord, ChordClickHandler, chordContainer);
        if (first) {
            HighlightChord(item);
            SetGuitarStringAudio(*chord);
            first = false;
        }
    }
    // The bar starts with nothing lit: this undoes the highlight the loop gave the first item, and
    // the empty chord then replaces that item's tuning. hilightCrdId is not changed here.
    DelightChord();
    SetGuitarStringAudio(*Util::DataBank::Instance().emptyStr);
    fitChordContainer(chordContainer, list.size());
}

void ChordCollectionLogic::fitChordContainer(engine::Element& chordContainer, size_t items) {
    engine::Element* viewport = chordContainer.parent();
    if (viewport == nullptr)
        return;
    float spacing = 0;
    engine::Padding padding;
    if (auto* layout = chordContainer.getComponent<engine::HorizontalLayoutGroup>()) {
        spacing = layout->spacing;
        padding = layout->padding;
    }
    const float n = float(items);
    // Gaps lie only between items: 3 items with spacing 20 and padding 10 on each side need 3 item
    // sizes + 60. The count is a float so that an empty bar gives -1, clamped to 0, where an
    // unsigned 0 - 1 would wrap around.
    const float needed = padding.left + padding.right +
                         n * ObjectPool::ChordCollectionPool::kItemSize +
                         std::max(0.0f, n - 1) * spacing;
    // Left edge on the viewport's, full height; as wide as the items need, at least the view,
    // so a short bar stays centred and a long one scrolls instead of running under the buttons.
    auto& r = chordContainer.rect();
    r.setAnchors({0, 0}, {0, 1});
    r.pivot = {0, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta.y = 0;
    r.setSizeX(std::max(viewport->rect().size().x, needed));
    if (auto* scroll = viewport->getComponent<engine::ScrollRect>()) {
        // Motion left from an earlier swipe is stopped first, so that it does not carry the bar
        // away from its start.
        scroll->stopMovement();
        scroll->setHorizontalNormalizedPosition(0);
    }
}

void ChordCollectionLogic::InitChordCollection(engine::Element& chordContainer) {
    std::vector<Chord> list = Dao::UserChordDao::GetChordsFromFile();
    // Must come before fillBar(), which dereferences the empty chord to tune the strings.
    Util::DataBank::Instance().initEmptyStr();
    if (list.empty())
        list = Dao::ChordDao::GetHotChords();
    fillBar(records(list), chordContainer);
    // graphic is static and may still point into the previous screen, so it is looked up again
    // before shutCrdGraphic() uses it.
    getGraphic();
    shutCrdGraphic();
}

void ChordCollectionLogic::InitProgressionCrdCollection(const std::vector<Chord>& pgsCrds,
                                                        engine::Element& chordContainer) {
    fillBar(records(pgsCrds), chordContainer);
}

void ChordCollectionLogic::ChordClickHandler(engine::Element& clicked,
                                             const std::shared_ptr<Chord>& chord) {
    // The same record means a second click on the chosen item, which clears the choice. Another
    // item holding an equal chord has a different record and is chosen normally.
    if (chord == hilightCrdId) {
        DelightChord();
        SetGuitarStringAudio(*Util::DataBank::Instance().emptyStr);
        shutCrdGraphic();
        // No choice is stored as the empty chord, not as null, because EndSounding() dereferences
        // hilightCrdId.
        hilightCrdId = Util::DataBank::Instance().emptyStr;
        return;
    }
    HighlightChord(clicked);
    SetGuitarStringAudio(*chord);
    setCrdGraphic(*chord);
    hilightCrdId = chord;
}

// Tints the item's picture and the label in its child "Text"; whichever of the two is absent is
// skipped.
void ChordCollectionLogic::paint(engine::Element& item, engine::Color color) {
    if (auto* image = item.getComponent<engine::Image>())
        image->color = color;
    if (engine::Element* label = item.find("Text"))
        if (auto* text = label->getComponent<engine::Text>())
            text->color = color;
}

void ChordCollectionLogic::HighlightChord(engine::Element& highlightObject) {
    DelightChord();
    paint(highlightObject, kHighlight);
}

void ChordCollectionLogic::DelightChord() {
    for (engine::Element* item : ObjectPool::ChordCollectionPool::Instance().chordCollections)
        paint(*item, kNormal);
}

// Also used with the empty chord to put the strings back to their unchosen state. If the chord
// lists fewer than six tones, the remaining strings keep their state: four tones set strings 6 to
// 3 and leave 2 and 1 alone.
void ChordCollectionLogic::SetGuitarStringAudio(const Chord& chord) {
    auto& pool = ObjectPool::GuitarStringPool::Instance();
    const std::vector<int> tones = chord.GetRealNoteList();
    for (int i = 0; i < 6 && i < int(tones.size()); ++i) {
        // Tones are listed from string 6 down to string 1: index 0 is string 6 and index 5 is
        // string 1. A list starting -1, 3 closes string 6 and gives string 5 the tone 3.
        const int s = 6 - i;
        engine::Element* str = pool.GetGuitarStringItemByName(s);
        auto* controller =
            str == nullptr ? nullptr : str->getComponent<Controller::GuitarStringController>();
        const bool muted = tones[size_t(i)] == -1;
        if (controller != nullptr) {
            controller->isClosed = muted;
            if (controller->closedImg != nullptr)
                controller->closedImg->setActive(muted);
        }
        // A muted string keeps its previous note; only isClosed and the closed picture change.
        if (!muted)
            pool.SetGuitarStringNote(s, tones[size_t(i)]);
    }
}

void ChordCollectionLogic::getGraphic() {
    graphic = engine::Engine::current().screens().find("CrdGraphic");
}

// Looks the panel up only when none is cached, and does nothing on a screen without one.
void ChordCollectionLogic::setCrdGraphic(const Chord& chord) {
    if (graphic == nullptr)
        getGraphic();
    if (graphic == nullptr)
        return;
    graphic->setActive(true);
    if (auto* guide = graphic->getComponent<Controller::CrdFingerGuide>())
        guide->setCrdGraphic(chord);
}

void ChordCollectionLogic::shutCrdGraphic() {
    if (graphic != nullptr)
        graphic->setActive(false);
}

engine::Element* ChordCollectionLogic::itemFor(size_t index, const Chord& chord) {
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    const auto& chords = pool.chordItemCollections;
    const auto& items = pool.chordCollections;
    const size_t n = std::min(chords.size(), items.size());
    // The position is tried first because a progression may repeat a chord: in C, G, C, index 2
    // must light the third item and not the first. Records are matched by Id here, as the caller's
    // chord is a separate object from the bar's record.
    if (index < n && chords[index] && chords[index]->Id == chord.Id)
        return items[index];
    for (size_t i = 0; i < n; ++i)
        if (chords[i] && chords[i]->Id == chord.Id)
            return items[i];
    return nullptr;
}

void ChordCollectionLogic::showNextCaption(const Chord* next) {
    engine::Element* caption = engine::Engine::current().screens().find("NextChord");
    if (caption == nullptr)
        return;
    caption->setActive(next != nullptr);
    if (next != nullptr)
        if (auto* text = caption->getComponent<engine::Text>())
            text->text = "Next: " + next->Full;
}

// Earlier marks are wiped first, so at most two items are coloured afterwards. The strings are not
// tuned here.
void ChordCollectionLogic::MarkSounding(size_t index, const Chord& now, const Chord* next,
                                        size_t nextIndex) {
    DelightChord();
    engine::Element* lit = itemFor(index, now);
    // If both chords resolve to one item, as when a chord repeats and the bar holds it once, that
    // item gets only the highlight colour.
    if (next != nullptr)
        if (engine::Element* coming = itemFor(nextIndex, *next); coming != nullptr && coming != lit)
            paint(*coming, kNext);
    if (lit != nullptr)
        paint(*lit, kHighlight);
    setCrdGraphic(now);
    showNextCaption(next);
}

void ChordCollectionLogic::EndSounding(bool guideAllowed) {
    showNextCaption(nullptr);
    DelightChord();
    const std::shared_ptr<Chord> chosen = hilightCrdId;
    SetGuitarStringAudio(*chosen);
    const bool none = chosen == nullptr || chosen == Util::DataBank::Instance().emptyStr;
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    const size_t n = std::min(pool.chordCollections.size(), pool.chordItemCollections.size());
    // Compares pointers, unlike itemFor(), so of two equal chords only the one that was clicked is
    // lit again. If the bar was rebuilt since the choice, no record matches and nothing is lit,
    // though the strings still take the chosen chord.
    for (size_t i = 0; i < n && !none; ++i)
        if (pool.chordItemCollections[i] == chosen)
            paint(*pool.chordCollections[i], kHighlight);
    // The guide may still show the last chord played, so it is either hidden or redrawn for the
    // chosen one.
    if (none || !guideAllowed)
        shutCrdGraphic();
    else
        setCrdGraphic(*chosen);
}

}  // namespace Logic
