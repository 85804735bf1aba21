/*
 * Gives the run one screen changer and sends its load requests to the engine's screens. Instance()
 * finds or creates the controller and marks its element to outlive screen changes, while awake,
 * onDestroy and the destructor keep the static pointer in step with the object's life.
 * loadRemember and loadExScene form a pair through exSceneName.
 */
#include "foundation/flow/SceneController.h"

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace Util {

namespace {

engine::Screens& screens() {
    return engine::Engine::current().screens();
}

}  // namespace

SceneController* SceneController::Instance() {
    // The pointer can still be set while its element is already marked destroyed; clearing it here
    // makes the search below start afresh.
    if (_instance != nullptr && _instance->element().isDestroyed()) {
        _instance = nullptr;
    }
    if (_instance == nullptr) {
        _instance = screens().findComponent<SceneController>();
    }
    if (_instance == nullptr) {
        engine::Element& holder = screens().persistentRoot().createChild("SceneController");
        _instance = &holder.addComponent<SceneController>();
    }
    // A controller placed in a screen must outlive that screen too.
    screens().keepAlive(_instance->element());
    return _instance;
}

void SceneController::awake() {
    // The first controller to awake wins; a later one leaves the pointer alone, and its
    // destruction does not clear it either.
    if (_instance == nullptr) {
        _instance = this;
    }
}

void SceneController::onDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

SceneController::~SceneController() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void SceneController::loadRightNow(const std::string& sceneName_RN) {
    screens().loadNow(sceneName_RN);
}

void SceneController::loadWithAnimation(const std::string& scene_WA) {
    engine::Engine& engine = engine::Engine::current();
    if (loadingMask.empty()) {
        loadingMask = kLoadingTemplate;
    }
    engine.resources().instantiate(loadingMask, engine.screens().currentRoot());
    _animatedLoad = engine.screens().loadInBackground(scene_WA);
    _animatedLoad->allowActivation = true;
}

void SceneController::loadRemember(const std::string& sceneName_RN) {
    // The name is taken before the change is requested, so it is that of the screen being left:
    // from "Solo", loadExScene() later returns to "Solo".
    exSceneName = screens().currentName();
    loadRightNow(sceneName_RN);
}

void SceneController::loadExScene() {
    loadRightNow(exSceneName);
}

}  // namespace Util
