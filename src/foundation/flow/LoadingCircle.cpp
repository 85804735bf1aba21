/*
 * Takes the element's rect at start, then turns it in proportion to elapsed time.
 */
#include "foundation/flow/LoadingCircle.h"

#include "platform/Element.h"

namespace Util {

void LoadingCircle::start() {
    rectComponent = &element().rect();
}

void LoadingCircle::update(float dt) {
    if (rectComponent != nullptr) {
        // Half a second at 300 adds -150.
        rectComponent->rotation += -rotateSpeed * dt;
    }
}

}  // namespace Util
