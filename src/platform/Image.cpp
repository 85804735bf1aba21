/*
 * Sizes an element to its image's picture; without one, nothing changes.
 */
#include "platform/Image.h"

#include "platform/Element.h"

namespace engine {

void Image::setNativeSize() {
    if (picture)
        element().rect().setSize({float(picture->width), float(picture->height)});
}

}  // namespace engine
