#pragma once
// The data handed to pointer handlers.

#include "platform/Math.h"

namespace engine {

class Element;

/// Mouse pointer id (touches are 0, 1, 2, ...).
inline constexpr int kMousePointer = -1;

/// One pointer event, as seen by the component handling it.
struct PointerEvent {
    int pointerId = 0;           ///< kMousePointer or the touch finger index.
    Vec2 position;               ///< Current canvas position.
    Vec2 delta;                  ///< Movement since the previous event, canvas units.
    Vec2 pressPosition;          ///< Canvas position of the down.
    Element* hit = nullptr;      ///< Topmost element under the pointer (may be null).
    Element* pressed = nullptr;  ///< Element that took the down/click (may be null).
    bool dragging = false;       ///< True once the drag threshold was passed.
    /// When the pointer was at `position` (unscaled engine time, s): for a move that crosses
    /// elements, the time interpolated along the move to each crossing.
    double time = 0;
    /// Speed of the move that brought the pointer here, canvas units per s (0 for a down).
    float speed = 0;
};

/// Which pointer events a component handles (a bit mask).
enum PointerEvents : unsigned {
    kPointerNone = 0,
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kPointerEnter = 1u << 3,
    kPointerExit = 1u << 4,
    kPointerBeginDrag = 1u << 5,
    kPointerDrag = 1u << 6,
    kPointerEndDrag = 1u << 7,
    kPointerDragAll = kPointerBeginDrag | kPointerDrag | kPointerEndDrag,
    kPointerAll = 0xffu,
};

}  // namespace engine
