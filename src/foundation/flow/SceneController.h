#pragma once
// The one screen changer of the run.

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Screens.h"

namespace Util {

/// Resource path of the loading overlay template.
inline constexpr const char* kLoadingTemplate = "Loading";
/// The tutorial page's screen; it leads into "Guitar" itself.
inline constexpr const char* kTutorialScene = "Tutorial";
/// Where the intro pages of the first start lead: the tutorial, so a new user learns to strum
/// and to add chords before the "Guitar" screen.
inline constexpr const char* kAfterIntroScene = kTutorialScene;

/// Changes screens: at once, behind a loading overlay, or back to a remembered screen.
/// Lives on an element that outlives screen changes, from its first use to the end of the run.
class SceneController : public engine::Component {
  public:
    /// The one controller: the known one, else one in the loaded screens (then kept alive),
    /// else a new UI-less element "SceneController" kept alive across screen changes.
    static SceneController* Instance();

    /// The screen `loadExScene()` returns to; changes only through `loadRemember`.
    std::string exSceneName = "Guitar";
    /// The loading template's resource path, set by the first `loadWithAnimation` ("" before).
    std::string loadingMask;

    /// Replaces the current screen with `sceneName_RN` at the end of this frame.
    void loadRightNow(const std::string& sceneName_RN);
    /// Shows the "Loading" overlay on the current screen and loads `scene_WA` in the background;
    /// the new screen replaces the current one (and the overlay) as soon as it is ready.
    void loadWithAnimation(const std::string& scene_WA);
    /// Remembers the current screen's name in `exSceneName`, then `loadRightNow`.
    void loadRemember(const std::string& sceneName_RN);
    /// Replaces the current screen with the one named `exSceneName`.
    void loadExScene();

    /// The background load started by the last `loadWithAnimation` (null before).
    std::shared_ptr<engine::AsyncLoad> animatedLoad() const { return _animatedLoad; }

    void awake() override;
    void onDestroy() override;
    ~SceneController() override;

  private:
    static inline SceneController* _instance = nullptr;
    std::shared_ptr<engine::AsyncLoad> _animatedLoad;
};

}  // namespace Util
