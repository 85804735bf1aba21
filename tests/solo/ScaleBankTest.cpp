// The packaged scale bank: the free-play entry first, then real scales whose steps fill an
// octave, the common ones present and no scale twice.

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Reads the bank from the source tree, so the working directory does not matter. If the file
// cannot be opened the text stays empty and parse throws, which fails the test.
nlohmann::json bank() {
    std::ifstream in(SIX_SOURCE_DIR "/assets/ScaleBank.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(ScaleBank, FreeEntryThenScalesThatFillAnOctave) {
    const nlohmann::json list = bank().at("scaleList");
    ASSERT_GE(list.size(), 15u) << "the free entry and at least 14 scales";
    EXPECT_EQ(list[0].at("scaleName"), "Free Play");
    std::set<std::vector<int>> modes;
    std::set<std::string> names;
    for (const auto& s : list) {
        const std::string name = s.at("scaleName");
        const std::vector<int> mode = s.at("mode");
        // The steps are semitones and must add up to an octave: a major scale is 2+2+1+2+2+2+1 =
        // 12.
        EXPECT_EQ(std::accumulate(mode.begin(), mode.end(), 0), 12) << name;
        for (int step : mode)
            EXPECT_TRUE(step >= 1 && step <= 4) << name << " has a step of " << step;
        // The insert runs before the name is looked at, so the steps of the free entry are
        // recorded too, and a later scale with the same steps is reported as a repeat.
        EXPECT_TRUE(modes.insert(mode).second || name == "Free Play") << name << " repeats a scale";
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    // Names are compared exactly, so renaming a scale in the bank means changing it here.
    for (const char* wanted :
         {"Major (Ionian)", "Natural Minor (Aeolian)", "Harmonic Minor", "Melodic Minor",
          "Major Pentatonic", "Minor Pentatonic", "Blues", "Dorian", "Phrygian", "Lydian",
          "Mixolydian", "Locrian", "Whole Tone", "Diminished (Whole-Half)", "Phrygian Dominant"})
        EXPECT_TRUE(names.count(wanted)) << wanted << " missing";
}

}  // namespace
