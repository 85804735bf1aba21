#pragma once
// The pointer targets of the loaded screens with their canvas placement, found once and reused
// until the trees change or something they depend on moves, so a touch costs the same on any
// screen.

#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/RectTransform.h"

namespace engine {

class Element;
class Screens;

/// Where pointers hit and moves are followed: the canvas widened by one canvas on every side.
inline constexpr Rect kPointerReach{-kCanvasSize.x, -kCanvasSize.y, 3 * kCanvasSize.x,
                                    3 * kCanvasSize.y};

/// Pointer targets in drawing order (later ones on top), each with its inverse placement, its
/// canvas bounds and the masks that clip it.
class HitIndex {
  public:
    /// One stretch of a segment over which the same target is topmost.
    struct Crossing {
        float from = 0, to = 0;  ///< Segment parameters (0 = start, 1 = end) it spans.
        Element* hit = nullptr;  ///< Topmost target there, or null.
    };

    /// Finds the targets of every loaded tree again (top-down, one pass), noting the state of
    /// every element it read. Targets wholly outside their masks are left out: nothing hits them.
    void build(Screens& screens);
    /// True if every element the last build() read is flagged as it was then (its target and
    /// mask components) and, where it places a target or a mask, placed as it was. Adding,
    /// removing, showing or hiding elements is not seen here: the caller watches
    /// Element::treeVersion() for those.
    bool current() const;
    /// Topmost target containing canvas point p, or null.
    Element* at(Vec2 p) const;
    /// The stretches of segment a-b in order, each with its topmost target; consecutive
    /// stretches differ in their target.
    std::vector<Crossing> along(Vec2 a, Vec2 b) const;
    size_t size() const { return targets_.size() + farTargets_.size(); }  ///< Targets indexed.

  private:
    struct Box {
        Affine2 toLocal;  // canvas to the element's local units
        Rect local;       // its own rect in local units
        Rect bounds;      // canvas bounding box
        int mask = -1;    // innermost mask around it (index into masks_), -1 if none
    };
    struct Target {
        Box box;
        Element* element = nullptr;
        long order = 0;  // drawing order: a larger one lies on top
    };
    // Adds e's subtree; true if it holds a target or a mask (its placement then matters).
    bool add(Element& e, const Affine2& toCanvas, Rect parentLocal, Vec2 parentSize, int mask);
    bool inside(const Box& b, Vec2 p) const;  // in b and in all its masks
    // Part [t0, t1] of segment a-b inside b and its masks; false if none.
    bool clip(const Box& b, Vec2 a, Vec2 d, float& t0, float& t1) const;

    std::vector<Target> targets_;     // within reach of a move, in drawing order
    std::vector<Target> farTargets_;  // wholly beyond it (only a point can land there)
    std::vector<Box> masks_;          // bounds: within every mask around them
    // Every element read, in visiting order, with a fingerprint of what build() used of it.
    struct Visit {
        const Element* element;
        std::uint64_t state;
        bool relevant;  // places a target or a mask: its rect is part of its state
    };
    std::vector<Visit> visited_;
    long order_ = 0;
};

}  // namespace engine
