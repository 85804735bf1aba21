#pragma once
// The chosen-pattern group: five slots, each with its own looping pattern player.

#include <array>
#include <memory>
#include <string>

#include "foundation/Records.h"
#include "guitar/PlayPatternLogic.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace Controller {

/// One slot: a strum or finger icon, a delete button and a player; a toggle of the group.
class PatInGroup : public engine::Component {
  public:
    engine::Element* strumImg = nullptr;        ///< Strum icon; set with the template.
    engine::Element* fingerImg = nullptr;       ///< Finger icon; set with the template.
    engine::Element* nowImg = nullptr;          ///< Whichever icon is shown.
    engine::Element* deletBt = nullptr;         ///< Delete button (carries PatInGroupDeBt).
    engine::Text* nameText = nullptr;           ///< Short label with the pattern's name, or null.
    std::shared_ptr<Pattern> pattern;           ///< The slot's pattern; null while empty.
    Logic::PlayPatternLogic* player = nullptr;  ///< The slot's own player.

    /// Shows the strum icon and makes it the current one.
    void strumIconGo();
    /// Shows the finger icon and makes it the current one.
    void fingerIconGo();
    /// Bound to the slot's toggle: on loops the pattern (icon blue), off stops it (white).
    void patternToggleBehavior(bool toggleOn);
    /// Shows or hides the delete button.
    void deletBtGo(bool shown);
    /// The slot's toggle (on the same element), or null.
    engine::Toggle* toggle() const;
    /// A slot that goes out of sight (its panel hidden) switches off: hiding has ended its
    /// playback, and it must not look on while silent.
    void onDisable() override;
};

/// The delete button of a slot: removes the slot's pattern through its list cell.
class PatInGroupDeBt : public engine::Component {
  public:
    engine::Element* parent = nullptr;  ///< The slot element; set with the template.

    /// The tap: the cell of the slot's pattern removes it; its add button hides if unselected.
    void tap();
    /// Taps arrive as clicks.
    bool takesPointer() const override { return true; }
    /// Only clicks matter.
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    /// A click on the button.
    void onPointerClick(engine::PointerEvent& e) override;
};

}  // namespace Controller

namespace Logic {

/// One per screen, on the element "ChosenPatItem": builds and orders the five slots.
class ChosenPatCollection : public engine::Component {
  public:
    /// Name of the element that carries it.
    static constexpr const char* kElementName = "ChosenPatItem";
    /// Number of slots.
    static constexpr int kSlots = 5;

    /// The one of the loaded screen, else a new element "ChosenPatItem" on it.
    static ChosenPatCollection& Instance();

    engine::Element* patGroup = nullptr;        ///< "Pattern_Group": parent and toggle group.
    std::string patInGroupPreb = "PatInGroup";  ///< Template path of one slot.
    std::array<engine::Element*, kSlots> patsInGroup{};  ///< The slots in chosen order.

    /// Makes the five hidden slots, then fills one per chosen pattern, in order.
    void generateChosenPats();
    /// Shows the first hidden slot with `pattern` and its icon ("strum" or "finger").
    void addPat(const std::string& imgStyle, const std::shared_ptr<Pattern>& pattern);
    /// Empties slot `index` (0..4): it stops, hides and moves to the end of the row.
    void deletPad(int index);
};

}  // namespace Logic
