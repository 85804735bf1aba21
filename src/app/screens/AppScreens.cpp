#include "app/screens/AppScreens.h"

#include "app/screens/ChordLibScreen.h"
#include "app/screens/GuitarScreen.h"
#include "app/screens/LoadingTemplate.h"
#include "app/screens/PlaceholderScreens.h"
#include "app/screens/SplashScreen.h"

namespace app {

const std::vector<std::string>& appScreenNames() {
    static const std::vector<std::string> names = {"Splash",   "IntroPage", "Guitar",
                                                   "ChordLib", "GuitarLib", "Solo"};
    return names;
}

void registerAppScreens(engine::Engine& engine) {
    engine::Screens& s = engine.screens();
    s.registerScreen("Splash", buildSplashScreen);
    s.registerScreen("IntroPage", buildIntroPlaceholder);
    s.registerScreen("Guitar", buildGuitarScreen);
    s.registerScreen("ChordLib", buildChordLibScreen);
    s.registerScreen("GuitarLib", buildGuitarLibPlaceholder);
    s.registerScreen("Solo", buildSoloPlaceholder);
    registerLoadingTemplate(engine.resources());
}

}  // namespace app
