/*
 * Advances coroutines by polling them against the clock. Awaiting a timed wait stores its kind and
 * target in the promise; step() then descends through the child links to the innermost routine and
 * resumes it once ready() agrees. Each coroutine frame has one owner at a time, passed from
 * Routine to NestedAwaiter to the parent's promise, or to whoever calls release().
 */
#include "platform/Routine.h"

#include <exception>
#include <string>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace {
// Summed float frame steps land a hair short of round targets (30 * 1/60 s).
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type. It is then swallowed, so the routine counts as
        // finished and an awaiting parent carries on.
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("Routine ended by an exception");
    }
}

Routine::promise_type::~promise_type() {
    // Destroying a parent thus frees the whole nested chain below it.
    if (child)
        child.destroy();
}

bool Routine::promise_type::ready(const Clock& clock) const {
    if (clock.frameCount() <= frame)
        return false;  // never resumed on the frame it suspended on
    switch (wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return clock.time() + kTimeSlack >= until;
        case WaitKind::Unscaled:
            return clock.unscaledTime() + kTimeSlack >= until;
        case WaitKind::Until:
            // An empty predicate counts as true.
            return !condition || condition();
    }
    return true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_)
            h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_)
        h_.destroy();
}

Routine::Handle Routine::release() {
    Handle h = h_;
    h_ = {};
    return h;
}

bool Routine::step(Handle h, const Clock& clock, const bool* cancelled) {
    auto& p = h.promise();
    if (p.child) {
        if (!step(p.child, clock, cancelled))
            return false;
        // The final suspend keeps a finished frame alive, so it must be freed here; clearing the
        // handle stops the promise's destructor from freeing it twice.
        p.child.destroy();
        p.child = {};
        if (cancelled && *cancelled)
            return false;
        // the nested routine ended this frame: the caller goes on at once
    } else if (!p.ready(clock)) {
        return false;
    }
    // Must be cleared before resume(), since the routine may store its next wait while running.
    p.wait = WaitKind::None;
    p.condition = nullptr;
    h.resume();
    return h.done();
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    child.resume();  // the nested routine's first step runs now, like a started one
    if (child.done()) {
        child.destroy();
        child = {};
        // Returning false lets the parent continue without suspending at all.
        return false;
    }
    parent.promise().child = child;
    child = {};
    return true;
}

Routine::NestedAwaiter::~NestedAwaiter() {
    if (child)
        child.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.condition = std::move(condition);
    Engine* e = Engine::currentOrNull();
    const Clock* c = e ? &e->clock() : nullptr;
    // Targets are absolute: 0.5 s awaited at time 2.0 gives 2.5. Without an engine, counting
    // starts from zero.
    p.frame = c ? c->frameCount() : 0;
    if (kind == WaitKind::Seconds)
        p.until = (c ? c->time() : 0.0) + seconds;
    else if (kind == WaitKind::Unscaled)
        p.until = (c ? c->unscaledTime() : 0.0) + seconds;
}

WaitAwaiter waitSeconds(float seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
WaitAwaiter waitUnscaled(float seconds) {
    return {WaitKind::Unscaled, seconds, {}};
}
WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
// The predicate is not tested at the await itself, but first on a later frame.
WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}

}  // namespace engine
