#pragma once

#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "support/HeadlessAppTest.h"

/// The shared headless fixture with the real "Guitar" screen added, "Blank" loaded.
class GuitarTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

    /// Loads "Guitar" and runs the frame on which its start runs and its layout settles.
    void loadGuitar();
    /// Sets the user's instrument (its skin is "Images/Skin" + name).
    void setInstrument(const std::string& name) const;
    /// Writes a profile that is past the intro, with `isBeginner` as given.
    void setProfile(bool beginner) const;
    /// Canvas centre of string n's touch band.
    engine::Vec2 stringCentre(int n) const;
    /// Tone numbers of the clips started since the last clear, in order ("mute" = 100...).
    std::vector<std::string> startedClips() const;
    /// A chord with these frets and fingers.
    static Chord chord(const std::string& frets, const std::string& fingers = "0,0,0,0,0,0",
                       int id = 9000);
};
