#pragma once

#include "platform/Math.h"

namespace engine::sdl {

/// Width of the reference canvas in canvas units.
inline constexpr float kCanvasWidth = 1920.0f;
/// Height of the reference canvas in canvas units.
inline constexpr float kCanvasHeight = 1080.0f;

/// Maps the y-up reference canvas onto a y-down pixel area, scaled to fit and letterboxed.
class CanvasViewport {
  public:
    /// Viewport for an output of width x height pixels (window points or renderer pixels);
    /// `mirrored` shows the canvas mirrored left to right (the left-handed view).
    CanvasViewport(int width, int height, bool mirrored = false);

    /// Pixels per canvas unit.
    float scale() const { return scale_; }
    /// Left edge of the canvas in output pixels (the letterbox bar's width).
    float offsetX() const { return offsetX_; }
    /// Top edge of the canvas in output pixels (the letterbox bar's height).
    float offsetY() const { return offsetY_; }
    /// Output width in pixels.
    int width() const { return width_; }
    /// Output height in pixels.
    int height() const { return height_; }
    /// True when the canvas shows mirrored left to right.
    bool mirrored() const { return mirrored_; }

    /// Canvas point (y up) to output pixel position (y down).
    Vec2 canvasToWindow(Vec2 canvas) const;
    /// Output pixel position (y down) to canvas point (y up); may lie outside the canvas.
    Vec2 windowToCanvas(Vec2 window) const;

  private:
    int width_;
    int height_;
    float scale_;
    float offsetX_;
    float offsetY_;
    bool mirrored_;
};

}  // namespace engine::sdl
