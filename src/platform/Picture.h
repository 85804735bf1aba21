#pragma once
// A picture file of the assets folder (SVG or PNG) with its natural size.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// A loaded picture reference; the backend decodes `file` when it draws it.
struct Picture {
    std::filesystem::path file;  ///< Absolute file inside the assets folder.
    std::string resourcePath;    ///< The resource path it was loaded by (no extension).
    int width = 0;               ///< Natural width, px (SVG: width/viewBox attribute).
    int height = 0;              ///< Natural height, px.

    /// Reads the natural size of a PNG (IHDR) or SVG (width/height, else viewBox; 0 if none);
    /// null if the file is neither.
    static std::shared_ptr<Picture> load(const std::filesystem::path& file,
                                         std::string resourcePath);
};

}  // namespace engine
