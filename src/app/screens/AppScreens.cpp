/*
 * Connects screen names to the functions that build them and registers the templates for loading
 * and solo.
 */
#include "app/screens/AppScreens.h"

#include "app/screens/ChordLibScreen.h"
#include "app/screens/GuitarLibScreen.h"
#include "app/screens/GuitarScreen.h"
#include "app/screens/IntroPageScreen.h"
#include "app/screens/LoadingTemplate.h"
#include "app/screens/SoloScreen.h"
#include "app/screens/SplashScreen.h"
#include "app/screens/TutorialScreen.h"

namespace app {

// Built on the first call and shared by reference afterwards. The names must match those
// registered below, so a new screen has to be added in both places.
const std::vector<std::string>& appScreenNames() {
    static const std::vector<std::string> names = {"Splash",    "IntroPage", "Guitar",  "ChordLib",
                                                   "GuitarLib", "Solo",      "Tutorial"};
    return names;
}

void registerAppScreens(engine::Engine& engine) {
    engine::Screens& s = engine.screens();
    s.registerScreen("Splash", buildSplashScreen);
    s.registerScreen("IntroPage", buildIntroPageScreen);
    s.registerScreen("Guitar", buildGuitarScreen);
    s.registerScreen("ChordLib", buildChordLibScreen);
    s.registerScreen("GuitarLib", buildGuitarLibScreen);
    s.registerScreen("Solo", buildSoloScreen);
    s.registerScreen("Tutorial", buildTutorialScreen);
    // Templates go to the engine's resources, not to its screens, since they are instantiated by
    // name inside a screen.
    registerLoadingTemplate(engine.resources());
    registerSoloTemplates(engine.resources());
}

}  // namespace app
