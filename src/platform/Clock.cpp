#include "platform/Clock.h"

#include <algorithm>

namespace engine {

void Clock::setTimeScale(float scale) {
    scale_ = std::max(0.0f, scale);
}

void Clock::advance(float realDt) {
    // A stalled frame (debugger, window drag) must not make routines and tweens leap.
    unscaled_ = std::clamp(realDt, 0.0f, maxDelta);
    delta_ = unscaled_ * scale_;
    unscaledTime_ += unscaled_;
    time_ += delta_;
    since_ = 0;
    ++frames_;
}

}  // namespace engine
