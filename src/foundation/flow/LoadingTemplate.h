#pragma once
// The loading overlay template "Loading".

#include "platform/Element.h"
#include "platform/Resources.h"

namespace screens {

/// Builds the overlay: a full-screen shade that swallows touches and a spinning circle.
void buildLoadingTemplate(engine::Element& root);
/// Registers buildLoadingTemplate as the template "Loading".
void registerLoadingTemplate(engine::Resources& resources);

}  // namespace screens
