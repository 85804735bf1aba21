#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setValue(float v) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    const bool changed = v != value_;
    value_ = v;
    placeHandle();
    if (!changed)
        return;
    // A listener may add listeners; walk a copy.
    const auto listeners = listeners_;
    for (auto& f : listeners)
        f(value_);
}

void Slider::addValueListener(std::function<void(float)> f) {
    listeners_.push_back(std::move(f));
}

void Slider::awake() {
    placeHandle();
}

void Slider::onPointerDown(PointerEvent& e) {
    follow(e);
}

void Slider::onDrag(PointerEvent& e) {
    follow(e);
}

void Slider::follow(const PointerEvent& e) {
    const Rect r = element().rect().canvasRect();
    if (r.w <= 0)
        return;
    const float t = std::clamp((e.position.x - r.x) / r.w, 0.0f, 1.0f);
    setValue(minValue + t * (maxValue - minValue));
}

void Slider::placeHandle() {
    if (handle == nullptr)
        return;
    const float t = normalizedValue();
    handle->rect().setAnchors({t, 0.5f}, {t, 0.5f});
    handle->rect().anchoredPosition = {0, 0};
}

}  // namespace engine
