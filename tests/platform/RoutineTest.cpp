// Timed routines on the virtual clock: waits, nesting, and ending them safely.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Engine.h"

using namespace engine;
using namespace enginetest;

namespace {

/// Counts live coroutine locals, to see that frames are freed.
struct Guard {
    // Not owned. The destructor writes through it, so the counter must outlive the coroutine frame
    // that holds the guard.
    int* alive;
    explicit Guard(int* a) : alive(a) { ++*alive; }
    ~Guard() { --*alive; }
};

struct Runner : Component {
    std::vector<double> stamps;  // clock time at each resume
    int alive = 0;
    // A test that destroys the runner points this at an int of its own, so the count can still be
    // read once the component is gone.
    int* counter = &alive;  // where the live locals are counted
    bool flag = false;
    double now() { return Engine::current().clock().time(); }

    // Each stamp is taken right after a wait, so it holds the time of the frame that resumed the
    // routine, not the time that was asked for.
    Routine twoWaits(float s) {
        Guard g(counter);
        co_await waitSeconds(s);
        stamps.push_back(now());
        co_await waitSeconds(s);
        stamps.push_back(now());
    }
    Routine unscaled(float s) {
        co_await waitUnscaled(s);
        stamps.push_back(Engine::current().clock().unscaledTime());
    }
    Routine frames() {
        stamps.push_back(double(Engine::current().clock().frameCount()));
        co_await nextFrame();
        stamps.push_back(double(Engine::current().clock().frameCount()));
    }
    // The condition captures this and reads flag, so the component has to stay alive for as long
    // as the routine waits.
    Routine until() {
        co_await waitUntil([this] { return flag; });
        stamps.push_back(now());
    }
    Routine child() {
        Guard g(counter);
        stamps.push_back(1);
        co_await waitSeconds(0.5f);
        stamps.push_back(2);
    }
    Routine parent() {
        Guard g(counter);
        co_await child();
        stamps.push_back(3);
        co_await waitSeconds(0.5f);
        stamps.push_back(4);
    }
    // The loop has no exit, so the guard goes away only when something outside destroys the
    // suspended frame. A count of 0 afterwards proves that this happened.
    Routine forever() {
        Guard g(counter);
        for (;;)
            co_await nextFrame();
    }
    // Stops its own component's routines while it is the one running. The frame cannot be freed
    // under the running code, so 1 is still recorded, but the wait after it must not come back to
    // record 2.
    Routine stopsItself() {
        Guard g(counter);
        co_await nextFrame();
        stopAllRoutines();
        stamps.push_back(1);  // the current step still runs to its next wait
        co_await nextFrame();
        stamps.push_back(2);
    }
    // Everything after the second wait would use a component that is gone, so the routine must not
    // be resumed there.
    Routine destroysOwner() {
        Guard g(counter);
        co_await nextFrame();
        element().destroy();
        co_await nextFrame();
        stamps.push_back(99);
    }
    // Holds two guards while it waits, its own and the one in forever(), so one started routine
    // adds 2 to the count.
    Routine nestedForever() {
        Guard g(counter);
        co_await forever();
    }
};

struct Routines : EngineFixture {
    Runner& runner = root().createChild("runner").addComponent<Runner>();
};

}  // namespace

TEST_F(Routines, WaitsCountFromTheFrameTheRoutineResumedOn) {
    // 0.1 s frames: a 0.25 s wait resumes at 0.3 s; the next counts from there (0.6, not 0.5).
    runner.startRoutine(runner.twoWaits(0.25f));
    // Ten steps reach 1.0 s, well past the second resume at 0.6 s, so the routine has run to its
    // end and released its guard.
    for (int i = 0; i < 10; ++i)
        h.step(0.1f);
    ASSERT_EQ(runner.stamps.size(), 2u);
    EXPECT_NEAR(runner.stamps[0], 0.3, 1e-5);
    EXPECT_NEAR(runner.stamps[1], 0.6, 1e-5);
    EXPECT_EQ(runner.alive, 0);
}

TEST_F(Routines, ExactWaitsAt60Fps) {
    runner.startRoutine(runner.twoWaits(0.5f));
    h.advance(0.49f);
    EXPECT_TRUE(runner.stamps.empty());
    h.advance(0.02f);  // frame 30 lands on 0.5 s
    ASSERT_EQ(runner.stamps.size(), 1u);
    EXPECT_NEAR(runner.stamps[0], 0.5, 1e-4);
    h.advance(0.5f);
    ASSERT_EQ(runner.stamps.size(), 2u);
    EXPECT_NEAR(runner.stamps[1], 1.0, 1e-4);
}

TEST_F(Routines, ScaledAndUnscaledWaits) {
    // At half speed, 1 real second is 0.5 scaled seconds. The unscaled wait is over after the
    // first advance, the scaled one needs 2 real seconds. Both stamps read 1.0 because each
    // routine records the clock it waited on.
    h.clock().setTimeScale(0.5f);
    runner.startRoutine(runner.twoWaits(1.0f));
    runner.startRoutine(runner.unscaled(1.0f));
    h.advance(1.0f);
    ASSERT_EQ(runner.stamps.size(), 1u);  // only the unscaled one
    EXPECT_NEAR(runner.stamps[0], 1.0, 1e-4);
    h.advance(1.0f);
    ASSERT_EQ(runner.stamps.size(), 2u);
    EXPECT_NEAR(runner.stamps[1], 1.0, 1e-4);  // 1 scaled second after 2 real ones
}

