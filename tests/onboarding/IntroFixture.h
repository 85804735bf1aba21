#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "onboarding/IntroActors.h"
#include "onboarding/IntroPageController.h"
#include "platform/headless/Headless.h"

/// A headless engine over the build's assets with the app's real screens, the intro loaded in
/// a given device language; static state is reset around each test.
class IntroTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads "IntroPage" with the device language `language` and runs the controller's start.
    void openIntro(const std::string& language = "English");
    /// Taps the Next button (press and release at its centre), then runs one frame.
    void next();
    /// Title and the three lines as shown now.
    std::vector<std::string> block() const;
    /// Element of the loaded screens by name (fails the test if missing).
    engine::Element& el(const std::string& name) const;
    /// Clip paths started since `from` (an index into the recorded starts), with their times.
    std::vector<std::pair<std::string, double>> startsSince(size_t from) const;
    double now() const { return h->clock().time(); }  ///< Virtual time, s.

    std::unique_ptr<engine::HeadlessEngine> h;
    Controller::IntroPageController* c = nullptr;
};
