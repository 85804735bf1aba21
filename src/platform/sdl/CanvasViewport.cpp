#include "platform/sdl/CanvasViewport.h"

#include <algorithm>

namespace engine::sdl {

CanvasViewport::CanvasViewport(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    scale_ = std::min(width_ / kCanvasWidth, height_ / kCanvasHeight);
    offsetX_ = (width_ - kCanvasWidth * scale_) * 0.5f;
    offsetY_ = (height_ - kCanvasHeight * scale_) * 0.5f;
}

Vec2 CanvasViewport::canvasToWindow(Vec2 canvas) const {
    return Vec2{offsetX_ + canvas.x * scale_, offsetY_ + (kCanvasHeight - canvas.y) * scale_};
}

Vec2 CanvasViewport::windowToCanvas(Vec2 window) const {
    return Vec2{(window.x - offsetX_) / scale_, kCanvasHeight - (window.y - offsetY_) / scale_};
}

}  // namespace engine::sdl
