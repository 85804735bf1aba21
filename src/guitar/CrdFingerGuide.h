#pragma once
// The finger guide panel "CrdGraphic": fret numbers and one label per finger of a chord.

#include <array>
#include <functional>

#include "foundation/Chord.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Text.h"

namespace Controller {

/// Shows the label of each finger 1..4 that presses a string in `fingers` (index 0 = string 6)
/// and hides the others; `place` sizes and places each shown label (a span of more than one
/// string is a barre). Used by every chord diagram.
void showFingerLabels(const std::array<engine::Element*, 4>& labels,
                      const std::array<int, 6>& fingers,
                      const std::function<void(engine::Element&, const FingerSpan&)>& place);

/// Draws the fingering of a chord. Label positions are in the panel's own units: the labels
/// are anchored at the panel's pivot and have their pivot at their top centre.
class CrdFingerGuide : public engine::Component {
  public:
    static constexpr float kRowStep = 96;           ///< Distance between string rows.
    static constexpr float kRowOffset = -15;        ///< y of string index 0's label top.
    static constexpr float kFirstColumn = -75;      ///< x of the first fret column.
    static constexpr float kDotColumnStep = 123;    ///< Column spacing for a single finger.
    static constexpr float kBarreColumnStep = 125;  ///< Column spacing for a barre.
    static constexpr float kLabelSize = 60;         ///< Width (and dot height) of a label.

    std::array<engine::Element*, 4> fingerLables{};  ///< Labels of fingers 1..4.
    std::array<engine::Text*, 5> fretLables{};       ///< Fret numbers; j shows lowestFret + j.
    Chord chodInGraph;                               ///< The chord shown.
    std::array<int, 6> frets{};                      ///< Parsed `Frets`, index 0 = string 6.
    std::array<int, 6> fingers{};                    ///< Parsed `Fingers`, index 0 = string 6.
    int lowestFret = 1;                              ///< Fret number of the first column.

    /// Draws `chord`: fret numbers from its lowest fret, one label per finger used.
    void setCrdGraphic(const Chord& chord);
    /// Lets the chord bar forget the panel when it goes away.
    void onDestroy() override;
};

}  // namespace Controller
