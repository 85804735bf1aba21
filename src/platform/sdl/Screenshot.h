#pragma once

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "platform/Element.h"

namespace engine {
class Screens;
}

namespace engine::sdl {

/// Width of a screenshot in pixels.
inline constexpr int kScreenshotWidth = 1920;
/// Height of a screenshot in pixels.
inline constexpr int kScreenshotHeight = 1080;

/// Draws the trees in order onto a black RGBA surface of width x height with the software
/// renderer (no window or display needed); the caller frees the surface; null on failure.
SDL_Surface* renderOffscreen(const std::vector<const Element*>& roots, int width = kScreenshotWidth,
                             int height = kScreenshotHeight, bool mirrored = false);

/// Draws the trees as renderOffscreen does and returns every text drawn, in drawing order.
std::vector<struct DrawnText> drawnTextsOf(const std::vector<const Element*>& roots, int width,
                                           int height);

/// Renders the current screen and the kept-alive elements to a PNG file; false on failure.
bool saveScreenshot(Screens& screens, const std::filesystem::path& png,
                    int width = kScreenshotWidth, int height = kScreenshotHeight);

}  // namespace engine::sdl
