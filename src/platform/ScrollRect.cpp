#include "platform/ScrollRect.h"

#include <cmath>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Image.h"

namespace engine {

Element& ScrollRect::view() const {
    return viewport ? *viewport : element();
}

float ScrollRect::unitScale() const {
    if (!content || !content->parent())
        return 1;
    const float det = std::fabs(content->parent()->rect().localToCanvas().determinant());
    return det > 0 ? std::sqrt(det) : 1;
}

Vec2 ScrollRect::scrollRange() const {
    if (!content)
        return {};
    const Rect v = view().rect().canvasRect(), c = content->rect().canvasRect();
    return {std::max(0.0f, c.w - v.w), std::max(0.0f, c.h - v.h)};
}

Vec2 ScrollRect::contentOffset() const {
    // How far the content's lower-left corner lies below/left of the view's: 0..range.
    if (!content)
        return {};
    const Rect v = view().rect().canvasRect(), c = content->rect().canvasRect();
    return {v.x - c.x, v.y - c.y};
}

void ScrollRect::setContentOffset(Vec2 off) {
    if (!content)
        return;
    const Vec2 range = scrollRange();
    const Vec2 now = contentOffset();
    Vec2 want = now;
    if (horizontal && range.x > 0)
        want.x = clamp(off.x, 0, range.x);
    if (vertical && range.y > 0)
        want.y = clamp(off.y, 0, range.y);
    // a larger offset means the content sits further down/left
    content->rect().anchoredPosition -= (want - now) / unitScale();
    Element::touchTree();  // a drag scrolls between frames: what is under a finger moved
    notifyValue();
}

Vec2 ScrollRect::normalizedPosition() const {
    const Vec2 range = scrollRange(), off = contentOffset();
    return {range.x > 0 ? clamp(off.x / range.x, 0, 1) : 0.0f,
            range.y > 0 ? clamp(off.y / range.y, 0, 1) : 0.0f};
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    const Vec2 range = scrollRange();
    setContentOffset({clamp(p.x, 0, 1) * range.x, clamp(p.y, 0, 1) * range.y});
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
    setNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::setVerticalNormalizedPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::addValueListener(std::function<void(Vec2)> f) {
    valueListeners_.push_back(std::move(f));
}
void ScrollRect::addBeginDragListener(std::function<void(PointerEvent&)> f) {
    beginListeners_.push_back(std::move(f));
}
void ScrollRect::addEndDragListener(std::function<void(PointerEvent&)> f) {
    endListeners_.push_back(std::move(f));
}
void ScrollRect::addWheelListener(std::function<void(Vec2)> f) {
    wheelListeners_.push_back(std::move(f));
}
void ScrollRect::removeAllListeners() {
    wheelListeners_.clear();
    valueListeners_.clear();
    beginListeners_.clear();
    endListeners_.clear();
}

bool ScrollRect::scrollWheel(Vec2 notches) {
    if (!wheelListeners_.empty()) {
        auto list = wheelListeners_;
        for (auto& f : list)
            f(notches);
        return true;
    }
    if (!content || dragging_)
        return false;
    Vec2 d = notches;
    if (horizontal && !vertical && d.x == 0)
        d.x = -d.y;
    const Vec2 before = contentOffset();
    velocity_ = {};
    // A larger offset shows more of the right and of the top.
    setContentOffset(before + Vec2{d.x, d.y} * kWheelStep);
    const Vec2 after = contentOffset();
    return std::fabs(after.x - before.x) > 0.01f || std::fabs(after.y - before.y) > 0.01f;
}

void ScrollRect::scrollIntoView(const Element& item) {
    if (!content)
        return;
    const Rect v = view().rect().canvasRect(), r = item.rect().canvasRect();
    Vec2 shift{};  // how far the item must move, canvas units
    if (horizontal) {
        if (r.x < v.x)
            shift.x = v.x - r.x;
        else if (r.x + r.w > v.x + v.w)
            shift.x = std::max(v.x - r.x, v.x + v.w - r.x - r.w);
    }
    if (vertical) {
        if (r.y + r.h > v.y + v.h)
            shift.y = v.y + v.h - r.y - r.h;
        else if (r.y < v.y)
            shift.y = std::min(v.y - r.y, v.y + v.h - r.y - r.h);
    }
    velocity_ = {};
    // The content moves with the item: moving it right by s lowers the offset by s.
    setContentOffset(contentOffset() - shift);
}

void ScrollRect::notifyValue() {
    const Vec2 p = normalizedPosition();
    if (p == lastNotified_)
        return;
    lastNotified_ = p;
    auto list = valueListeners_;
    for (auto& f : list)
        f(p);
}

void ScrollRect::onInitializePotentialDrag(PointerEvent&) {
    velocity_ = {};
}

void ScrollRect::onBeginDrag(PointerEvent& e) {
    dragging_ = true;
    velocity_ = {};
    // from the press, so the content stays under the finger past the drag threshold
    dragStartPointer_ = e.pressPosition;
    dragStartOffset_ = contentOffset();
    prevOffset_ = dragStartOffset_;
    auto list = beginListeners_;
    for (auto& f : list)
        f(e);
}

void ScrollRect::onDrag(PointerEvent& e) {
    if (!dragging_)
        return;
    const Vec2 moved = (e.position - dragStartPointer_) * scrollSensitivity;
    // dragging the content up shows what lies below it: the offset shrinks
    setContentOffset(dragStartOffset_ - moved);
}

void ScrollRect::onEndDrag(PointerEvent& e) {
    if (!dragging_)
        return;
    dragging_ = false;
    auto list = endListeners_;
    for (auto& f : list)
        f(e);
}

void ScrollRect::start() {
    if (!view().getComponent<RectMask>())
        view().addComponent<RectMask>();
}

void ScrollRect::update(float dt) {
    // Scrolling feels the same whatever the game's time scale.
    if (Engine* eng = Engine::currentOrNull())
        dt = eng->clock().unscaledDeltaTime();
    if (!content || dt <= 0)
        return;
    const Vec2 off = contentOffset();
    if (dragging_) {
        const Vec2 v = (prevOffset_ - off) / dt;  // content velocity, canvas units/s
        velocity_ = lerp(velocity_, v, std::min(1.0f, dt * 10));
        prevOffset_ = off;
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0))
        return;
    const float keep = std::pow(decelerationRate, dt);
    velocity_ = velocity_ * keep;
    if (std::fabs(velocity_.x) < 1)
        velocity_.x = 0;
    if (std::fabs(velocity_.y) < 1)
        velocity_.y = 0;
    const Vec2 want = off - velocity_ * dt;
    setContentOffset(want);
    const Vec2 got = contentOffset();
    // stopped by an edge: no more inertia along that axis
    if (std::fabs(got.x - want.x) > 0.01f)
        velocity_.x = 0;
    if (std::fabs(got.y - want.y) > 0.01f)
        velocity_.y = 0;
    prevOffset_ = got;
}

}  // namespace engine
