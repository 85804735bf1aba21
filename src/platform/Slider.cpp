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

float Slider::handleWidth() const {
    return handle == nullptr ? 0 : std::max(0.0f, handle->rect().size().x);
}

void Slider::onPointerDown(PointerEvent& e) {
    // A press on the knob grabs it where it was pressed; a press beside it jumps there.
    grab_ = 0;
    if (handle != nullptr) {
        const Rect k = handle->rect().canvasRect();
        if (k.contains(e.position))
            grab_ = e.position.x - (k.x + k.w / 2);
    }
    follow(e);
}

void Slider::onDrag(PointerEvent& e) {
    follow(e);
}

void Slider::follow(const PointerEvent& e) {
    const Rect r = element().rect().canvasRect();
    // The knob's centre travels between half a knob in from each end.
    const float hw =
        std::min(handleWidth(), r.w) * r.w / std::max(element().rect().size().x, 1e-6f);
    const float travel = r.w - hw;
    if (travel <= 0)
        return;
    const float t = std::clamp((e.position.x - grab_ - (r.x + hw / 2)) / travel, 0.0f, 1.0f);
    setValue(minValue + t * (maxValue - minValue));
}

void Slider::placeHandle() {
    if (handle == nullptr)
        return;
    const float t = normalizedValue();
    // Inside the track at both ends: the knob never overhangs it.
    const float hw = std::min(handleWidth(), element().rect().size().x);
    handle->rect().setAnchors({t, 0.5f}, {t, 0.5f});
    handle->rect().pivot = {0.5f, 0.5f};
    handle->rect().anchoredPosition = {(0.5f - t) * hw, 0};
}

}  // namespace engine
