#pragma once
// An app session on the headless backend: virtual clock at 60 fps, scripted pointers.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/headless/Headless.h"

namespace app {

/// A temporary folder removed when it goes away.
class TempFolder {
  public:
    /// Creates a fresh folder under the system's temporary folder (throws if it cannot).
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }  ///< The folder.

  private:
    std::filesystem::path path_;
};

/// An engine on recording audio and headless device services, stepped at 60 frames per second
/// of virtual time.
class HeadlessSession {
  public:
    static constexpr int fps = 60;  ///< Virtual frames per second.
    /// Engine over `assetsDir` with persistent data in `dataDir` (created if missing).
    HeadlessSession(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir,
                    const std::optional<std::string>& language);

    engine::Engine& engine() { return *engine_; }                    ///< The engine.
    engine::RecordingAudio& audio() { return *audio_; }              ///< What the voices did.
    engine::HeadlessDevice& device() { return *device_; }            ///< The device services.
    double time() const { return engine_->clock().unscaledTime(); }  ///< Virtual time, s.

    void frame();                   ///< Runs one frame of 1/fps s.
    void advance(float seconds);    ///< Runs round(seconds * fps) frames.
    void tap(engine::Vec2 canvas);  ///< Press and release at a canvas point, then one frame.
    /// One key press through the engine's keyboard, then one frame.
    void key(const engine::KeyEvent& key);
    /// The wheel turned `notches` over a canvas point, then one frame.
    void wheel(engine::Vec2 canvas, engine::Vec2 notches);
    /// Press at path[0], one move per frame along the path over `seconds`, release, one frame.
    void drag(const std::vector<engine::Vec2>& path, float seconds);

  private:
    engine::RecordingAudio* audio_ = nullptr;
    engine::HeadlessDevice* device_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
