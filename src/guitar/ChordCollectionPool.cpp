/*
 * Builds the chord bar's clickable items and records them in two lists, one of elements and one of
 * chord records. AddChordItem() takes the bare item from NewChordItem(), moves it under its
 * container, labels it and appends to both lists. A click runs from the button's listener through
 * ChordItemTrigger::fire() to the handler. When an item is destroyed, its trigger takes the
 * element out of the pool again.
 */
#include "guitar/ChordCollectionPool.h"

#include <algorithm>
#include <string>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/StaticState.h"
#include "platform/Text.h"

namespace ObjectPool {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    auto& bar = ChordCollectionPool::Instance();
    // Drops the pointers without destroying the elements, unlike Init().
    bar.chordCollections.clear();
    bar.chordItemCollections.clear();
});

}  // namespace

ChordCollectionPool* ChordCollectionPool::chordCollectionPool = nullptr;

void ChordItemTrigger::fire() {
    // An item may have no handler: calling an empty std::function would throw, so the click does
    // nothing.
    if (handler)
        handler(element(), chord);
}

void ChordItemTrigger::onDestroy() {
    ChordCollectionPool::Instance().forget(&element());
}

ChordCollectionPool& ChordCollectionPool::Instance() {
    if (chordCollectionPool == nullptr)
        chordCollectionPool = new ChordCollectionPool();  // kept for the whole run
    return *chordCollectionPool;
}

void ChordCollectionPool::Init() {
    for (engine::Element* e : chordCollections)
        e->destroy();
    chordCollections.clear();
    chordItemCollections.clear();
}

engine::Element& ChordCollectionPool::NewChordItem() {
    auto& engine = engine::Engine::current();
    // The screen root is a temporary parent; AddChordItem() moves the item to its container.
    engine::Element& item = engine.screens().currentRoot().createChild("");
    item.rect().setSize({kItemSize, kItemSize});
    auto& image = item.addComponent<engine::Image>();
    image.picture = engine.resources().picture("Images/Chord_default_PNG24");
    item.addComponent<engine::Button>();
    // Whatever the name, the label never draws over its neighbours.
    item.addComponent<engine::RectMask>();
    engine::Element& label = item.createChild("Text");
    label.rect().stretch();
    // Stretched over the 100-unit item, the label is 100 - 12 = 88 units wide and high.
    label.rect().sizeDelta = {-12, -12};  // a margin inside the item's frame
    auto& text = label.addComponent<engine::Text>();
    text.fontSize = kItemFontSize;
    text.minFontSize = kItemMinFontSize;
    text.alignment = engine::TextAlign::Center;
    text.wrap = false;
    return item;
}

engine::Element& ChordCollectionPool::AddChordItem(const std::shared_ptr<Chord>& chord,
                                                   ChordItemPushHandler handler,
                                                   engine::Element& transform) {
    engine::Element& item = NewChordItem();
    item.setParent(transform);
    item.rect().localScale = {1, 1, 1};
    item.setName("ChordItem_" + std::to_string(chord->Id));
    if (engine::Element* label = item.find("Text"))
        if (auto* text = label->getComponent<engine::Text>())
            text->text = chord->Full;
    auto& trigger = item.addComponent<ChordItemTrigger>();
    trigger.chord = chord;
    trigger.handler = std::move(handler);
    // The listener refers to the trigger component itself, so the trigger must stay on the item as
    // long as the button can fire.
    item.getComponent<engine::Button>()->addListener([&trigger] { trigger.fire(); });
    chordCollections.push_back(&item);
    chordItemCollections.push_back(chord);
    return item;
}

// Leaves chordItemCollections as it is, so after a single item goes the two lists no longer match
// index by index. An unknown element changes nothing.
void ChordCollectionPool::forget(const engine::Element* e) {
    std::erase(chordCollections, e);
}

}  // namespace ObjectPool
