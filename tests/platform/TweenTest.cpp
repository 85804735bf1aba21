// Tweens on the virtual clock: eases, speed-based durations, killing and dead targets.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Engine.h"
#include "platform/Image.h"

using namespace engine;
using namespace enginetest;

TEST(Ease, CurveValues) {
    // InCubic is t cubed and OutQuad is 1 - (1 - t)², so 0.25 gives 0.015625 and 0.4375. Default
    // gives the same value as OutQuad. The four OutBounce times fall on its four arcs, one each.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InCubic, 0.25f, 0.015625f}, {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},   {Ease::Default, 0.25f, 0.4375f},
        {Ease::OutBounce, 0.2f, 0.3025f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},    {Ease::OutBounce, 0.95f, 0.984531f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-4f) << int(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InCubic, Ease::OutQuad, Ease::OutBounce, Ease::Default}) {
        // The ends must be exact, or a tween would start with a jump or stop short of its target.
        EXPECT_FLOAT_EQ(evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(evaluate(e, 1), 1);
        EXPECT_FLOAT_EQ(evaluate(e, 2), 1);  // clamped
    }
}

using Tweening = EngineFixture;

TEST_F(Tweening, ValuesAtChosenTimesForEachEase) {
    struct Case {
        Ease ease;
        float at, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 25}, {Ease::InCubic, 0.5f, 12.5f},      {Ease::OutQuad, 0.5f, 75},
        {Ease::Default, 0.5f, 75}, {Ease::OutBounce, 0.5f, 76.5625f}, {Ease::Linear, 1.0f, 100},
    };
    for (auto& c : cases) {
        // Each case gets a fresh element at x = 0 and moves it to 100, so the expected position is
        // the eased value times 100: InCubic at 0.5 gives 12.5.
        Element& e = root().createChild("e");
        tweenAnchorPosX(e, 100, 1.0f).setEase(c.ease);
        h.advance(c.at);
        EXPECT_NEAR(e.rect().anchoredPosition.x, c.expected, 0.01f) << int(c.ease) << " " << c.at;
        // Most of these tweens are still running here, so they are killed before their target
        // goes, and the step below lets the removal finish before the next case.
        killTweens(&e);
        e.destroy();
        h.step();
    }
}

TEST_F(Tweening, SpeedBasedDelayAndCompletion) {
    Element& e = root().createChild("e");
    e.rect().anchoredPosition = {0, 0};
    int done = 0;
    // With speedBased() the 100 is units per second, not a duration: 200 units take 2 s. With the
    // 0.5 s delay the tween is over after 2.5 s.
    tweenAnchorPos(e, {0, 200}, 100)
        .speedBased()
        .setEase(Ease::Linear)
        .setDelay(0.5f)
        .onComplete([&] { ++done; });
    h.advance(0.5f);
    EXPECT_NEAR(e.rect().anchoredPosition.y, 0, 0.01f);  // still in its delay
    h.advance(1.0f);
    EXPECT_NEAR(e.rect().anchoredPosition.y, 100, 0.01f);
    h.advance(1.0f);
    EXPECT_FLOAT_EQ(e.rect().anchoredPosition.y, 200);
    EXPECT_EQ(done, 1);
    // A completed tween is also taken out of the list, not just left idle.
    EXPECT_EQ(h.engine().tweens().count(), 0);
}

TEST_F(Tweening, KillStopsWithoutCompletingUnlessAsked) {
    Element& e = root().createChild("e");
    Image& im = e.addComponent<Image>();
    int done = 0;
    tweenScaleY(e, 3, 1).setEase(Ease::Linear).onComplete([&] { ++done; });
    tweenFade(im, 0, 1).setEase(Ease::Linear);
    h.advance(0.5f);
    EXPECT_EQ(killTweens(&e), 2);  // the element's own and its image's
    // A second more would have finished both tweens if they were still running. The values stay
    // halfway instead: scale 2 between 1 and 3, alpha 0.5 between 1 and 0.
    h.advance(1.0f);
    EXPECT_NEAR(e.rect().localScale.y, 2, 0.01f);
    EXPECT_NEAR(im.color.a, 0.5f, 0.01f);
    EXPECT_EQ(done, 0);

    tweenSize(e, {10, 10}, 1).onComplete([&] { ++done; });
    // With true, the tween jumps to its end value and calls onComplete inside this call. No frame
    // runs between its start and the checks.
    killTweens(&e, true);
    EXPECT_EQ(e.rect().sizeDelta, (Vec2{10, 10}));
    EXPECT_EQ(done, 1);
}

TEST_F(Tweening, TweenOnADestroyedTargetIsDropped) {
    Element& e = root().createChild("e");
    Image& im = e.addComponent<Image>();
    int done = 0;
    tweenFade(im, 0, 1).onComplete([&] { ++done; });
    tweenScale(e, 2, 1);
    h.advance(0.2f);
    // Both tweens are still under way, one on the element and one on its image. Neither is
    // completed by the destruction, so done stays 0.
    e.destroy();
    h.advance(2.0f);  // must not touch the freed element
    EXPECT_EQ(done, 0);
    EXPECT_EQ(h.engine().tweens().count(), 0);
}

namespace {
struct StartsTween : Component {
    void update(float) override {
        if (!made) {
            made = true;
            tweenAnchorPosX(element(), 60, 1).setEase(Ease::Linear).setUnscaled();
        }
    }
    // Without this, every update would start another tween on the same position.
    bool made = false;
};
}  // namespace

TEST_F(Tweening, ATweenMadeInAFrameCountsFromTheNextOne) {
    Element& e = root().createChild("e");
    e.addComponent<StartsTween>();
    h.clock().setTimeScale(0);  // unscaled tweens ignore the time scale
    h.step();                   // made here, at 0
    EXPECT_FLOAT_EQ(e.rect().anchoredPosition.x, 0);
    // 60 units in 1 s is one unit per frame, so 30 frames give 30. If the frame that made the
    // tween counted too, this would read 31.
    h.frames(30);
    EXPECT_NEAR(e.rect().anchoredPosition.x, 30, 0.01f);
}