TEST_F(Routines, NextFrameAndWaitUntil) {
    h.step();
    // The first stamp is taken inside startRoutine, before the next step. The second comes from
    // the very next frame, hence a difference of exactly 1.
    runner.startRoutine(runner.frames());  // between frames 1 and 2
    h.step();
    ASSERT_EQ(runner.stamps.size(), 2u);
    EXPECT_EQ(runner.stamps[1], runner.stamps[0] + 1);

    runner.stamps.clear();
    runner.startRoutine(runner.until());
    h.advance(0.5f);
    EXPECT_TRUE(runner.stamps.empty());
    // Setting the flag resumes nothing by itself. The condition is looked at again during the next
    // step.
    runner.flag = true;
    h.step();
    EXPECT_EQ(runner.stamps.size(), 1u);
}

TEST_F(Routines, NestedRoutineRunsFirstStepAtOnceAndParentGoesOnAfterIt) {
    runner.startRoutine(runner.parent());
    EXPECT_EQ(runner.stamps, (std::vector<double>{1}));
    // One guard belongs to the parent, which is suspended on its child, and one to the child.
    EXPECT_EQ(runner.alive, 2);
    h.advance(0.5f);
    // The child's wait ends at 0.5 s and the parent goes on in that same frame, so 2 and 3 arrive
    // together. The parent's own wait counts from there and ends at 1.0 s.
    EXPECT_EQ(runner.stamps, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(runner.alive, 1);
    h.advance(0.5f);
    EXPECT_EQ(runner.stamps, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(runner.alive, 0);
}

TEST_F(Routines, StoppingOneOrAllFreesTheFrames) {
    auto a = runner.startRoutine(runner.forever());
    auto b = runner.startRoutine(runner.nestedForever());
    runner.startRoutine(runner.forever());
    h.step();
    // The two plain routines hold one guard each and the nested one holds two: 1 + 2 + 1 = 4.
    EXPECT_EQ(runner.alive, 4);
    runner.stopRoutine(a);
    EXPECT_FALSE(runner.isRunning(a));
    EXPECT_TRUE(runner.isRunning(b));
    EXPECT_EQ(runner.alive, 3);
    runner.stopAllRoutines();
    // Ending the outer routine has to free the inner frame it waits on as well, or a guard would
    // be left over here.
    EXPECT_EQ(runner.alive, 0);
    EXPECT_EQ(runner.routineCount(), 0u);
}

TEST_F(Routines, HidingAnAncestorEndsTheRoutinesAndRefusesNewOnes) {
    Element& parent = root().createChild("parent");
    Runner& inner = parent.createChild("inner").addComponent<Runner>();
    inner.startRoutine(inner.twoWaits(0.2f));
    inner.startRoutine(inner.forever());
    EXPECT_EQ(inner.alive, 2);
    // Only the parent is switched off. The routines of the component below it end inside this
    // call, with no step in between.
    parent.setActive(false);
    EXPECT_EQ(inner.alive, 0);
    // A refused start gives a result that tests false, and the count below shows that it leaves no
    // live frame behind.
    EXPECT_FALSE(inner.startRoutine(inner.forever()));
    EXPECT_EQ(inner.alive, 0);
    parent.setActive(true);
    h.advance(1.0f);
    EXPECT_TRUE(inner.stamps.empty());  // nothing comes back after showing it again
}

TEST_F(Routines, StoppingItselfOrDestroyingItsOwnerMidFrameIsSafe) {
    runner.startRoutine(runner.stopsItself());
    h.frames(3);
    EXPECT_EQ(runner.stamps, (std::vector<double>{1}));
    EXPECT_EQ(runner.alive, 0);

    Runner& doomed = root().createChild("doomed").addComponent<Runner>();
    int outside = 0;
    int* alive = &outside;
    // Must be set before the routines start, since each guard copies the pointer when it is built.
    doomed.counter = alive;
    doomed.startRoutine(doomed.destroysOwner());
    doomed.startRoutine(doomed.forever());
    // The reference doomed must not be used after this step. The checks go through the outside
    // counter and a lookup by name instead.
    h.step();  // destroys its element; the other routine of the component ends too
    EXPECT_EQ(*alive, 0);
    EXPECT_EQ(root().find("doomed"), nullptr);
    // Further frames give any routine that was left in a list the chance to be resumed by mistake.
    h.frames(3);
}

TEST_F(Routines, DestroyedWhileSuspendedFreesCleanly) {
    int alive = 0;
    {
        Element& e = root().createChild("temp");
        Runner& r = e.addComponent<Runner>();
        r.startRoutine(r.parent());
        h.step();
        EXPECT_EQ(r.alive, 2);
        e.destroy();
        // Read before the next step, so a count of 0 means that destroy() itself ended the
        // routine, both the parent's frame and the child's.
        alive = r.alive;
    }
    EXPECT_EQ(alive, 0);
    h.step();
}
