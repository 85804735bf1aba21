/*
 * Builds the overlay's element tree on demand: registration only stores the builder, and it runs
 * once the template is instantiated under its path.
 */
#include "foundation/flow/LoadingTemplate.h"

#include "foundation/flow/LoadingCircle.h"
#include "foundation/flow/SceneController.h"
#include "platform/Engine.h"
#include "widgets/Widgets.h"

namespace screens {

void buildLoadingTemplate(engine::Element& root) {
    root.rect().stretch();
    // Overhang: see ui::background (SDL 2.26 software renderer and full-output pictures).
    root.rect().sizeDelta = {4, 4};
    // The mask picture sits on the root itself and so fills the stretched rectangle, while the
    // circle is a centred child of fixed size.
    engine::Image& mask = root.addComponent<engine::Image>();
    mask.picture = engine::Engine::current().resources().picture("Images/LoadingMask");
    mask.raycastTarget = true;
    engine::Image& circle = ui::image(root, "LoadingCircle", "Images/Loading", {0, 0}, {160, 160});
    circle.element().addComponent<Util::LoadingCircle>();
}

void registerLoadingTemplate(engine::Resources& resources) {
    // This key must stay the path that SceneController::loadWithAnimation instantiates by default.
    resources.registerTemplate(Util::kLoadingTemplate, buildLoadingTemplate);
}

}  // namespace screens
