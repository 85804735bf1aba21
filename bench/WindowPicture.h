#pragma once
// The window's picture for benchmarks without a window: SDL's software renderer drawing into a
// 1920 x 1080 surface that keeps its pixels, pictures rasterised on a worker, and each frame
// drawing only what changed, as the window loop does with that renderer.

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/Screens.h"
#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/ElementRenderer.h"

struct WindowPicture {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::sdl::ElementRenderer> drawer;
    bool first = true;

    WindowPicture() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        drawer = std::make_unique<engine::sdl::ElementRenderer>(renderer);
        drawer->pictures().setBackground(true);
    }
    ~WindowPicture() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    /// Draws what changed since the last call; returns the fraction of the picture drawn.
    float draw(engine::Screens& screens) {
        const bool sharper = drawer->pictures().collect() > 0;
        const engine::sdl::CanvasViewport vp(1920, 1080);
        drawer->scan(screens, vp);
        const float drawn = drawer->drawChanged(screens, vp, sharper || first);
        first = false;
        SDL_RenderPresent(renderer);
        drawer->endFrame();
        return drawn;
    }
};
