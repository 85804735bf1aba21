#pragma once
// Image: a picture (or a plain colour) filling its element's rect; RectMask: clipping.

#include <memory>
#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Picture.h"

namespace engine {

/// A two-colour gradient drawn over an image (multiplies its colour).
struct Gradient {
    enum class Direction { TopToBottom, LeftToRight };
    Color from{1, 1, 1, 1};                        ///< Colour at the top (or left).
    Color to{1, 1, 1, 1};                          ///< Colour at the bottom (or right).
    Direction direction = Direction::TopToBottom;  ///< Axis of the blend.
    /// Colour at fraction t (0 = from, 1 = to).
    Color at(float t) const { return lerp(from, to, t); }
};

/// Draws a picture tinted by a colour; no picture = a filled rectangle. A pointer target
/// while raycastTarget is set.
class Image : public Component {
  public:
    Image() : Component(ComponentKind::Image) {}
    explicit Image(std::shared_ptr<Picture> p)
        : Component(ComponentKind::Image), picture(std::move(p)) {}
    std::shared_ptr<Picture> picture;  ///< Picture drawn (null = plain rectangle).
    Color color{1, 1, 1, 1};           ///< Tint and alpha (tweens fade this).
    Color tint{1, 1, 1, 1};            ///< Extra tint set by a Button's press state.
    std::optional<Gradient> gradient;  ///< Optional two-colour gradient effect.
    bool raycastTarget = true;         ///< Takes pointer hits.
    bool preserveAspect = false;       ///< Fit the picture inside the rect keeping its aspect.
    /// In a mirrored view the picture is drawn mirrored too (an instrument's body, a fretboard);
    /// otherwise pictures keep their own orientation there, as text does.
    bool mirrors = false;
    /// Sets the element's size to the picture's natural size.
    void setNativeSize();
    /// Colour the backend draws (color * tint).
    Color drawColor() const { return color * tint; }
    /// A pointer target while raycastTarget is set.
    bool isPointerTarget() const override { return raycastTarget || Component::isPointerTarget(); }
};

/// Clips drawing and pointer hits of its element's descendants to the element's rect.
class RectMask : public Component {
  public:
    RectMask() : Component(ComponentKind::RectMask) {}
    bool clipsPointers() const override { return true; }  ///< Always: that is what it is for.
};

}  // namespace engine
