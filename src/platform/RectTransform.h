#pragma once
// The rect of an element: anchors in the parent, pivot, position, size, scale and rotation.

#include "platform/Math.h"

namespace engine {

class Element;

/// Canvas size of every screen root, canvas units.
inline constexpr Vec2 kCanvasSize{1920, 1080};

/// Placement of an element inside its parent's rect (a root's parent is the whole canvas).
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};   ///< Lower-left anchor, fraction of the parent rect.
    Vec2 anchorMax{0.5f, 0.5f};   ///< Upper-right anchor, fraction of the parent rect.
    Vec2 pivot{0.5f, 0.5f};       ///< Point of the own rect that is placed, fraction of size.
    Vec2 anchoredPosition{0, 0};  ///< Pivot offset from the anchors' reference point, units.
    Vec2 sizeDelta{100, 100};     ///< Size minus the anchors' span, units.
    Vec3 localScale{1, 1, 1};     ///< Scale about the pivot.
    float rotation = 0;           ///< Degrees about the axis facing the viewer, CCW positive.

    Vec2 parentSize() const;  ///< Size of the parent's rect (canvas size for a root).
    /// Own size for a parent of size ps (units), as size() computes it; for top-down walks.
    Vec2 sizeIn(Vec2 ps) const;
    /// localToParent() for a parent whose local rect is pr (units); for top-down walks.
    Affine2 localToParentIn(Rect pr) const;
    Vec2 size() const;              ///< Own width/height: parent size * anchor span + sizeDelta.
    Rect localRect() const;         ///< Own rect in local units, origin at the pivot.
    Affine2 localToParent() const;  ///< From own local units to the parent's local units.
    Affine2 localToCanvas() const;  ///< From own local units to canvas units (whole chain).
    Rect canvasRect() const;        ///< Bounding box on the canvas, honouring scale/rotation.
    Vec2 canvasPivot() const;       ///< The pivot point on the canvas.
    bool containsCanvasPoint(Vec2 p) const;  ///< True if canvas point p is inside the own rect.
    Vec2 canvasToLocal(Vec2 p) const;        ///< Canvas point in local units (origin at pivot).

    void setSize(Vec2 s);                 ///< Sets sizeDelta so that size() == s.
    void setSizeX(float w);               ///< Sets the width only.
    void setSizeY(float h);               ///< Sets the height only.
    void setAnchors(Vec2 min, Vec2 max);  ///< Sets both anchors.
    void stretch();                       ///< Fills the parent: anchors 0..1, no size delta, at 0.
    void setAnchoredX(float x) { anchoredPosition.x = x; }  ///< Sets the x of anchoredPosition.
    void setAnchoredY(float y) { anchoredPosition.y = y; }  ///< Sets the y of anchoredPosition.

    Element* owner = nullptr;  ///< The element this rect belongs to (set by Element).
};

}  // namespace engine
