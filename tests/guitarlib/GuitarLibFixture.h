#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guitarlib/GtLibStyleContoller.h"
#include "platform/headless/Headless.h"

/// A headless engine over the build's assets with the real "GuitarLib" and "Guitar" screens;
/// all static state is reset around each test.
class GuitarLibTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Stores `name` as the user's instrument (skin "Images/Skin" + name).
    void setInstrument(const std::string& name) const;
    /// The stored instrument file's text ("" if none).
    std::string instrumentFile() const;
    /// Writes a profile past the start screen, with `songs` song games started.
    void setProfile(int songs = 0) const;
    /// Loads "GuitarLib" and runs the frame on which its controller starts.
    void openLibrary();
    /// The screen's controller.
    Controller::GtLibStyleContoller& lib() const;
    /// Drags across the scroll view by `dx` canvas units (negative = towards later pages).
    void dragBy(float dx, float seconds = 0.4f);
    /// Presses the choose button and runs the frame on which "Guitar" replaces the screen.
    void choose();
    /// Element of the loaded screens by name (fails the test if missing).
    engine::Element& el(const std::string& name) const;
    /// Clip paths started since the last clear.
    std::vector<std::string> started() const { return h->audio().startedClips(); }

    std::unique_ptr<engine::HeadlessEngine> h;
};
