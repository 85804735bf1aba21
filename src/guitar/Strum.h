#pragma once
// A strum as a hand makes it: the strings crossed one after another at the hand's speed.

#include <optional>
#include <vector>

namespace Logic {

/// Which way a strum crosses the strings.
enum class StrumDirection {
    Down,  ///< From string 6 (lowest) towards string 1, as a hand strums downwards.
    Up,    ///< From string 1 towards string 6.
};

/// Strums `strings` (numbers 1..6, in any order; closed ones stay silent) of the "Guitar"
/// screen as a hand crossing them in `direction` at `speed` canvas units per s, the first one
/// at `at` (the clock's realNow() axis, s; now when not given): each string starts at its own
/// crossing time, found from the strings' places on the canvas, with the loudness of a stroke
/// of that speed, exactly as a pointer swiping over them would sound.
void strumStrings(const std::vector<int>& strings, StrumDirection direction, float speed,
                  std::optional<double> at = std::nullopt);

/// The hand speed (canvas units per s) at which neighbouring strings of the "Guitar" screen
/// are crossed `seconds` apart; 0 when the strings are not on screen.
float strumSpeedForGap(double seconds);

}  // namespace Logic
