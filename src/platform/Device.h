#pragma once
// Device services: display, sleep, language, web pages, the persistent data folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace engine {

/// What every backend provides about the device.
class Device {
  public:
    virtual ~Device() = default;
    virtual Rect safeArea() const = 0;  ///< Unobstructed display area, px, y up from bottom-left.
    virtual Vec2 displaySize() const = 0;  ///< Display (window) size, px.
    virtual void setNeverSleep() = 0;      ///< Keeps the display awake for the rest of the run.
    virtual bool neverSleep() const = 0;   ///< True once setNeverSleep() was called.
    virtual std::string systemLanguage()
        const = 0;  ///< English name: "English", "German", "Thai"...
    virtual bool openUrl(
        const std::string& url) = 0;  ///< Opens a web page (no shell); true if handed on.
    virtual std::filesystem::path persistentDataPath() const = 0;  ///< Writable per-user folder.
    /// Switches between a window and the whole screen; false where the device cannot.
    virtual bool setFullscreen(bool on) {
        (void)on;
        return false;
    }
    virtual bool fullscreen() const { return false; }  ///< True while the app fills the screen.
    /// Names of the sound output (or, with `capture`, input) devices; empty where unknown.
    virtual std::vector<std::string> audioDevices(bool capture) const {
        (void)capture;
        return {};
    }
};

/// English name of a language for an ISO 639-1 code or locale ("de", "pt_BR"); "Unknown" if none.
std::string languageNameForCode(std::string_view locale);

}  // namespace engine
