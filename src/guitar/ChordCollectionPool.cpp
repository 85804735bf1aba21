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
    bar.chordCollections.clear();
    bar.chordItemCollections.clear();
});

}  // namespace

ChordCollectionPool* ChordCollectionPool::chordCollectionPool = nullptr;

void ChordItemTrigger::fire() {
    if (handler)
        handler(element(), chord);
}

void ChordItemTrigger::onDestroy() {
    ChordCollectionPool::Instance().forget(&element());
}

namespace {
// Average advance of a glyph of the UI face, as a fraction of the font size.
constexpr float kGlyphWidth = 0.56f;
// Part of the item's width a label may take.
constexpr float kLabelWidth = 0.85f;

// Number of UTF-8 characters in `s` (continuation bytes are not counted).
int characters(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

std::string ChordCollectionPool::LabelFor(const std::string& full) {
    if (characters(full) <= kItemMaxChars)
        return full;
    // Cut before the character that would exceed the room left for the ellipsis.
    std::string out;
    int n = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(full[i]);
        if ((c & 0xC0) != 0x80 && ++n > kItemMaxChars - 1)
            break;
        out += full[i];
    }
    return out + "\u2026";
}

int ChordCollectionPool::FontSizeFor(const std::string& label) {
    const int n = std::max(1, characters(label));
    const int fits = static_cast<int>(kItemSize * kLabelWidth / (kGlyphWidth * float(n)));
    return std::clamp(fits, kItemMinFontSize, kItemFontSize);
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
    engine::Element& item = engine.screens().currentRoot().createChild("");
    item.rect().setSize({kItemSize, kItemSize});
    auto& image = item.addComponent<engine::Image>();
    image.picture = engine.resources().picture("Images/Chord_default_PNG24");
    item.addComponent<engine::Button>();
    // Whatever the name, the label never draws over its neighbours.
    item.addComponent<engine::RectMask>();
    engine::Element& label = item.createChild("Text");
    label.rect().stretch();
    auto& text = label.addComponent<engine::Text>();
    text.fontSize = kItemFontSize;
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
        if (auto* text = label->getComponent<engine::Text>()) {
            text->text = LabelFor(chord->Full);
            text->fontSize = FontSizeFor(text->text);
        }
    auto& trigger = item.addComponent<ChordItemTrigger>();
    trigger.chord = chord;
    trigger.handler = std::move(handler);
    item.getComponent<engine::Button>()->addListener([&trigger] { trigger.fire(); });
    chordCollections.push_back(&item);
    chordItemCollections.push_back(chord);
    return item;
}

void ChordCollectionPool::forget(const engine::Element* e) {
    std::erase(chordCollections, e);
}

}  // namespace ObjectPool
