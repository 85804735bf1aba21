#pragma once
// Scripted sessions from a song's tracks: a `--script` that touches every note's strings when
// it is due, for end-to-end runs of the song game.

#include <string>

#include "songgame/SongCheck.h"

namespace songtool {

/// Where the strings lie on the 1920 x 1080 canvas (y up) and how the script moves.
struct ScriptLayout {
    float x = 960;            ///< where a finger touches a string
    float string6Y = 710;     ///< centre of string 6
    float stringGap = 124;    ///< centre to centre, string n at string6Y - gap * (6 - n)
    int fps = 60;             ///< the script runner's frame rate
    double leadIn = 2.24;     ///< seconds from the game's start to a note at sample 0
    double endSeconds = 1.5;  ///< the game ends this long after the last note (66150 samples)
};

/// The steps after `before` (copied as it is; its last step starts the game): waits so each
/// note is touched in the frame it is due (lead-in + start sample / sampleRate after the start),
/// a tap for a pick, a one-frame drag across a strum's strings; then a wait past the game's
/// end and `after`. With touch = false it only waits, touching nothing.
std::string writeScript(const Logic::SongTracks& tracks, int sampleRate, const std::string& before,
                        const std::string& after, bool touch = true,
                        const ScriptLayout& layout = {});

}  // namespace songtool
