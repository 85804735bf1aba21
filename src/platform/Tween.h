#pragma once
// Tweens: values of elements and UI components animated over time by the engine clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace engine {

class Element;
class Image;
class Text;
class ScrollRect;

/// Easing curves; Default is OutQuad.
enum class Ease { Linear, InCubic, OutQuad, OutBounce, Default };

/// The eased progress for t in 0..1 (t is clamped).
float evaluate(Ease ease, float t);

/// One running tween. References stay valid until it completes or is killed; keep id() if you
/// need to reach it later.
class Tween {
  public:
    virtual ~Tween() = default;
    Tween& setEase(Ease ease);       ///< Sets the ease (default Ease::Default).
    Tween& setDelay(float seconds);  ///< Waits this long before it starts, s.
    Tween& speedBased();             ///< The duration argument is units per second instead.
    Tween& setUnscaled();            ///< Runs on unscaled (real) time.
    Tween& onComplete(std::function<void()> f);  ///< Called once when it reaches its end value.
    /// Marks it as a change the eye cannot tell at 30 fps from 60 (a pulse, a glow fading), so
    /// the window may draw it at 30 fps.
    Tween& lowFrameRate();
    bool lowRate() const { return lowRate_; }  ///< True after lowFrameRate().
    void kill(bool complete = false);  ///< Stops it; complete = jump to the end (and onComplete).
    bool active() const { return !dead_; }          ///< False once completed or killed.
    std::uint64_t id() const { return id_; }        ///< Identifier for Tweens::isActive / kill.
    const void* target() const { return target_; }  ///< The object passed to the tween function.
    Element* owner() const { return owner_; }       ///< Element the target lives on.

    /// Advances by dt (scaled) / unscaledDt; returns false once finished (called by Tweens).
    bool tick(float dt, float unscaledDt, long frame);

  protected:
    Tween(const void* target, Element* owner, float durationOrSpeed);
    virtual void begin() = 0;             ///< Captures the start value.
    virtual void apply(float eased) = 0;  ///< Sets the value at eased progress.
    virtual float distance() const = 0;   ///< |end - start|, for speed-based tweens.

  private:
    friend class Tweens;
    void finish();
    const void* target_;
    Element* owner_;
    float duration_;
    float delay_ = 0;
    double elapsed_ = 0;  // summed in double: float frame steps drift short of round ends
    Ease ease_ = Ease::Default;
    bool speedBased_ = false, unscaled_ = false, begun_ = false, dead_ = false, lowRate_ = false;
    long createdFrame_ = 0;
    std::uint64_t id_ = 0;
    std::function<void()> onComplete_;
};

/// All running tweens of the engine, ticked once per frame after the routines.
class Tweens {
  public:
    /// Adds a tween (used by the tween functions below).
    Tween& add(std::unique_ptr<Tween> t);
    /// Advances every tween by one frame.
    void tick(float dt, float unscaledDt, long frame);
    /// Stops the tweens whose target or owner element is target; complete = jump to end values.
    int kill(const void* target, bool complete = false);
    bool kill(std::uint64_t id, bool complete = false);  ///< Stops one tween by id.
    bool isActive(std::uint64_t id) const;               ///< True while that tween runs.
    bool isTweening(const void* target) const;  ///< True while any tween has this target/owner.
    int count() const;                          ///< Tweens running.
    /// The elements that only low-frame-rate tweens change (each once), into `out`.
    void lowRateOwners(std::vector<const Element*>& out) const;
    /// Drops (without completing) every tween living on this element (called on its removal).
    void dropOwner(const Element* owner);
    void clear();  ///< Drops everything.

  private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<const Element*> endedLowRate_;  // owners of low-rate tweens ended last tick
    std::uint64_t nextId_ = 1;
    long frame_ = 0;
    int depth_ = 0;
};

// Tween functions: each starts at the target's value when it begins; duration in s (or units
// per second after speedBased()). They use Engine::current().tweens().

Tween& tweenFade(Image& image, float alpha, float duration);            ///< Image colour alpha.
Tween& tweenFade(Text& text, float alpha, float duration);              ///< Text colour alpha.
Tween& tweenColor(Image& image, Color color, float duration);           ///< Image colour.
Tween& tweenColor(Text& text, Color color, float duration);             ///< Text colour.
Tween& tweenScale(Element& e, Vec3 scale, float duration);              ///< localScale.
Tween& tweenScale(Element& e, float scale, float duration);             ///< Uniform localScale.
Tween& tweenScaleX(Element& e, float x, float duration);                ///< localScale.x.
Tween& tweenScaleY(Element& e, float y, float duration);                ///< localScale.y.
Tween& tweenAnchorPos(Element& e, Vec2 pos, float duration);            ///< anchoredPosition.
Tween& tweenAnchorPosX(Element& e, float x, float duration);            ///< anchoredPosition.x.
Tween& tweenAnchorPosY(Element& e, float y, float duration);            ///< anchoredPosition.y.
Tween& tweenSize(Element& e, Vec2 size, float duration);                ///< sizeDelta.
Tween& tweenRotation(Element& e, float degrees, float duration);        ///< rotation.
Tween& tweenScrollPos(ScrollRect& s, Vec2 normalized, float duration);  ///< normalizedPosition.
Tween& tweenScrollPosX(ScrollRect& s, float x, float duration);  ///< horizontal normalized pos.
Tween& tweenScrollPosY(ScrollRect& s, float y, float duration);  ///< vertical normalized pos.
/// A float driven from `from` to `to` through a setter, tied to an owner element.
Tween& tweenValue(Element& owner, float from, float to, float duration,
                  std::function<void(float)> set);
/// Stops the tweens of target (an Element*, Image*, Text* or ScrollRect*); an element's
/// includes those of its components. Returns how many.
int killTweens(const void* target, bool complete = false);

}  // namespace engine
