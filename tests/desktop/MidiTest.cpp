// MIDI input through the engine's MIDI path, driven by a take of recorded messages.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "DesktopFixture.h"
#include "desktop/MidiPlayer.h"
#include "guitar/ChordCollectionLogic.h"

namespace {

struct Timed {
    double time;
    engine::MidiMessage bytes;
};

std::vector<Timed> readTake(const std::string& file) {
    std::ifstream in(file);
    std::vector<Timed> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Timed t{};
        words >> t.time;
        for (std::string hex; words >> hex;)
            t.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16)));
        out.push_back(t);
    }
    return out;
}

// The key map placed against the guitar's own layout: E2 is the open low E, each string's open
// note is where the next one takes over, fret 15 of the high E is the top.
TEST(MidiMap, NotesGoToTheStringThatPlaysThemLowest) {
    struct Case {
        int note;
        int string;
    };
    const Case cases[] = {{40, 6}, {44, 6}, {45, 5}, {50, 4}, {55, 3},
                          {58, 3}, {59, 2}, {63, 2}, {64, 1}, {79, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(desktop::MidiMap::stringFor(c.note), c.string) << c.note;
    EXPECT_FALSE(desktop::MidiMap::stringFor(39));
    EXPECT_FALSE(desktop::MidiMap::stringFor(80));
    EXPECT_FLOAT_EQ(desktop::MidiMap::gainOf(127), 1);
    EXPECT_NEAR(desktop::MidiMap::gainOf(64), 0.254f, 1e-3);
}

TEST_F(DesktopTest, RecordedTakePlaysStringsAndChoosesChords) {
    open("Guitar");
    h->audio().clear();
    const std::vector<Timed> take =
        readTake(std::string(SIX_SOURCE_DIR) + "/tests/fixtures/midi/keyboard_take.txt");
    ASSERT_EQ(take.size(), 9u);
    const double start = h->clock().unscaledTime();
    for (const Timed& t : take) {
        while (h->clock().unscaledTime() - start < t.time)
            h->step();
        h->engine().midi().post(t.bytes);
    }
    h->advance(0.5f);
    EXPECT_EQ(h->engine().midi().delivered(), 9);
    ASSERT_TRUE(Logic::ChordCollectionLogic::hilightCrdId);
    EXPECT_EQ(Logic::ChordCollectionLogic::hilightCrdId->Full, "C") << "C1 chose chord 1";
    // Tones: E2 = 3, A2 = 8, G4 = 30; then the C strum (string 6 closed): 11 15 18 23 27.
    EXPECT_EQ(clips(), (std::vector<std::string>{"3", "8", "30", "11", "15", "18", "23", "27"}));
    const std::vector<engine::AudioEvent> s = h->audio().starts();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_NEAR(s[0].volume, 1.0f, 1e-3) << "velocity 127";
    EXPECT_NEAR(s[1].volume, desktop::MidiMap::gainOf(64), 1e-3) << "velocity 64";
    EXPECT_NEAR(s[2].volume, desktop::MidiMap::gainOf(96), 1e-3) << "velocity 96";
    // The strum's strings sound alike, at the loudness of a stroke, not the last velocity.
    for (size_t i = 4; i < s.size(); ++i)
        EXPECT_NEAR(s[i].volume, s[3].volume, 1e-3);
    EXPECT_GT(s[3].volume, 0.25f) << "louder than the slowest slide";
    // Each note sounds in the frame it arrived in.
    EXPECT_NEAR(s[0].time - start, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(s[2].time - start, 1.3, 1.0 / 60 + 1e-6);
}

}  // namespace
