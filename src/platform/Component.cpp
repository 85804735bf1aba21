/*
 * Keeps a component's routines in heap slots, each owning one coroutine frame, and passes enabled
 * changes on to Element::sync. startRoutine() runs the first step at once, and tickRoutines()
 * later steps the ones still suspended. A step may start or stop other routines, so a finished
 * slot is first emptied and leaves the list only once routineDepth_ is back to 0.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Element.h"
#include "platform/Log.h"

namespace engine {

Component::Slot::~Slot() {
    if (handle)
        handle.destroy();
}

Component::~Component() = default;

void Component::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    if (element_)
        Element::sync(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && element_ && element_->activeInHierarchy();
}

void Component::runStartIfDue() {
    // A component that is not live keeps its start() for later. The flag is set before the call,
    // so a nested call cannot run start() twice.
    if (started_ || !awoken_ || !live_ || destroyed_)
        return;
    started_ = true;
    start();
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!routine.valid())
        return {};
    // enabled_ is not asked here: a disabled component on a shown element can still start
    // routines.
    if (!element_ || !element_->activeInHierarchy() || destroyed_) {
        Log::warning("Routine not started: element \"" + (element_ ? element_->name() : "") +
                     "\" is hidden or destroyed");
        return {};  // the Routine's destructor frees the frame
    }
    auto slot = std::make_unique<Slot>();
    slot->id = nextRoutineId_++;
    slot->handle = routine.release();
    // The slot lives on the heap, so this reference stays valid when the first step starts further
    // routines and slots_ grows.
    Slot& s = *slot;
    slots_.push_back(std::move(slot));
    const RoutineHandle result{s.id};
    ++routineDepth_;
    s.running = true;
    s.handle.resume();  // the first step runs now, up to its first wait
    s.running = false;
    --routineDepth_;
    if (s.handle.done() || s.stopped)
        finishSlot(s);
    compactSlots();
    return result;
}

void Component::finishSlot(Slot& s) {
    s.stopped = true;
    if (s.handle) {
        auto h = s.handle;
        // Emptied before destroy(), so destructors in the frame that call back into this component
        // find the slot already over.
        s.handle = {};
        h.destroy();
    }
}

void Component::compactSlots() {
    if (routineDepth_ > 0)
        return;  // someone is walking the list
    std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return !s->handle; });
}

void Component::stopRoutine(RoutineHandle handle) {
    for (auto& s : slots_) {
        if (s->id != handle.id)
            continue;
        if (s->running)
            s->stopped = true;  // freed once it suspends
        else
            finishSlot(*s);
    }
    compactSlots();
}

void Component::stopAllRoutines() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = *slots_[i];
        if (s.running)
            s.stopped = true;
        else
            finishSlot(s);
    }
    compactSlots();
}

bool Component::isRunning(RoutineHandle handle) const {
    return std::any_of(slots_.begin(), slots_.end(), [&](const std::unique_ptr<Slot>& s) {
        return s->id == handle.id && s->handle && !s->stopped;
    });
}

size_t Component::routineCount() const {
    return size_t(std::count_if(slots_.begin(), slots_.end(), [](const std::unique_ptr<Slot>& s) {
        return s->handle && !s->stopped;
    }));
}

void Component::tickRoutines(const Clock& clock) {
    ++routineDepth_;
    // Routines started during this pass were armed on this frame and are not due yet.
    const size_t n = slots_.size();
    // With three slots, if the first stops the second, that one stays in place with an empty
    // handle and is skipped, and the third still gets its step in this pass.
    for (size_t i = 0; i < n && i < slots_.size(); ++i) {
        Slot& s = *slots_[i];
        if (!s.handle || s.stopped)
            continue;
        s.running = true;
        const bool done = Routine::step(s.handle, clock, &s.stopped);
        s.running = false;
        if (done || s.stopped)
            finishSlot(s);
    }
    --routineDepth_;
    compactSlots();
}

}  // namespace engine
