#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Device.h"

namespace engine::sdl {

/// True for an address the app may hand to the system browser: http:// or https:// with a host
/// and no spaces or control characters.
bool isWebAddress(std::string_view url);

/// Device services of a desktop SDL window.
class SdlDevice : public Device {
  public:
    /// Services for `window` (not owned; may be null offscreen); `dataDir` replaces the
    /// SDL_GetPrefPath folder when given.
    explicit SdlDevice(SDL_Window* window,
                       std::optional<std::filesystem::path> dataDir = std::nullopt);

    /// The whole window in pixels (a desktop has no notch), y up from the bottom-left.
    Rect safeArea() const override;
    /// Desktop display size in pixels.
    Vec2 displaySize() const override;
    /// Disables the screen saver for the rest of the run.
    void setNeverSleep() override;
    /// True once setNeverSleep() was called.
    bool neverSleep() const override;
    /// The first preferred system language as an English name.
    std::string systemLanguage() const override;
    /// Opens an http(s) address in the browser; anything else is refused and logged.
    bool openUrl(const std::string& url) override;
    /// The persistent data folder (created if missing).
    std::filesystem::path persistentDataPath() const override;
    /// Fills the desktop with the window (no mode change) or gives it its window back.
    bool setFullscreen(bool on) override;
    /// True while the window fills the desktop.
    bool fullscreen() const override;
    /// The sound devices SDL lists (the audio subsystem must be running).
    std::vector<std::string> audioDevices(bool capture) const override;

  private:
    SDL_Window* window_;
    std::filesystem::path dataDir_;
    bool neverSleep_ = false;
};

}  // namespace engine::sdl
