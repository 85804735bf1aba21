#pragma once
// The spinner of the loading overlay.

#include "platform/Component.h"
#include "platform/RectTransform.h"

namespace Util {

/// Turns its element clockwise at `rotateSpeed` degrees per second.
class LoadingCircle : public engine::Component {
  public:
    float rotateSpeed = 300;  ///< Degrees per second.
    /// Its own rect, taken when it starts (null before).
    engine::RectTransform* rectComponent = nullptr;

    void start() override;
    /// Rotates the rect by -rotateSpeed * dt degrees (clockwise; dt in scaled seconds).
    void update(float dt) override;
};

}  // namespace Util
