/*
 * Fits the canvas into the output with one scale and centring offsets, set at construction, which
 * the two point conversions apply in opposite directions.
 */
#include "platform/sdl/CanvasViewport.h"

#include <algorithm>

namespace engine::sdl {

CanvasViewport::CanvasViewport(int width, int height, bool mirrored)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), mirrored_(mirrored) {
    // At 1920 x 1200 this is min(1, 1.11) = 1, leaving offsetY 60. Sizes of at least 1 keep it
    // above zero, as windowToCanvas() divides by it.
    scale_ = std::min(width_ / kCanvasWidth, height_ / kCanvasHeight);
    offsetX_ = (width_ - kCanvasWidth * scale_) * 0.5f;
    offsetY_ = (height_ - kCanvasHeight * scale_) * 0.5f;
}

Vec2 CanvasViewport::canvasToWindow(Vec2 canvas) const {
    const float x = mirrored_ ? kCanvasWidth - canvas.x : canvas.x;
    return Vec2{offsetX_ + x * scale_, offsetY_ + (kCanvasHeight - canvas.y) * scale_};
}

Vec2 CanvasViewport::windowToCanvas(Vec2 window) const {
    const float x = (window.x - offsetX_) / scale_;
    return Vec2{mirrored_ ? kCanvasWidth - x : x, kCanvasHeight - (window.y - offsetY_) / scale_};
}

}  // namespace engine::sdl
