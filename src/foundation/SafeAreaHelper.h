#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

/// Fits its element's anchors to the display's safe area at start and again on the first
/// frame tick after the safe area changes (rotation, cut-outs).
class SafeAreaHelper : public engine::Component {
  public:
    /// Safe area last applied (display pixels); all 0 until the first fit.
    engine::Rect lastSafeArea{0, 0, 0, 0};

    /// Fits once when the element starts.
    void start() override;
    /// Refits when the safe area differs from `lastSafeArea`.
    void update(float dt) override;

  private:
    void ApplySafeArea(engine::Rect area);
};
