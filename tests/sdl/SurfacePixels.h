#pragma once
// Reads pixels of the RGBA surfaces the offscreen renderer produces.

#include <SDL.h>

#include <memory>

namespace sdltest {

/// One pixel's channels, 0..255.
struct Rgba {
    int r, g, b, a;
};

/// Owns a surface and frees it.
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// Wraps a surface in an owner.
inline SurfacePtr own(SDL_Surface* s) {
    return SurfacePtr(s, &SDL_FreeSurface);
}

/// Pixel at (x, y), y down from the top.
inline Rgba pixel(SDL_Surface* s, int x, int y) {
    SDL_LockSurface(s);
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + x * s->format->BytesPerPixel, sizeof value);
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    return Rgba{r, g, b, a};
}

/// True if the pixel is not black (some colour was drawn there).
inline bool lit(SDL_Surface* s, int x, int y) {
    const Rgba p = pixel(s, x, y);
    return p.r + p.g + p.b > 30;
}

/// Number of pixels with any alpha inside a rectangle (for text surfaces).
inline int coveredPixels(SDL_Surface* s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pixel(s, x, y).a > 0) {
                ++n;
            }
        }
    }
    return n;
}

}  // namespace sdltest
