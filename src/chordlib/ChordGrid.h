#pragma once
// The grid of chord diagrams: every fingering of the chosen root and chord name.

#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "platform/Component.h"
#include "platform/Element.h"

namespace Controller {

class ChordGraphic;

/// Shows one diagram per chord of a root and name, from a pool of frames that only grows.
class ChordGrid : public engine::Component {
  public:
    /// The grid of the loaded screen, or a new element "GridController" holding one.
    static ChordGrid* Instance();

    std::string graphicPreb = "CrdOutline";       ///< Template of a diagram frame.
    engine::Element* contentGrid = nullptr;       ///< "ChordGrid": parent and group of the frames.
    std::vector<Chord> chordsInGrid;              ///< The chords shown, in query order.
    std::vector<engine::Element*> graphicInGrid;  ///< The frames made so far.
    int activeGraphCount = 0;                     ///< Frames the last rebuild showed.

    /// Shows the chords of `chosenRoot` and `chosenMod`, every diagram turned off.
    void generatChordsByRoot(const std::string& chosenRoot, const std::string& chosenMod);
    /// Shows as many frames as there are chords, making more when needed.
    void setGraphPool();
    /// The diagram inside frame `index`, or null.
    ChordGraphic* graphicAt(size_t index) const;
};

}  // namespace Controller
