#pragma once
// Where the window was: kept in "window.json" in the data folder between runs.

#include <filesystem>
#include <optional>

namespace app {

/// The window's place and size in window points, and how it was shown.
struct WindowState {
    int x = 0;                ///< Left edge on the desktop.
    int y = 0;                ///< Top edge on the desktop.
    int width = 1280;         ///< Width.
    int height = 720;         ///< Height.
    bool maximized = false;   ///< Maximized by the user.
    bool fullscreen = false;  ///< Filling the screen (F11).
};

/// Name of the file in the data folder.
inline constexpr const char* kWindowStateFile = "window.json";

/// The state stored in `dataDir`, or nothing when there is none or it is unusable (a damaged
/// file is kept beside itself and the window opens in its default place).
std::optional<WindowState> loadWindowState(const std::filesystem::path& dataDir);
/// Stores `state` in `dataDir` (atomically); false if it cannot be written.
bool saveWindowState(const std::filesystem::path& dataDir, const WindowState& state);

}  // namespace app
