#pragma once
// The "ChordLib" screen's controller and the sizing of its areas.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"

namespace Controller {

/// Starts the chord library: wires the filter, the grid and the add panel when it wakes, then
/// fills the lists and the grid before its first frame.
class CrdLibController : public engine::Component {
  public:
    std::string rootToggleItem = "RootToggleItem";  ///< Template of a root item.
    std::string modToggleItem = "ModToggleItem";    ///< Template of a mode item.

    /// First phase: hands the templates and elements to the filter, the grid and the panel,
    /// and fills the panel from the chord bar.
    void awake() override;
    /// Second phase: root list, first root's names and grid; notes the visit in the profile;
    /// makes the voices of every tone the table's chords use.
    void start() override;
    /// Tone numbers used by any chord of the table, ascending (muted strings give none); read
    /// once per opened table (Dao::ChordDao::TableGeneration).
    static std::vector<int> tableTones();
    /// Makes a voice for each of `tones` that the bank lacks, with the user's instrument.
    static void makeVoices(const std::vector<int>& tones);

  private:
    static inline std::vector<int> _tableTones;
    static inline unsigned _tableRead = 0;  // the table generation _tableTones was read from
};

/// Sizes the screen's areas when the screen starts. Widths and heights are size deltas, so an
/// area stretched over its parent ("MainArea") contributes its margins.
class StyleController : public engine::Component {
  public:
    /// Height of a grid cell, canvas units.
    static constexpr float kCellHeight = 240;
    /// Height of the add panel, canvas units.
    static constexpr float kPanelHeight = 135;
    /// Lays the areas out (also usable again after a resize).
    void layout();
    /// Lays the areas out when the screen starts.
    void awake() override;
};

}  // namespace Controller
