#pragma once
// ScrollRect: a dragged view over a content element larger than its viewport.

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

/// Scrolls `content` inside `viewport` by dragging, with inertia; clamped at the edges.
/// normalizedPosition: x 0 = left edge shown, 1 = right; y 0 = bottom shown, 1 = top.
class ScrollRect : public Component {
  public:
    ScrollRect() : Component(ComponentKind::ScrollRect) {}
    Element* content = nullptr;       ///< The moved element (a child of the viewport).
    Element* viewport = nullptr;      ///< The clipping window; null = this element.
    bool horizontal = true;           ///< Scrolls along x.
    bool vertical = true;             ///< Scrolls along y.
    bool inertia = true;              ///< Keeps moving after a drag ends.
    float decelerationRate = 0.135f;  ///< Fraction of velocity left after 1 s.
    float scrollSensitivity = 1;      ///< Drag distance multiplier.

    Vec2 normalizedPosition() const;     ///< Current normalized position (0..1 each).
    void setNormalizedPosition(Vec2 p);  ///< Moves the content (clamped to 0..1).
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }  ///< x part.
    float verticalNormalizedPosition() const { return normalizedPosition().y; }    ///< y part.
    void setHorizontalNormalizedPosition(float x);  ///< Sets the x part only.
    void setVerticalNormalizedPosition(float y);    ///< Sets the y part only.
    Vec2 velocity() const { return velocity_; }     ///< Content velocity, units/s.
    void stopMovement() { velocity_ = {}; }         ///< Cancels inertia.
    bool dragging() const { return dragging_; }     ///< True while a drag runs.

    void addValueListener(std::function<void(Vec2)> f);  ///< Called when the position changes.
    void addBeginDragListener(std::function<void(PointerEvent&)> f);  ///< Drag began.
    void addEndDragListener(std::function<void(PointerEvent&)> f);    ///< Drag ended.
    /// Replaces the wheel's scrolling (a paged view steps a page per notch instead).
    void addWheelListener(std::function<void(Vec2)> f);
    void removeAllListeners();  ///< Drops all listeners.
    /// Canvas units one wheel notch scrolls.
    static constexpr float kWheelStep = 120;
    /// The mouse wheel turned `notches` over the view (y > 0 shows what lies above, x > 0 what
    /// lies right; a sideways-only view takes the vertical wheel too: down shows the right).
    /// True if the content moved or a wheel listener took it.
    bool scrollWheel(Vec2 notches);
    /// Scrolls the least distance that shows `item` (a descendant of the content) whole.
    void scrollIntoView(const Element& item);

    unsigned pointerEvents() const override { return kPointerDragAll; }
    bool takesPointer() const override { return true; }
    void onInitializePotentialDrag(PointerEvent& e) override;
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void start() override;
    void update(float dt) override;

  private:
    Element& view() const;
    Vec2 scrollRange() const;    // content size minus viewport size, canvas units (>= 0)
    Vec2 contentOffset() const;  // how far the content's top-left is scrolled, canvas units
    void setContentOffset(Vec2 off);
    float unitScale() const;  // canvas units per local unit of the content's parent
    void notifyValue();

    Vec2 velocity_;
    Vec2 dragStartOffset_, dragStartPointer_, prevOffset_;
    bool dragging_ = false;
    Vec2 lastNotified_{-1, -1};
    std::vector<std::function<void(Vec2)>> valueListeners_;
    std::vector<std::function<void(PointerEvent&)>> beginListeners_, endListeners_;
    std::vector<std::function<void(Vec2)>> wheelListeners_;
};

}  // namespace engine
