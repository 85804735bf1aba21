#pragma once
// The "Solo" screen: a fretboard of 6 x 13 notes with a slide-in key and scale bank.

#include "platform/Element.h"
#include "platform/Resources.h"

namespace screens {

/// Builds the "Solo" screen under `root` (registered as the screen's builder).
void buildSoloScreen(engine::Element& root);
/// Registers the screen's templates "SoloNote", "ToneCell" and "ScaleCell".
void registerSoloTemplates(engine::Resources& resources);

}  // namespace screens
