/*
 * Binds screen names to the functions that build them, and lists the same ten names for the
 * screenshot run. That run first calls registerAppScreens through setUpEngine, then loads the
 * listed names one after another in a single session and names each PNG after its screen. A name
 * must therefore be spelled alike in both functions.
 */
#include "app/AppScreens.h"

#include "app/GuitarScreen.h"
#include "chordlib/ChordLibScreen.h"
#include "foundation/flow/LoadingTemplate.h"
#include "foundation/flow/SplashScreen.h"
#include "guitar/TutorialScreen.h"
#include "guitarlib/GuitarLibScreen.h"
#include "onboarding/IntroPageScreen.h"
#include "practice/Calibration.h"
#include "practice/ProgressView.h"
#include "settings/SettingsScreen.h"
#include "solo/SoloScreen.h"

namespace screens {

const std::vector<std::string>& appScreenNames() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<std::string> names = {
        "Splash", "IntroPage", "Guitar",      "ChordLib", "GuitarLib",
        "Solo",   "Tutorial",  "Calibration", "Progress", "Settings"};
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
    s.registerScreen("Settings", settings::buildSettingsScreen);
    s.registerScreen("Calibration", Practice::buildCalibrationScreen);
    s.registerScreen("Progress", Practice::buildProgressScreen);
    registerLoadingTemplate(engine.resources());
    registerSoloTemplates(engine.resources());
}

}  // namespace screens
