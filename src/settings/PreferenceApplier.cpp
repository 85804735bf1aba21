#include "settings/PreferenceApplier.h"

#include <string>

#include "foundation/flow/SceneController.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "settings/Preferences.h"

namespace settings {

namespace {

// Art that is drawn mirrored in the left-handed view: the instrument's body, the finger guide,
// the fretboard, the chord charts' grids. Everything else keeps its orientation and only moves.
constexpr const char* kMirroredArt[] = {"GuitarBackground", "CrdGraphic", "FretImg", "Board"};

void markArt(engine::Element& root) {
    root.visit(true, [](const engine::Element& e) {
        for (const char* name : kMirroredArt)
            if (e.name() == name)
                if (auto* img = e.getComponent<engine::Image>())
                    img->mirrors = true;
        return true;
    });
}

}  // namespace

bool PreferenceApplier::mirrorsScreen(const std::string& name) {
    return name == "Guitar" || name == "Solo" || name == "ChordLib";
}

PreferenceApplier& PreferenceApplier::install() {
    engine::Engine& eng = engine::Engine::current();
    engine::Element& persistent = eng.screens().persistentRoot();
    if (engine::Element* e = persistent.find(kElementName))
        if (auto* a = e->getComponent<PreferenceApplier>())
            return *a;
    Preferences::load(eng.device().persistentDataPath());
    engine::Element& e = persistent.createChild(kElementName);
    e.rect().stretch();
    return e.addComponent<PreferenceApplier>();
}

void PreferenceApplier::awake() {
    // The settings button: below the key overlay's "?" in the top-right corner.
    engine::Element& b = element().createChild(kButtonName);
    b.rect().setAnchors({1, 1}, {1, 1});
    b.rect().anchoredPosition = {-44, -122};
    b.rect().setSize({64, 64});
    auto& face = b.addComponent<engine::Image>();
    face.picture = engine::Engine::current().resources().picture("Images/IconSettings");
    b.addComponent<engine::Button>().addListener(
        [] { Util::SceneController::Instance()->loadRightNow("Settings"); });
    button_ = &b;
}

void PreferenceApplier::update(float) {
    engine::Screens& screens = engine::Engine::current().screens();
    const std::string& name = screens.currentName();
    const bool mirror = Preferences::current().leftHanded && mirrorsScreen(name);
    if (screens.mirrored() != mirror) {
        screens.setMirrored(mirror);
        engine::Element::touchTree();
    }
    // Charts are made as the chord list changes: their art is marked every mirrored frame.
    if (mirror || screens.loadCount() != screen_) {
        screen_ = screens.loadCount();
        markArt(screens.currentRoot());
    }
    const bool want = name == "Guitar";
    if (button_ != nullptr && button_->activeSelf() != want)
        button_->setActive(want);
}

}  // namespace settings
