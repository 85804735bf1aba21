#pragma once
// Scripted sessions: a text file of timed steps a user could take.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Math.h"

namespace app {

/// One step of a script.
struct ScriptStep {
    /// What the step does.
    enum class Kind {
        Wait,
        Tap,
        TapElement,
        Drag,
        Screenshot,
        ExpectScreen,
        ExpectShown,
        ExpectHidden,
        Key,
        Wheel,
        WheelElement,
        Midi,
        Quit
    };
    Kind kind = Kind::Wait;            ///< The step.
    int line = 0;                      ///< 1-based line number in the file.
    float seconds = 0;                 ///< wait / drag duration, s.
    std::vector<engine::Vec2> points;  ///< tap point or drag path, canvas units (y up).
    std::string name;                  ///< element, screen or screenshot name.
    std::vector<std::string> keys;     ///< key names, pressed in turn.
    float notches = 0;                 ///< wheel turn, notches (> 0 away from the user).
    std::vector<std::uint8_t> midi;    ///< one MIDI message's bytes.
};

/// A parsed script, or the first error with its line number.
struct ParsedScript {
    std::vector<ScriptStep> steps;  ///< Steps in file order (valid when error is empty).
    std::string error;              ///< "line N: ..." ("" if the script is valid).
};

/// Parses a script's text strictly: unknown steps, missing or extra arguments, bad numbers and
/// unsafe screenshot names are errors.
ParsedScript parseScript(const std::string& text);

/// True for a screenshot name of letters, digits, '-', '_' and '.', not starting with '.'.
bool isSafeShotName(const std::string& name);

}  // namespace app
