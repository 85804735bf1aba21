#pragma once

#include <string>
#include <vector>

#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGraphic.h"
#include "chordlib/ChordGrid.h"
#include "chordlib/CrdAddpanelLogic.h"
#include "foundation/Chord.h"
#include "support/HeadlessAppTest.h"

/// The shared headless fixture with the real "ChordLib" and "Guitar" screens added, "Blank"
/// loaded and a returning user's profile stored.
class ChordLibTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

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
    /// Tone numbers of the clips started since the last clear of the recording, in order.
    std::vector<int> startedTones() const;
    /// The real table's chord with this id.
    static Chord chordById(int id);
};
