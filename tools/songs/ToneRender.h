#pragma once
// Renders what a perfectly played song sounds like, from its tracks and the clip bank, to a
// WAV file for listening and note detection.

#include <filesystem>
#include <string>

#include "songgame/SongCheck.h"

namespace songtool {

/// Mixes the tones of every note at its start sample and the bass at its samples, each tone
/// through one voice that restarts (as the game's tone bank plays them), from the clips
/// assets/Audios/<instrument>/<tone>; writes 16-bit mono at sampleRate. False and *why when
/// a clip is missing or the file cannot be written.
bool renderSong(const Logic::SongTracks& tracks, int sampleRate,
                const std::filesystem::path& assetsDir, const std::string& instrument,
                bool withBass, const std::filesystem::path& wav, std::string* why);

}  // namespace songtool
