#pragma once
// An audio clip file of the assets folder (OGG or WAV).

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// A loaded clip reference; the audio backend decodes `file` when it plays it.
struct Clip {
    std::filesystem::path file;  ///< Absolute file inside the assets folder.
    std::string resourcePath;    ///< The resource path it was loaded by (no extension).
    double length = 0;           ///< Duration, s (0 if the header could not be read).
    int sampleRate = 0;          ///< Frames per second of the file (0 if unknown).

    /// Reads the header (length, rate) of an OGG/WAV file; null if the file cannot be opened.
    /// (A file the header reader does not know still loads, with length 0.)
    static std::shared_ptr<Clip> load(const std::filesystem::path& file, std::string resourcePath);
};

}  // namespace engine
