#include "app/screens/FollowAlpha.h"

namespace app::ui {

void FollowAlpha::update(float) {
    if (source != nullptr && label != nullptr) {
        label->color.a = source->color.a;
    }
}

}  // namespace app::ui
