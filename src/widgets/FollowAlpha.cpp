/*
 * Overwrites only the followers' alpha, so their own colours stay; without a source nothing
 * changes.
 */
#include "widgets/FollowAlpha.h"

namespace screens::ui {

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

}  // namespace screens::ui
