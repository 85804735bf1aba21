#pragma once
// The add panel of the chord library: the chord bar's chords, edited in place.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "foundation/flow/NavigationButtons.h"
#include "guitar/ChordCollectionPool.h"
#include "platform/Component.h"
#include "platform/Element.h"

namespace Controller {

/// Shows every chord of the chord bar's list (adds stop at six); its items are kept and reused.
class CrdAddpanelLogic : public engine::Component {
  public:
    /// Most chords the panel (and so the chord bar) holds.
    static constexpr size_t kCapacity = 6;
    /// Width of an item while the panel holds six or fewer, canvas units.
    static constexpr float kItemWidth = 160;
    /// The panel logic of the loaded screen, or a new element "CrdAddpanelLogic" holding one.
    static CrdAddpanelLogic* Instance();

    ObjectPool::ChordCollectionPool* crdCollectonInLib = nullptr;  ///< The chord bar's pool.
    engine::Element* crdAddPanel = nullptr;                        ///< The strip "CrdAddPanel".
    engine::Element* parent = nullptr;                             ///< Parent of the items.
    std::string itemTemplate = "CrdOnPanel";                       ///< Resource path of an item.
    std::vector<engine::Element*> crdsOnPanel;  ///< Items made so far, in panel order.

    /// Fills the panel from the pool's list, one item per chord, however many.
    void setCrdsByCollection();
    /// Shows `crd` in the first hidden item, or a new one while fewer than six exist.
    void addCrdOnPanel(const Chord& crd);
    /// Hides every item holding a chord with `crd`'s `Id`.
    void deletCrdOnPanel(const Chord& crd);
    /// The first hidden item, or null.
    engine::Element* checkDeactiveItem() const;
    /// True if a shown item holds a chord with `crd`'s `Id`.
    bool isCrdInPanel(const Chord& crd) const;
    /// The chords of the shown items, in panel order.
    std::vector<Chord> shownChords() const;
    /// How many items are shown.
    size_t shownCount() const;
    /// Makes the panel's chords the chord bar's list and writes the chord-bar file.
    void resetCrdCollection();

  private:
    void fill(engine::Element& item, const Chord& crd);
    void makeItem(const Chord& crd);
    void fitItems();
};

/// The delete button of a panel item: removes the item's chord.
class crdInDeletBt : public engine::Component {
  public:
    std::shared_ptr<Chord> crdInItem;  ///< The item's chord, or null once removed.
    /// A tap: removes the chord from the list and the panel, redraws the grid.
    void onTap();

    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    void onPointerClick(engine::PointerEvent& e) override;
};

/// The library's return button: saves the panel as the chord bar, then goes to "Guitar".
class GoGuitarFromCLib : public Util::NavigationButton {
  public:
    /// `resetCrdCollection()`, then loads "Guitar" at once.
    void act() override;
};

}  // namespace Controller
