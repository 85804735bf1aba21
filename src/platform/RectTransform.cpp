/*
 * Works out an element's size and its place on the canvas from anchors, pivot, offset, rotation
 * and scale. Nothing is cached: each query climbs the chain of parents again, so a change to an
 * ancestor shows at once. In local space the pivot is the origin, and a root takes the canvas as
 * its parent.
 */
#include "platform/RectTransform.h"

#include <algorithm>

#include "platform/Element.h"

namespace engine {

namespace {
const RectTransform* parentRect(const RectTransform& r) {
    return r.owner && r.owner->parent() ? &r.owner->parent()->rect() : nullptr;
}
}  // namespace

Vec2 RectTransform::parentSize() const {
    const RectTransform* p = parentRect(*this);
    return p ? p->size() : kCanvasSize;
}

Vec2 RectTransform::sizeIn(Vec2 ps) const {
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Vec2 RectTransform::size() const {
    return sizeIn(parentSize());
}

Rect RectTransform::localRect() const {
    const Vec2 s = size();
    // A width of 100 with pivot 0.5 runs from -50 to 50.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine2 RectTransform::localToParent() const {
    // The parent's rect in its own local units; a root's parent space is the canvas itself.
    const RectTransform* p = parentRect(*this);
    return localToParentIn(p ? p->localRect() : Rect{0, 0, kCanvasSize.x, kCanvasSize.y});
}

Affine2 RectTransform::localToParentIn(Rect pr) const {
    const Vec2 aMin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
    const Vec2 aMax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
    // The offset counts from the point between the anchors at the pivot's fraction; when both
    // anchors coincide, that is the anchor itself.
    const Vec2 ref{lerp(aMin.x, aMax.x, pivot.x), lerp(aMin.y, aMax.y, pivot.y)};
    return Affine2::trs(ref + anchoredPosition, rotation, {localScale.x, localScale.y});
}

Affine2 RectTransform::localToCanvas() const {
    const RectTransform* p = parentRect(*this);
    // The parent's matrix stands on the left, so a point passes through this element's own
    // transform first.
    return p ? p->localToCanvas() * localToParent() : localToParent();
}

Rect RectTransform::canvasRect() const {
    return localToCanvas().bounds(localRect());
}

Vec2 RectTransform::canvasPivot() const {
    return localToCanvas().apply({0, 0});
}

bool RectTransform::containsCanvasPoint(Vec2 p) const {
    const Affine2 m = localToCanvas();
    if (m.determinant() == 0)
        return false;  // collapsed to a line or point by a zero scale
    return localRect().contains(m.inverse().apply(p));
}

Vec2 RectTransform::canvasToLocal(Vec2 p) const {
    // Under a zero scale the inverse is the identity, and the point comes back unchanged.
    return localToCanvas().inverse().apply(p);
}

void RectTransform::setSize(Vec2 s) {
    const Vec2 ps = parentSize();
    // Solves sizeIn for sizeDelta: 150 wide in a fully stretched parent of 200 gives -50.
    sizeDelta = {s.x - ps.x * (anchorMax.x - anchorMin.x),
                 s.y - ps.y * (anchorMax.y - anchorMin.y)};
}

void RectTransform::setSizeX(float w) {
    setSize({w, size().y});
}
void RectTransform::setSizeY(float h) {
    setSize({size().x, h});
}

// Leaves sizeDelta and anchoredPosition alone, so the size and position may change.
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

// Pivot, rotation and scale are kept; without rotation and at scale 1 the element fills its parent
// exactly.
void RectTransform::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

}  // namespace engine
