/*
 * Copies the source picture's alpha to the linked texts and images on each update.
 */
#include "app/screens/FollowAlpha.h"

namespace app::ui {

void FollowAlpha::update(float) {
    if (source == nullptr) {
        return;
    }
    for (engine::Text* t : texts) {
        t->color.a = source->color.a;
    }
    for (engine::Image* i : images) {
        i->color.a = source->color.a;
    }
}

}  // namespace app::ui
