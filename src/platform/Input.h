#pragma once
// Pointer routing: backends report pointers in canvas units; events go to the elements hit.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/HitIndex.h"
#include "platform/Math.h"
#include "platform/PointerEvent.h"

namespace engine {

class Element;
class Screens;

/// Routes pointers (mouse = kMousePointer, touches 0..n) to the topmost pointer target.
/// Enter/exit go to every element of the hovered chain that changed (hit up to the common
/// ancestor); down/up/click/drag go to the first ancestor-or-self handling them. A long move
/// enters every element its segment crosses, in crossing order (found from the segment against
/// the targets' rects). Moves of a pointer that is not pressed are ignored (hovering never
/// strums). Up also exits. Targets are found once and reused until the trees change or something
/// they depend on moves (checked after each frame; rect writes made between frames count from
/// the next frame or Element::touchTree()).
class Input {
  public:
    explicit Input(Screens& screens) : screens_(screens) {}
    /// A finger touched / a mouse button went down, at `time` (unscaled engine time, s; the
    /// clock's realNow() when not given).
    void pointerDown(int id, Vec2 canvasPos, std::optional<double> time = std::nullopt);
    /// A pressed pointer moved, arriving there at `time` (as for pointerDown). Each element
    /// the move enters sees the time interpolated to its crossing between the previous event's
    /// time and this one's, and the move's speed.
    void pointerMove(int id, Vec2 canvasPos, std::optional<double> time = std::nullopt);
    /// The pointer was released at `time` (as for pointerDown).
    void pointerUp(int id, Vec2 canvasPos, std::optional<double> time = std::nullopt);
    void cancelAll();  ///< Releases every pressed pointer where it is.
    /// The mouse wheel turned `notches` (y > 0 away from the user, x > 0 to the right) over
    /// canvasPos: the innermost scroll view there that can move takes it. True if one moved.
    bool wheel(Vec2 canvasPos, Vec2 notches);
    bool isDown(int id) const;  ///< True while that pointer is pressed.
    int pressedCount() const;   ///< Pointers currently pressed.
    /// Topmost pointer target at p (shown, not destroyed, inside any masks), or null.
    Element* raycast(Vec2 p) const;
    static constexpr float dragThreshold = 10;  ///< Movement that begins a drag, canvas units.
    /// Longest gap between two events of a pointer over which a move is taken as steady, s;
    /// a longer one (a finger that rested) counts as unknown.
    static constexpr double maxMoveGap = 0.05;
    /// Hand speed assumed for a move whose start time is unknown, canvas units per s (a full
    /// strum of the six strings in about 20 ms).
    static constexpr float handSpeed = 30000;
    /// Drops every link to an element being freed (called through Engine::forgetElement).
    void forget(const Element* e);
    /// A frame ran and may have moved targets: they are checked (and found again if anything
    /// they depend on changed) before the next pointer event, or at once while a pointer is
    /// pressed, so a move during a touch never pays for it (called by the engine after a frame).
    void frameEnded();
    /// Index builds so far (for tests and benchmarks).
    long indexBuilds() const { return builds_; }
    /// Pointer targets currently indexed (found again first if out of date).
    size_t targetCount() const { return index().size(); }

  private:
    struct Pointer {
        PointerEvent ev;
        std::vector<Element*> hovered;  // hit element up to its root
        Element* pressTarget = nullptr;
        Element* dragTarget = nullptr;
        bool eligibleForClick = false;
        bool down = false;
        bool timeKnown = false;  // ev.time is the time of the pointer's previous event
    };
    void hover(Pointer& p, Element* hit);
    const HitIndex& index() const;
    Screens& screens_;
    std::map<int, Pointer> pointers_;
    mutable HitIndex index_;
    mutable bool indexValid_ = false;
    mutable std::uint64_t indexVersion_ = 0;
    mutable bool indexBuilt_ = false;
    mutable long builds_ = 0;
};

/// Finds the first ancestor-or-self of e with a shown, enabled component handling event.
Element* findHandler(Element* e, unsigned event);
/// Calls f(component) on every active, enabled component of e that handles event.
void sendEvent(Element& e, unsigned event, PointerEvent& ev);

}  // namespace engine
