#pragma once

#include <string>
#include <vector>

#include "guitarlib/GtLibStyleContoller.h"
#include "support/HeadlessAppTest.h"

/// The shared headless fixture with the real "GuitarLib" and "Guitar" screens added, "Blank"
/// loaded.
class GuitarLibTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

    /// Stores `name` as the user's instrument (skin "Images/Skin" + name).
    void setInstrument(const std::string& name) const;
    /// The stored instrument file's text ("<missing>" if none).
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
    /// Clip paths started since the last clear.
    std::vector<std::string> started() const { return h->audio().startedClips(); }
};
