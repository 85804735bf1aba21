#pragma once
// One cell of a pattern list, its add button and the two list tabs.

#include <memory>

#include "foundation/Records.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace Controller {

/// A pattern's cell: name, preview play button, add button; a toggle of its list's group.
class PatternCell : public engine::Component {
  public:
    /// Resource path of the add button's picture.
    static constexpr const char* kAddPicture = "Images/ADD PAttern";

    std::shared_ptr<Pattern> patInCell;  ///< The cell's pattern (the list's record).
    bool isPatternAdded = false;         ///< The pattern is in the chosen-pattern group.
    engine::Element* PlayBt = nullptr;   ///< The play button (image with a button).
    engine::Element* Addbt = nullptr;    ///< The add button (image with PatCellAddbt).
    engine::Text* nameText = nullptr;    ///< The cell's label; set with the template.

    /// The play button's click: the preview player stops, takes this pattern, plays one bar.
    void playPattern();
    /// Shows the pattern's name in the label.
    void setName();
    /// Looks of the add button: red and turned 45 degrees (shown) when added, else white.
    void setAddbtStyle();
    /// Bound to the cell's toggle: white and add button shown when on, grey when off.
    void setCellStyle(bool isCellOn);
    /// Adds the pattern to the chosen ones, or removes it when it is there.
    void editChosenPats();
    /// The cell's toggle (on the same element), or null.
    engine::Toggle* toggle() const;
};

/// The add button of a cell: selects the cell, then adds or removes its pattern.
class PatCellAddbt : public engine::Component {
  public:
    engine::Element* parent = nullptr;  ///< The cell element; set with the template.
    PatternCell* parentCell = nullptr;  ///< That element's cell, taken on first use.

    /// The tap: the cell's toggle on, then its editChosenPats().
    void tap();
    /// Taps arrive as clicks.
    bool takesPointer() const override { return true; }
    /// Only clicks matter.
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    /// A click on the button.
    void onPointerClick(engine::PointerEvent& e) override;
};

/// A list tab ("StrumTitle" or "FingerTitle"): dark while on, and shows its list. The screen
/// binds it to the tab's toggle (the tabs may be hidden, and hidden components do not wake).
class PatCategory : public engine::Component {
  public:
    /// The tab's toggle changed.
    void onToggle(bool on);
};

}  // namespace Controller
