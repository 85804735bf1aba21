#pragma once
// The user's preferences, kept in "preferences.json" in the data folder.

#include <filesystem>
#include <string>

#include "foundation/NoteSpelling.h"

namespace settings {

/// What the settings screen sets besides the practice values (metronome volume, latency
/// offsets), which stay in the practice settings' own file. Language and sound devices take
/// effect at the next start.
struct Preferences {
    bool leftHanded = false;                          ///< Mirrored Guitar, Solo and chord screens.
    Util::Spelling spelling = Util::Spelling::ByKey;  ///< Note names.
    std::string language;     ///< English name ("German"...); "" the system's.
    std::string audioOutput;  ///< Sound output device name; "" the system's default.
    std::string audioInput;   ///< Sound input (microphone) device name; "" the default.

    static constexpr const char* kFileName = "preferences.json";  ///< In the data folder.
    static constexpr int kMaxLatencyMs = 300;  ///< Bound of the latency offsets the screen sets.

    /// The run's preferences (defaults until load()).
    static Preferences& current();
    /// Reads `dataDir`/preferences.json into current() (defaults for a missing file or field; a
    /// damaged file is kept beside itself) and applies the note spelling.
    static void load(const std::filesystem::path& dataDir);
    /// Writes current() to the folder load() read (atomically) and applies the note spelling;
    /// false if it cannot be written.
    static bool save();
    /// The values as the file holds them.
    std::string toJson() const;
    /// Values from the file's text; fields that are missing or wrong keep their defaults.
    static Preferences fromJson(const std::string& text, bool& damaged);
};

}  // namespace settings
