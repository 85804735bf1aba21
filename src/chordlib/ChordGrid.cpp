/*
 * Turns a root and a chord name into a set of visible diagrams. A request queries the chords, puts
 * inversions last, adjusts the pool of frames to their number, and then draws chord i into frame
 * i. Frames are hidden rather than destroyed when fewer are needed, so an index keeps its frame.
 */
#include "chordlib/ChordGrid.h"

#include <algorithm>

#include "chordlib/ChordGraphic.h"
#include "foundation/ChordDao.h"
#include "platform/Engine.h"
#include "platform/Toggle.h"

namespace Controller {

ChordGrid* ChordGrid::Instance() {
    auto& screens = engine::Engine::current().screens();
    if (auto* found = screens.findComponent<ChordGrid>())
        return found;
    return &screens.currentRoot().createChild("GridController").addComponent<ChordGrid>();
}

void ChordGrid::generatChordsByRoot(const std::string& chosenRoot, const std::string& chosenMod) {
    chordsInGrid = Dao::ChordDao::GetChordsByRootAndMode(chosenRoot, chosenMod);
    // Root-position shapes first, the inversions after them, each in table order.
    std::stable_partition(chordsInGrid.begin(), chordsInGrid.end(),
                          [](const Chord& c) { return ChordGraphic::labelFor(c) == c.Full; });
    // With an unchanged count the same frames are already showing, so redrawing them is enough.
    // This must come before the drawing loop, which fills only frames that exist.
    if (int(chordsInGrid.size()) != activeGraphCount || activeGraphCount == 0)
        setGraphPool();
    for (size_t i = 0; i < chordsInGrid.size() && i < graphicInGrid.size(); ++i)
        if (ChordGraphic* g = graphicAt(i))
            g->setCrdGraphic(chordsInGrid[i]);
}

// With 8 frames and 3 chords, frames 0 to 2 stay on and 3 to 7 go off; 10 chords then turn all 8
// on and make numbers 8 and 9. Without `contentGrid` none are made.
void ChordGrid::setGraphPool() {
    const size_t n = chordsInGrid.size();
    const size_t p = graphicInGrid.size();
    if (n < p) {
        for (size_t i = 0; i < p; ++i)
            graphicInGrid[i]->setActive(i < n);
    } else {
        for (engine::Element* frame : graphicInGrid)
            frame->setActive(true);
        if (contentGrid != nullptr) {
            auto& resources = engine::Engine::current().resources();
            auto* group = contentGrid->getComponent<engine::ToggleGroup>();
            for (size_t i = p; i < n; ++i) {
                engine::Element& frame = resources.instantiate(graphicPreb, *contentGrid);
                frame.rect().anchoredPosition = {0, 0};
                frame.rect().rotation = 0;
                frame.setName("CrdOutline_" + std::to_string(i));
                if (ChordGraphic* g = frame.getComponentInChildren<ChordGraphic>(true))
                    if (g->addChordButton != nullptr)
                        g->addChordButton->setName("AddButton_" + std::to_string(i));
                // Joining the grid's group makes the diagrams exclude one another when one is
                // turned on.
                if (auto* toggle = frame.getComponentInChildren<engine::Toggle>(true))
                    toggle->setGroup(group);
                graphicInGrid.push_back(&frame);
            }
        }
    }
    activeGraphCount = int(n);
}

ChordGraphic* ChordGrid::graphicAt(size_t index) const {
    if (index >= graphicInGrid.size())
        return nullptr;
    return graphicInGrid[index]->getComponentInChildren<ChordGraphic>(true);
}

}  // namespace Controller
