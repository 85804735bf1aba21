#pragma once
// The song game on the "Guitar" screen: the song panel, the playing field with its notes and
// quit button, and the results dialog.

#include "platform/Element.h"
#include "platform/Resources.h"

namespace screens {

/// Canvas x of the hit line, where a note's centre is when it is due, canvas units.
inline constexpr float kSongHitLineX = 411;

/// Builds the song game's elements under the "Guitar" screen's `root` (after the strings and
/// the jam controls exist) and wires them to the strings and the song button.
void buildSongGame(engine::Element& root);
/// Registers the song game's templates (rows, notes, rings, stars) once per resources.
void registerSongGameTemplates(engine::Resources& resources);

/// The song panel, hidden; returns its element ("SongPanel").
engine::Element& buildSongPanel(engine::Element& root);
/// The playing field ("NoteField", carrying the game's controllers) and its quit button.
engine::Element& buildGameField(engine::Element& root);
/// The results dialog ("ResultDialog"), hidden.
engine::Element& buildResultsDialog(engine::Element& root);

}  // namespace screens
