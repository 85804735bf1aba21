#pragma once
// The root list and the chord-name ("mode") list of the chord library.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Math.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace Controller {

/// Reads the roots and their chord names once and shows them as two lists of toggles.
class ChordFilter : public engine::Component {
  public:
    /// Mode items made once per screen: the most names a root may show.
    static constexpr int kModItemCount = 38;
    /// Height of one mode item plus the gap to the next, canvas units.
    static constexpr float kModStep = 50;
    /// Gap between two mode items, canvas units.
    static constexpr float kModGap = 4;
    /// The filter of the loaded screen, or a new element "CrdFilter" holding one.
    static ChordFilter* Instance();

    std::vector<std::string> rootFromData;                  ///< Roots, in table order.
    std::vector<std::vector<std::string>> listModFromData;  ///< Names of each root, in order.
    std::string rootFilPreb;                                ///< Root item template path.
    std::string modFilPreb;                                 ///< Mode item template path.
    engine::Element* rootParent = nullptr;    ///< "RootGrid": parent and group of root items.
    engine::Element* modParent = nullptr;     ///< "ModGrid": parent and group of mode items.
    std::vector<engine::Element*> rootItems;  ///< The root items, in root order.
    std::vector<engine::Element*> modItems;   ///< The 38 mode items (made on first use).
    std::string chosenRoot;                   ///< The chosen root.
    std::string chosenMod;                    ///< The chosen chord name.

    /// Reads the roots and, for each, its chord names.
    void getCrdFilterData();
    /// Builds the root list and chooses the first root.
    void generateRootFilter();
    /// Shows the names of one root (the first 38), chooses the first and rebuilds the grid.
    void generateModFilter(const std::vector<std::string>& modFromData);
};

/// Text colours of the list items.
struct FilterItemColors {
    static inline const engine::Color chosen{1, 1, 1, 1};              ///< Chosen item's text.
    static inline const engine::Color normal{0.75f, 0.75f, 0.75f, 1};  ///< Other items' text.
};

/// One root of the root list.
class RootItem : public engine::Component {
  public:
    int rootIndex = 0;  ///< Index of the root in `ChordFilter::rootFromData`.
    /// Toggle handler: on = choose this root and show its names; sets the text colour.
    void rootBehavior(bool isRootChosen);
    /// Binds `rootBehavior` to the item's toggle.
    void start() override;
};

/// One chord name of the mode list.
class ModItem : public engine::Component {
  public:
    /// Toggle handler: on = choose this name and rebuild the grid; sets the text colour.
    void modBehavior(bool isModChosen);
    /// Binds `modBehavior` to the item's toggle.
    void start() override;
    /// A tap also names this item's text as the chosen one.
    void onPointerClick(engine::PointerEvent& e) override;
    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return engine::kPointerClick; }
};

/// The text shown by a list item (its child "Text"), or null.
engine::Text* itemText(engine::Element& item);

}  // namespace Controller
