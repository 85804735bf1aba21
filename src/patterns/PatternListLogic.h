#pragma once
// The pattern panel's manager: the strum and finger lists and the preview player.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Records.h"
#include "guitar/PlayPatternLogic.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/ScrollRect.h"

namespace Controller {
class PatternCell;
class ProgressionLogic;
}  // namespace Controller

namespace Logic {

/// One for the whole run, on the kept-alive element "PatternListLogic" with the preview player.
class PatternListLogic : public engine::Component {
  public:
    /// Name of the element that carries the manager.
    static constexpr const char* kElementName = "PatternListLogic";
    /// Height of one pattern cell in a list, canvas units.
    static constexpr float kCellHeight = 82;
    /// Extra height of a list beyond its cells, canvas units.
    static constexpr float kListPadding = 16;

    /// The manager: the one in the loaded screens, else a new kept-alive element with it.
    static PatternListLogic& Instance();
    /// Steps 6-7 of the "Guitar" screen start: lists, preview player, progression link, and
    /// the chosen-pattern group (called by the screen's controller).
    static void guitarScreenStart();

    engine::Element* strumPatternList = nullptr;   ///< "Strumming Pattern List".
    engine::Element* fingerPatternList = nullptr;  ///< "Fingering Pattern List".
    engine::ScrollRect* scrollRect = nullptr;      ///< Scroll view of "Pattern_List".
    std::string patCellPreb = "Pattern";           ///< Template path of one pattern cell.
    std::vector<engine::Element*> strumCells;      ///< Cells of the strum list, file order.
    std::vector<engine::Element*> fingerCells;     ///< Cells of the finger list, file order.
    PlayPatternLogic* patternPlayer = nullptr;     ///< The preview player.
    Controller::ProgressionLogic* linkToProgression = nullptr;  ///< On "ProgressionArea".
    /// The records of the last read of "Patterns.json", file order; cells and slots share them.
    std::vector<std::shared_ptr<Pattern>> patterns;

    /// Reads the patterns and the user's chosen ones, and builds both lists of cells.
    void generatePatternList();
    /// Shows the strum list and makes it the scroll view's content.
    void activStrumList();
    /// Shows the finger list and makes it the scroll view's content.
    void activFingerList();
    /// The cell whose pattern is this very record (strum cells first), or null.
    Controller::PatternCell* getCellByPat(const std::shared_ptr<Pattern>& pat) const;

  private:
    void showList(engine::Element* shown, engine::Element* hidden);
};

}  // namespace Logic
