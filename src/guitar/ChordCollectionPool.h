#pragma once
// The chord bar's items and its shared chord list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "platform/Component.h"
#include "platform/Element.h"

namespace ObjectPool {

/// Callback of a chord item: the clicked item and its chord record.
using ChordItemPushHandler =
    std::function<void(engine::Element& clicked, const std::shared_ptr<Chord>& chord)>;

/// Click trigger of one chord item; leaves the pool when its item goes away.
class ChordItemTrigger : public engine::Component {
  public:
    std::shared_ptr<Chord> chord;  ///< The item's chord record.
    ChordItemPushHandler handler;  ///< Called on a click.
    /// Calls the handler with this item and its chord.
    void fire();
    /// Forgets the item in the pool.
    void onDestroy() override;
};

/// One per run; the item elements belong to one visit of the "Guitar" screen.
class ChordCollectionPool {
  public:
    /// The pool, created on first use.
    static ChordCollectionPool& Instance();

    /// Size of a chord item, canvas units.
    static constexpr float kItemSize = 100;
    /// Font size of an item's label.
    static constexpr int kItemFontSize = 32;
    /// Smallest font size a long label shrinks to before it ends in "…" (the engine fits it).
    static constexpr int kItemMinFontSize = 18;

    /// The chord items in the bar, in bar order.
    std::vector<engine::Element*> chordCollections;
    /// The bar's chords in bar order; shared with the chord library and progressions.
    std::vector<std::shared_ptr<Chord>> chordItemCollections;

    /// Destroys the remaining items and empties both lists.
    void Init();
    /// A new 100x100 chord item (picture, button, "Text" child) without name, label or trigger;
    /// it clips what it draws to its own rect.
    engine::Element& NewChordItem();
    /// Builds the item for `chord` under `transform`, appends it to the bar and returns it.
    engine::Element& AddChordItem(const std::shared_ptr<Chord>& chord, ChordItemPushHandler handler,
                                  engine::Element& transform);
    /// Drops `e` from `chordCollections` (its element is going away).
    void forget(const engine::Element* e);

  private:
    static ChordCollectionPool* chordCollectionPool;
};

}  // namespace ObjectPool
