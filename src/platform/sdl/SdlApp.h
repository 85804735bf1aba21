#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/ElementRenderer.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlInput.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

/// Where the window is and how it shows, window points.
struct WindowPlace {
    int x = SDL_WINDOWPOS_CENTERED;  ///< Left edge on the desktop (centred by default).
    int y = SDL_WINDOWPOS_CENTERED;  ///< Top edge on the desktop (centred by default).
    int width = 1280;                ///< Width (of the window when not maximized).
    int height = 720;                ///< Height (of the window when not maximized).
    bool maximized = false;          ///< Maximized.
    bool fullscreen = false;         ///< Filling the desktop.
};

/// How the desktop window opens.
struct SdlAppOptions {
    std::string title = "Six Strings";  ///< Window title.
    int width = 1280;                   ///< Initial window width, window points.
    int height = 720;                   ///< Initial window height, window points.
    int x = SDL_WINDOWPOS_CENTERED;  ///< Initial left edge; a place off every display is centred.
    int y = SDL_WINDOWPOS_CENTERED;  ///< Initial top edge.
    bool maximized = false;          ///< Opens maximized.
    bool fullscreen = false;         ///< Opens filling the desktop.
    int minWidth = 0;                ///< Smallest width the user can give it (0: any).
    int minHeight = 0;               ///< Smallest height.
    std::string iconFile;            ///< Picture of the window's icon (SVG or PNG); "" none.
    /// A centred window of width x height with `title`, the rest as default.
    static SdlAppOptions sized(std::string title, int width, int height) {
        SdlAppOptions o;
        o.title = std::move(title);
        o.width = width;
        o.height = height;
        return o;
    }
};

/// The desktop window and its frame loop: events to the engine, tick, draw, present, pacing.
class SdlApp {
  public:
    /// Starts SDL video and opens a resizable window with an accelerated renderer (software if
    /// none); throws std::runtime_error when no window can be made.
    explicit SdlApp(SdlAppOptions options = {});
    /// Destroys the renderer and the window and stops SDL video.
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    /// Device services of this window; `dataDir` overrides the SDL_GetPrefPath folder.
    std::unique_ptr<SdlDevice> makeDevice(
        std::optional<std::filesystem::path> dataDir = std::nullopt);

    /// Runs frames until the window is closed or engine.requestQuit(); returns the exit code.
    int run(Engine& engine);
    /// One frame: polls events, ticks the engine by `dt` seconds, then draws and presents if
    /// anything drawn changed (or the window needs it). Returns false once the loop should end.
    bool frame(Engine& engine, float dt);
    /// Frames drawn and presented so far.
    long drawnFrames() const { return drawn_; }
    /// Frames ticked without drawing, because nothing on screen changed.
    long skippedFrames() const { return skipped_; }
    /// True if the last drawn frame changed only what low-frame-rate tweens change, so the loop
    /// runs at 30 fps.
    bool slowFrames() const { return slow_; }
    /// Fraction of the window the last drawn frame drew again (1 = all; the software renderer
    /// draws only what changed).
    float lastDrawnFraction() const { return lastDrawn_; }

    /// Canvas mapping of the window in window points (mouse and touch space).
    CanvasViewport windowViewport() const;
    /// Canvas mapping of the renderer output in pixels (drawing space; larger on HiDPI).
    CanvasViewport outputViewport() const;

    /// Where the window is now; the size and position are those of the normal window even
    /// while it is maximized or fills the screen, so the next run opens it there.
    WindowPlace place() const;
    /// The window.
    SDL_Window* window() const { return window_; }
    /// The window's renderer.
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    void pollEvents(Engine& engine);
    // Hands one event to the engine at once, its pointer times taken from its timestamp.
    void dispatch(Engine& engine, const SDL_Event& event);
    void notePlace();  // remembers the normal window's place after a move or resize
    // The kept texture at the output's size (made again, and marked fresh, when that changes);
    // false if the renderer cannot make one.
    bool keptTexture(const CanvasViewport& output);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<ElementRenderer> drawer_;
    std::unique_ptr<SdlInput> input_;  // bound to the engine passed to frame()
    Input* inputTarget_ = nullptr;
    bool quit_ = false;
    bool redraw_ = true;         // the window lost its picture (exposed, resized, reset)
    int settleFrames_ = 0;       // frames still to draw after a window event
    bool keepsPicture_ = false;  // software renderer: the window's pixels stay between frames
    bool persistent_ = false;    // other renderers: frames are drawn into kept_, then copied
    SDL_Texture* kept_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    bool keptFresh_ = false;  // kept_ was just made and holds nothing yet
    bool slow_ = false;       // the last drawn frame changed only what may be drawn at 30 fps
    std::vector<const Element*> slowElements_;
    float lastDrawn_ = 0;
    std::uint64_t shown_ = 0;  // fingerprint of the frame on screen
    long drawn_ = 0, skipped_ = 0;
    long lastScreen_ = -1;    // Screens::loadCount() of the screen drawn last
    double tickSeconds_ = 0;  // performance counter when the last tick began, s
    WindowPlace normal_;      // the last place of the window while neither maximized nor full
    bool mirrored_ = false;   // the engine's view is mirrored (left-handed)
};

}  // namespace engine::sdl
