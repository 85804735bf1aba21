#pragma once
// Timed routines as C++20 coroutines, run on the main thread by the engine clock.
//
//   Routine pulse() { co_await waitSeconds(0.6f); co_await nextFrame(); co_await other(); }
//   handle = startRoutine(pulse());
//
// A wait counts from the frame on which the routine suspended (no drift correction); suspended
// routines are resumed after the frame's update() calls, at most once per frame. Prefer member
// functions as routines: a lambda's captures die with the lambda object.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Clock;

/// What a suspended routine waits for.
enum class WaitKind { None, Seconds, Unscaled, NextFrame, Until };

/// The return type of a routine; owns its coroutine frame until handed to startRoutine().
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// Coroutine state of a routine: its current wait and a nested routine it waits for.
    struct promise_type {
        WaitKind wait = WaitKind::None;   ///< Current wait.
        double until = 0;                 ///< Target (scaled or unscaled) time, s.
        long frame = 0;                   ///< Frame on which it suspended.
        std::function<bool()> condition;  ///< Predicate of a waitUntil.
        Handle child;                     ///< Nested routine being awaited (owned).

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type();
        /// True once the wait has passed on the clock's current frame.
        bool ready(const Clock& clock) const;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(h_); }  ///< True if it holds a coroutine.
    Handle release();                        ///< Gives up ownership of the frame.

    /// Advances a routine chain by one frame; true when it has finished (called by Component).
    /// A set *cancelled stops the chain from going on after a nested routine ends.
    static bool step(Handle h, const Clock& clock, const bool* cancelled = nullptr);

    /// Awaiting a routine runs it as a nested routine: its first step runs at once.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() noexcept {}
        ~NestedAwaiter();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{release()}; }

  private:
    Handle h_;
};

/// The awaitable of every timed wait.
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};

/// Waits the given scaled seconds, counted from the frame it is awaited on.
WaitAwaiter waitSeconds(float seconds);
/// Same as waitSeconds (short form).
inline WaitAwaiter wait(float seconds) {
    return waitSeconds(seconds);
}
/// Waits the given real (unscaled) seconds.
WaitAwaiter waitUnscaled(float seconds);
/// Resumes on the next frame.
WaitAwaiter nextFrame();
/// Resumes on the first later frame on which the predicate is true (checked once per frame).
WaitAwaiter waitUntil(std::function<bool()> predicate);

/// Identifies a started routine within its component; 0 = none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
