#pragma once
// A horizontal slider: press or drag along its rect to set a value between two ends.

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"

namespace engine {

/// Maps the pointer's x across the element's rect onto minValue..maxValue (which may be
/// reversed); moves `handle` (anchored on this element) to match, kept inside the track. A
/// press on the knob (which should take touches, so they reach the slider) grabs it.
class Slider : public Component {
  public:
    float minValue = 0;         ///< Value at the left end.
    float maxValue = 1;         ///< Value at the right end.
    Element* handle = nullptr;  ///< Knob moved along the track (child of this element).

    float value() const { return value_; }  ///< Current value.
    /// Sets the value (clamped between the ends), moves the handle, calls the listeners if it
    /// changed.
    void setValue(float v);
    /// Fraction of the way from the left end, 0..1.
    float normalizedValue() const;
    void addValueListener(std::function<void(float)> f);  ///< Called when the value changes.

    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return kPointerDown | kPointerDragAll; }
    void onPointerDown(PointerEvent& e) override;  ///< Jumps to the pressed point.
    void onDrag(PointerEvent& e) override;         ///< Follows the pointer.
    void awake() override;                         ///< Places the handle for the start value.

  private:
    void follow(const PointerEvent& e);
    void placeHandle();
    float handleWidth() const;
    float value_ = 0;
    float grab_ = 0;  // canvas x of the press from the knob's centre
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
