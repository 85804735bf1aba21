#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "platform/headless/Headless.h"

/// A headless engine over the build's assets folder with the screens "Guitar" (the real
/// builder) and "Blank"; all static state of the guitar library is reset around each test.
class GuitarTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads "Guitar" and runs the frame on which its start runs and its layout settles.
    void loadGuitar();
    /// Writes `text` to `name` in the persistent data folder.
    void putData(const std::string& name, const std::string& text) const;
    /// Sets the user's instrument (its skin is "Images/Skin" + name).
    void setInstrument(const std::string& name) const;
    /// Writes a profile that is past the intro, with `isBeginner` as given.
    void setProfile(bool beginner) const;
    /// Element of the loaded screens by name (fails the test if missing).
    engine::Element& el(const std::string& name) const;
    /// Canvas centre of string n's touch band.
    engine::Vec2 stringCentre(int n) const;
    /// Tone numbers of the clips started since the last clear, in order ("mute" = 100...).
    std::vector<std::string> startedClips() const;
    /// A chord with these frets and fingers.
    static Chord chord(const std::string& frets, const std::string& fingers = "0,0,0,0,0,0",
                       int id = 9000);

    std::unique_ptr<engine::HeadlessEngine> h;
};
