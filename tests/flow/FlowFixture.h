#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/flow/Splash_Origin.h"
#include "platform/Engine.h"
#include "platform/headless/Headless.h"

/// One run of the app on the headless backend over a data folder that outlives the run, with
/// a plain start screen "Splash" (the controller and its named parts) and blank target screens.
class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts a run (ending any previous one) and loads "Splash" until its controller started.
    void launch();
    /// Ends the current run as a quit would.
    void quit();
    void frames(int n);                      ///< Runs n frames at 60 fps.
    void advance(float seconds);             ///< Runs round(seconds * 60) frames.
    void tap(const std::string& element);    ///< Taps the centre of a shown element.
    bool shown(const std::string& element);  ///< True if the element is shown in the hierarchy.
    std::string screen();                    ///< Name of the current screen.
    std::string profileText();               ///< Content of "/userPortrait.json".
    engine::Engine& engine() { return *engine_; }

    std::filesystem::path dataDir;
    engine::RecordingAudio* audio = nullptr;
    engine::HeadlessDevice* device = nullptr;
    Controller::Splash_Origin* splash = nullptr;

  private:
    std::unique_ptr<engine::Engine> engine_;
};
