/*
 * Renders element trees without a window, by pointing an SDL software renderer at a memory
 * surface, and hands back the pixels, the texts drawn or a PNG file. The three public functions
 * share one drawing routine, which builds its own renderer and ElementRenderer for each call, so
 * no state carries over between calls. Failures are logged where they occur and come back as null,
 * an empty list or false.
 */
#include "platform/sdl/Screenshot.h"

#include <SDL_image.h>

#include "platform/Log.h"
#include "platform/Screens.h"
#include "platform/sdl/ElementRenderer.h"

namespace engine::sdl {

namespace {

// Returns a surface the caller must free, or null if the surface or renderer cannot be created. A
// non-null `texts` must stay alive for the whole call, as the drawer holds the pointer.
SDL_Surface* draw(const std::vector<const Element*>& roots, int width, int height,
                  std::vector<DrawnText>* texts, bool mirrored) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Log::error(std::string("cannot create screenshot surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        Log::error(std::string("cannot create software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The caches hold textures of this renderer, so they go before it.
        ElementRenderer drawer(renderer);
        drawer.drawnTexts = texts;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const CanvasViewport viewport(width, height, mirrored);
        for (const Element* root : roots) {
            if (root != nullptr) {
                drawer.renderTree(*root, viewport);
            }
        }
        // SDL may batch draw calls; presenting flushes them into the surface before the renderer
        // goes.
        SDL_RenderPresent(renderer);
    }
    // Destroying a software renderer leaves its target surface alive, so the pixels can still be
    // returned.
    SDL_DestroyRenderer(renderer);
    return surface;
}

}  // namespace

SDL_Surface* renderOffscreen(const std::vector<const Element*>& roots, int width, int height,
                             bool mirrored) {
    return draw(roots, width, height, nullptr, mirrored);
}

std::vector<DrawnText> drawnTextsOf(const std::vector<const Element*>& roots, int width,
                                    int height) {
    std::vector<DrawnText> out;
    // Only the texts are wanted. If drawing fails the surface is null, which SDL_FreeSurface
    // accepts, and the list stays empty.
    SDL_FreeSurface(draw(roots, width, height, &out, false));
    return out;
}

bool saveScreenshot(Screens& screens, const std::filesystem::path& png, int width, int height) {
    const std::vector<Element*> roots = screens.roots();
    // The iterator pair builds a new vector because a vector of Element* does not convert to one
    // of const Element*.
    SDL_Surface* surface =
        renderOffscreen({roots.begin(), roots.end()}, width, height, screens.mirrored());
    if (surface == nullptr) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, png.string().c_str()) == 0;
    if (!ok) {
        Log::error("cannot write screenshot " + Log::escaped(png.string()) + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::sdl
