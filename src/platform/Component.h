#pragma once
// The base of every controller living on an element.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PointerEvent.h"
#include "platform/Routine.h"

namespace engine {

class Element;

/// The engine's own drawn and clipping components, so backends dispatch without casting.
enum class ComponentKind : std::uint8_t { Other, Image, Text, ScrollRect, RectMask, LayoutGroup };

/// A behaviour attached to an element. Lifecycle: awake (when first shown after being added),
/// onEnable, start (once, before its first frame tick), update (each frame), onDisable, onDestroy.
class Component {
  public:
    Component() = default;
    /// For the engine's own kinds (Image, Text, ScrollRect, RectMask, layout groups).
    explicit Component(ComponentKind kind) : kind_(kind) {}
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Element& element() const { return *element_; }  ///< The element it lives on.
    ComponentKind kind() const { return kind_; }    ///< Which engine kind it is (or Other).
    bool enabled() const { return enabled_; }       ///< Own enabled flag.
    void setEnabled(bool on);                       ///< Enables/disables (onEnable/onDisable).
    bool isActiveAndEnabled() const;           ///< Enabled and its element shown in the hierarchy.
    bool awoken() const { return awoken_; }    ///< True once awake() ran.
    bool started() const { return started_; }  ///< True once start() ran.

    virtual void awake() {}     ///< Once, when added (or when its element is first shown).
    virtual void onEnable() {}  ///< Each time it becomes active and enabled.
    virtual void start() {}     ///< Once, before its first update().
    virtual void update(float dt) { (void)dt; }  ///< Each frame while active; dt = scaled s.
    virtual void onDisable() {}                  ///< Each time it stops being active and enabled.
    virtual void onDestroy() {}  ///< Once, when its element is removed (end of the frame).

    /// Starts a routine owned by this component; its first step runs at once.
    /// Refused (empty handle, warning) while the element is hidden or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);      ///< Stops one routine (no-op if already over).
    void stopAllRoutines();                      ///< Stops every routine of this component.
    bool isRunning(RoutineHandle handle) const;  ///< True while the routine has not finished.
    size_t routineCount() const;                 ///< Routines still running.

    /// Pointer events this component handles; default all if takesPointer() else none.
    virtual unsigned pointerEvents() const { return takesPointer() ? kPointerAll : kPointerNone; }
    /// True if this component receives pointer events (makes its element a pointer target).
    virtual bool takesPointer() const { return false; }
    /// True if this component makes its element a pointer target (Image and Text also by their
    /// raycastTarget flag).
    virtual bool isPointerTarget() const { return pointerEvents() != kPointerNone; }
    /// True if this component clips pointer hits of its element's subtree to its rect.
    virtual bool clipsPointers() const { return false; }
    virtual void onPointerDown(PointerEvent& e) { (void)e; }  ///< Pointer pressed on it.
    virtual void onPointerUp(PointerEvent& e) { (void)e; }  ///< Pointer released (it had the down).
    virtual void onPointerClick(PointerEvent& e) { (void)e; }  ///< Down and up on it, no drag.
    virtual void onPointerEnter(PointerEvent& e) { (void)e; }  ///< Pointer entered its rect.
    virtual void onPointerExit(PointerEvent& e) { (void)e; }   ///< Pointer left its rect.
    virtual void onInitializePotentialDrag(PointerEvent& e) {
        (void)e;
    }                                                       ///< Down on a drag target.
    virtual void onBeginDrag(PointerEvent& e) { (void)e; }  ///< Moved past the drag threshold.
    virtual void onDrag(PointerEvent& e) { (void)e; }       ///< Each move while dragging.
    virtual void onEndDrag(PointerEvent& e) { (void)e; }    ///< Released after dragging.

    /// Ticks the suspended routines once (called by the engine after the frame's updates).
    void tickRoutines(const Clock& clock);
    bool hasRoutineSlots() const { return !slots_.empty(); }  ///< Anything for tickRoutines().
    /// Runs start() once if due (called by the engine before the frame's updates).
    void runStartIfDue();

  private:
    friend class Element;
    friend class BuildScope;
    // One started routine; the component owns its coroutine frame.
    struct Slot {
        std::uint64_t id = 0;
        Routine::Handle handle;
        bool running = false;  // inside resume(): destroying it now would be unsafe
        bool stopped = false;  // stop asked while running; freed once it suspends
        ~Slot();
    };
    void finishSlot(Slot& s);
    void compactSlots();

    Element* element_ = nullptr;
    ComponentKind kind_ = ComponentKind::Other;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;      // onEnable was called and onDisable not yet
    bool deferred_ = false;  // added while a screen/template was being built
    bool destroyed_ = false;
    int routineDepth_ = 0;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace engine
