#pragma once
// The "ChordLib" screen: root and chord-name lists, the grid of chord diagrams, the add panel.

#include "platform/Element.h"
#include "platform/Resources.h"

namespace screens {

/// Registers the chord library's templates (list items, diagram frame, panel item) once.
void registerChordLibTemplates(engine::Resources& resources);
/// Builds the "ChordLib" screen into `root` (registers its templates if needed).
void buildChordLibScreen(engine::Element& root);

}  // namespace screens
