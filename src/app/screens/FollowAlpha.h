#pragma once
// Keeps a label as transparent as the picture it sits on, for pictures that fade.

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace app::ui {

/// Copies `source`'s colour alpha onto `label` every frame (both set by the screen).
class FollowAlpha : public engine::Component {
  public:
    const engine::Image* source = nullptr;  ///< The fading picture.
    engine::Text* label = nullptr;          ///< The text drawn on it.

    /// Copies the alpha; called every frame.
    void update(float dt) override;
    /// Copies the alpha once before the first frame, so nothing shows for a frame.
    void start() override { update(0); }
};

}  // namespace app::ui
