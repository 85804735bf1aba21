#pragma once
// Keeps labels and small pictures as transparent as the picture they sit on, for pictures
// that fade.

#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace screens::ui {

/// Copies `source`'s colour alpha onto every listed text and image each frame (all set by
/// the screen; the followers must live as long as this component).
class FollowAlpha : public engine::Component {
  public:
    const engine::Image* source = nullptr;  ///< The fading picture.
    std::vector<engine::Text*> texts;       ///< Texts drawn on it.
    std::vector<engine::Image*> images;     ///< Pictures drawn on it.

    /// Copies the alpha; called every frame.
    void update(float dt) override;
    /// Copies the alpha once before the first frame, so nothing shows for a frame.
    void start() override { update(0); }
};

}  // namespace screens::ui
