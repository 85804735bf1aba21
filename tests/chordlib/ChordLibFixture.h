#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGraphic.h"
#include "chordlib/ChordGrid.h"
#include "chordlib/CrdAddpanelLogic.h"
#include "foundation/Chord.h"
#include "platform/headless/Headless.h"

/// A headless engine over the build's assets folder with the real "ChordLib" and "Guitar"
/// screens; every static of the chord bar, the tone bank and the data access is reset.
class ChordLibTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Replaces the chord table with these rows (id, root, full, frets, fingers), before use.
    struct Row {
        int id;
        std::string root, full, frets, fingers;
    };
    void useTable(const std::vector<Row>& rows) const;
    /// Writes the chord-bar file with these chords of the real table, by id, in order.
    void putBar(const std::vector<int>& ids) const;
    /// Loads "ChordLib" and runs frames until its lists and grid are built and started.
    void openLibrary();
    /// Loads "Guitar" and runs the frame on which its start runs.
    void openGuitar();

    /// Element by name in the loaded screens (fails the test when missing).
    engine::Element& el(const std::string& name) const;
    /// Taps the centre of the named element, then runs one frame.
    void tap(const std::string& name);
    /// The filter, grid and panel of the loaded screen.
    Controller::ChordFilter& filter() const;
    Controller::ChordGrid& grid() const;
    Controller::CrdAddpanelLogic& panel() const;
    /// Diagram of grid frame `i`.
    Controller::ChordGraphic& diagram(size_t i) const;
    /// Chord texts of the shown panel items, in panel order.
    std::vector<std::string> panelNames() const;
    /// Ids of the chord bar's shared list, in order.
    static std::vector<int> barIds();
    /// Whole text of a file in the persistent data folder ("<missing>" if absent).
    std::string dataFile(const std::string& name) const;
    /// Tone numbers of the clips started since the last clear of the recording, in order.
    std::vector<int> startedTones() const;
    /// The real table's chord with this id.
    static Chord chordById(int id);

    std::unique_ptr<engine::HeadlessEngine> h;
};
