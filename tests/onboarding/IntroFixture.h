#pragma once

#include <string>
#include <vector>

#include "onboarding/IntroActors.h"
#include "onboarding/IntroPageController.h"
#include "support/HeadlessAppTest.h"

/// The shared headless fixture with the app's real screens, the intro loaded in a given device
/// language.
class IntroTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

    /// Loads "IntroPage" with the device language `language` and runs the controller's start.
    void openIntro(const std::string& language = "English");
    /// Taps the Next button (press and release at its centre), then runs one frame.
    void next();
    /// Title and the three lines as shown now.
    std::vector<std::string> block() const;
    /// Clip paths started since `from` (an index into the recorded starts), with their times.
    std::vector<std::pair<std::string, double>> startsSince(size_t from) const;
    double now() const { return h->clock().time(); }  ///< Virtual time, s.

    Controller::IntroPageController* c = nullptr;
};
