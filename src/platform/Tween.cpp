/*
 * Animates values over time and keeps the list of running animations. Each tween function wraps a
 * getter and a setter in a ValueTween and adds it to the current engine's Tweens, whose tick
 * advances every entry it held at the start. A tween waits out its delay, reads its starting
 * value, then applies eased steps until finish sets the end value and runs the callback. Ended
 * tweens are only marked dead; they leave the list once no tick or kill by target is walking it,
 * because callbacks may add or kill tweens meanwhile.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

namespace engine {

float evaluate(Ease ease, float t) {
    t = clamp(t, 0, 1);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutQuad:
        case Ease::Default:
            // Rises fast and levels off: t = 0.5 gives -0.5 * (0.5 - 2) = 0.75.
            return -t * (t - 2);
        // Four parabolas that meet at height 1, each shifted to its own lowest point. At t = 1 the
        // last gives 7.5625 * (0.125 / 2.75)^2 + 0.984375 = 0.015625 + 0.984375 = 1.
        case Ease::OutBounce: {
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1 / d)
                return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

Tween::Tween(const void* target, Element* owner, float durationOrSpeed)
    : target_(target), owner_(owner), duration_(durationOrSpeed) {}

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::setDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
// The constructor's number is then read as units per second; tick turns it into a duration once
// the starting value is known.
Tween& Tween::speedBased() {
    speedBased_ = true;
    return *this;
}
Tween& Tween::setUnscaled() {
    unscaled_ = true;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
}

Tween& Tween::lowFrameRate() {
    lowRate_ = true;
    return *this;
}

// Jumps to the end from any state. A tween still in its delay has to begin first, so that its
// starting state is set before apply.
void Tween::finish() {
    if (!begun_) {
        begin();
        begun_ = true;
    }
    // The end value is applied and the tween marked dead before the callback, which therefore sees
    // the final state and cannot complete this tween again through kill.
    apply(1);
    dead_ = true;
    if (auto f = std::move(onComplete_))
        f();
}

void Tween::kill(bool complete) {
    if (dead_)
        return;
    if (complete)
        finish();
    dead_ = true;
}

// Returns true while the tween still has time to run.
bool Tween::tick(float dt, float unscaledDt, long frame) {
    if (dead_)
        return false;
    if (owner_ && owner_->isDestroyed()) {
        dead_ = true;  // its target is going away: drop it, never complete it
        return false;
    }
    // A tween made during this frame starts now and counts time from the next frame on.
    float step = frame == createdFrame_ ? 0.0f : (unscaled_ ? unscaledDt : dt);
    // The delay is part of elapsed_, so a step that overshoots it carries the rest into the run:
    // delay 0.5 and elapsed 0.6 start at 0.1 s.
    elapsed_ += step;
    if (elapsed_ < delay_)
        return true;
    // The start is read only after the delay, so changes made to the value in the meantime are
    // respected.
    if (!begun_) {
        begin();
        begun_ = true;
        // Needs begin first, since distance uses the starting value: 300 units at speed 600 become
        // 0.5 s. A speed of 0 or less ends the tween at once.
        if (speedBased_)
            duration_ = duration_ > 0 ? distance() / duration_ : 0;
    }
    const double run = elapsed_ - delay_;
    // The small tolerance keeps rounding in the summed steps from costing one more frame.
    if (duration_ <= 0 || run + 1e-6 >= duration_) {
        finish();
        return false;
    }
    apply(evaluate(ease_, float(run / duration_)));
    return true;
}

// The tween is held by pointer, so the returned reference survives growth of the list, but not the
// sweep after the tween has ended.
Tween& Tweens::add(std::unique_ptr<Tween> t) {
    t->id_ = nextId_++;
    Engine* e = Engine::currentOrNull();
    t->createdFrame_ = e ? e->clock().frameCount() : frame_;
    // Outside a frame (between ticks) the next tick is the first with time for it.
    if (e && !e->inFrame())
        t->createdFrame_ = -1;
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

void Tweens::tick(float dt, float unscaledDt, long frame) {
    frame_ = frame;
    ++depth_;
    // Tweens that callbacks add during this pass lie beyond n and wait for the next tick.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i)
        tweens_[i]->tick(dt, unscaledDt, frame);
    --depth_;
    // A low-frame-rate tween's last step is as slow a change as the ones before it.
    endedLowRate_.clear();
    // Must run before the sweep below, which destroys the ended tweens and their owner pointers.
    for (const auto& t : tweens_)
        if (t->dead_ && t->lowRate_ && t->owner_ != nullptr)
            endedLowRate_.push_back(t->owner_);
    if (depth_ == 0)
        std::erase_if(tweens_, [](auto& t) { return t->dead_; });
}

// Matches target or owner, so passing an element also stops tweens on its components, such as a
// fade of its Image. Returns how many were stopped.
int Tweens::kill(const void* target, bool complete) {
    int n = 0;
    // Holds off sweeps by nested calls, so indices and the reference t stay valid while completion
    // callbacks run.
    ++depth_;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (!t.dead_ && (t.target_ == target || t.owner_ == target)) {
            t.kill(complete);
            ++n;
        }
    }
    --depth_;
    if (depth_ == 0)
        std::erase_if(tweens_, [](auto& t) { return t->dead_; });
    return n;
}

bool Tweens::kill(std::uint64_t id, bool complete) {
    for (auto& t : tweens_)
        if (t->id_ == id && !t->dead_) {
            t->kill(complete);
            return true;
        }
    return false;
}

bool Tweens::isActive(std::uint64_t id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](auto& t) { return t->id_ == id && !t->dead_; });
}

bool Tweens::isTweening(const void* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) {
        return !t->dead_ && (t->target_ == target || t->owner_ == target);
    });
}

// Lists, without duplicates, the elements moved only by low-frame-rate tweens, including those
// whose last such tween ended in the latest tick.
void Tweens::lowRateOwners(std::vector<const Element*>& out) const {
    out.clear();
    for (const Element* e : endedLowRate_)
        if (std::find(out.begin(), out.end(), e) == out.end())
            out.push_back(e);
    for (const auto& t : tweens_)
        if (!t->dead_ && t->lowRate_ && t->owner_ != nullptr &&
            std::find(out.begin(), out.end(), t->owner_) == out.end())
            out.push_back(t->owner_);
    // An element that a full-rate tween also moves needs every frame.
    for (const auto& t : tweens_)
        if (!t->dead_ && !t->lowRate_)
            std::erase(out, t->owner_);
}

int Tweens::count() const {
    // Dead tweens may still be in the list during a tick, so they are left out.
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead_; }));
}

void Tweens::dropOwner(const Element* owner) {
    // The list holds bare pointers, and this one must not be handed out after its element is gone.
    std::erase(endedLowRate_, owner);
    for (auto& t : tweens_)
        if (t->owner_ == owner) {
            t->dead_ = true;
            // During a tick the entry stays in the list, and the scan for ended low-rate tweens
            // would otherwise pick up the stale owner.
            t->owner_ = nullptr;
            t->target_ = nullptr;
        }
    if (depth_ == 0)
        std::erase_if(tweens_, [](auto& t) { return t->dead_; });
}

void Tweens::clear() {
    endedLowRate_.clear();
    // Nothing completes here: values stay where they are and no callbacks run. Inside a tick, the
    // entries are removed when it ends.
    for (auto& t : tweens_)
        t->dead_ = true;
    if (depth_ == 0)
        tweens_.clear();
}

namespace {

float dist(float a, float b) {
    return std::fabs(b - a);
}
float dist(Vec2 a, Vec2 b) {
    return (b - a).length();
}
float dist(Vec3 a, Vec3 b) {
    return (b - a).length();
}
float dist(Color a, Color b) {
    // Distance over all four channels, alpha included, so a speed-based colour tween counts a pure
    // fade too.
    return std::sqrt((b.r - a.r) * (b.r - a.r) + (b.g - a.g) * (b.g - a.g) +
                     (b.b - a.b) * (b.b - a.b) + (b.a - a.a) * (b.a - a.a));
}

// A tween of one value reached through a getter and a setter.
template <class V>
class ValueTween : public Tween {
  public:
    ValueTween(const void* target, Element* owner, V to, float d, std::function<V()> get,
               std::function<void(V)> set)
        : Tween(target, owner, d), to_(to), get_(std::move(get)), set_(std::move(set)) {}

  protected:
    void begin() override { from_ = get_(); }
    // The end is set exactly rather than interpolated, so no rounding error remains.
    void apply(float e) override { set_(e >= 1 ? to_ : lerp(from_, to_, e)); }
    float distance() const override { return dist(from_, to_); }

  private:
    V from_{}, to_;
    std::function<V()> get_;
    std::function<void(V)> set_;
};

// Requires a current engine. The element is the owner, whose destruction drops the tween.
template <class V>
Tween& make(const void* target, Element& owner, V to, float d, std::function<V()> get,
            std::function<void(V)> set) {
    return Engine::current().tweens().add(
        std::make_unique<ValueTween<V>>(target, &owner, to, d, std::move(get), std::move(set)));
}

}  // namespace

Tween& tweenFade(Image& im, float alpha, float d) {
    // The lambdas refer to the image itself, so the tween must not step after the image is gone.
    return make<float>(
        &im, im.element(), alpha, d, [&im] { return im.color.a; },
        [&im](float a) { im.color.a = a; });
}
Tween& tweenFade(Text& tx, float alpha, float d) {
    return make<float>(
        &tx, tx.element(), alpha, d, [&tx] { return tx.color.a; },
        [&tx](float a) { tx.color.a = a; });
}
Tween& tweenColor(Image& im, Color c, float d) {
    return make<Color>(
        &im, im.element(), c, d, [&im] { return im.color; }, [&im](Color v) { im.color = v; });
}
Tween& tweenColor(Text& tx, Color c, float d) {
    return make<Color>(
        &tx, tx.element(), c, d, [&tx] { return tx.color; }, [&tx](Color v) { tx.color = v; });
}
Tween& tweenScale(Element& e, Vec3 s, float d) {
    return make<Vec3>(
        &e, e, s, d, [&e] { return e.rect().localScale; },
        [&e](Vec3 v) { e.rect().localScale = v; });
}
Tween& tweenScale(Element& e, float s, float d) {
    return tweenScale(e, Vec3{s, s, s}, d);
}
// Writes x alone, so it can run beside a tween of y; the Vec3 form overwrites every axis on each
// step.
Tween& tweenScaleX(Element& e, float x, float d) {
    return make<float>(
        &e, e, x, d, [&e] { return e.rect().localScale.x; },
        [&e](float v) { e.rect().localScale.x = v; });
}
Tween& tweenScaleY(Element& e, float y, float d) {
    return make<float>(
        &e, e, y, d, [&e] { return e.rect().localScale.y; },
        [&e](float v) { e.rect().localScale.y = v; });
}
Tween& tweenAnchorPos(Element& e, Vec2 p, float d) {
    return make<Vec2>(
        &e, e, p, d, [&e] { return e.rect().anchoredPosition; },
        [&e](Vec2 v) { e.rect().anchoredPosition = v; });
}
Tween& tweenAnchorPosX(Element& e, float x, float d) {
    return make<float>(
        &e, e, x, d, [&e] { return e.rect().anchoredPosition.x; },
        [&e](float v) { e.rect().anchoredPosition.x = v; });
}
Tween& tweenAnchorPosY(Element& e, float y, float d) {
    return make<float>(
        &e, e, y, d, [&e] { return e.rect().anchoredPosition.y; },
        [&e](float v) { e.rect().anchoredPosition.y = v; });
}
Tween& tweenSize(Element& e, Vec2 s, float d) {
    return make<Vec2>(
        &e, e, s, d, [&e] { return e.rect().sizeDelta; }, [&e](Vec2 v) { e.rect().sizeDelta = v; });
}
Tween& tweenRotation(Element& e, float deg, float d) {
    // Plain interpolation of the number, not the shortest turn: 350 to 10 passes through 180.
    return make<float>(
        &e, e, deg, d, [&e] { return e.rect().rotation; },
        [&e](float v) { e.rect().rotation = v; });
}
// Each step goes through the view's own setter, which clamps to 0..1.
Tween& tweenScrollPos(ScrollRect& s, Vec2 p, float d) {
    return make<Vec2>(
        &s, s.element(), p, d, [&s] { return s.normalizedPosition(); },
        [&s](Vec2 v) { s.setNormalizedPosition(v); });
}
Tween& tweenScrollPosX(ScrollRect& s, float x, float d) {
    return make<float>(
        &s, s.element(), x, d, [&s] { return s.horizontalNormalizedPosition(); },
        [&s](float v) { s.setHorizontalNormalizedPosition(v); });
}
Tween& tweenScrollPosY(ScrollRect& s, float y, float d) {
    return make<float>(
        &s, s.element(), y, d, [&s] { return s.verticalNormalizedPosition(); },
        [&s](float v) { s.setVerticalNormalizedPosition(v); });
}
Tween& tweenValue(Element& owner, float from, float to, float d, std::function<void(float)> set) {
    // The start is the given number, not read from anywhere. With the owner as target too, killing
    // by that element stops it.
    return make<float>(
        &owner, owner, to, d, [from] { return from; }, std::move(set));
}

int killTweens(const void* target, bool complete) {
    Engine* e = Engine::currentOrNull();
    // With no engine there is nothing to stop, so this can be called during teardown.
    return e ? e->tweens().kill(target, complete) : 0;
}

}  // namespace engine
