// The beat read from a song's tracks, against the meter and tempo its ABC source states.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/EventTrack.h"
#include "practice/SongMeter.h"

namespace fs = std::filesystem;

// What the build writes for each packaged song, read as the game reads it.
TEST(SongMeter, PackagedSongsClickOnTheirWrittenBeat) {
    const fs::path abcDir = fs::path(SIX_SOURCE_DIR) / "assets/songs";
    const char* assets = std::getenv("SIX_ASSETS_DIR");
    ASSERT_NE(assets, nullptr);
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(abcDir)) {
        if (entry.path().extension() != ".abc")
            continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string abc = ss.str();
        // The header fields "M:3/4" and "Q:1/4=100".
        int num = 0, den = 0, qn = 0, qd = 0, bpm = 0;
        const size_t mAt = abc.find("\nM:"), qAt = abc.find("\nQ:");
        ASSERT_NE(mAt, std::string::npos) << entry.path();
        ASSERT_NE(qAt, std::string::npos) << entry.path();
        ASSERT_EQ(std::sscanf(abc.c_str() + mAt + 3, " %d/%d", &num, &den), 2) << entry.path();
        ASSERT_EQ(std::sscanf(abc.c_str() + qAt + 3, " %d/%d = %d", &qn, &qd, &bpm), 3)
            << entry.path();
        const double qNote = double(qn) / qd;
        const double quarter = 60.0 / bpm * (0.25 / qNote);
        const fs::path tracks = fs::path(assets) / "Tracks" / entry.path().stem();
        auto read = [&](const char* name) {
            std::ifstream f(tracks / name, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(f)), {});
            auto t = engine::MidiReader::readMerged(bytes, 44100);
            return t ? t->events : std::vector<engine::TrackEvent>{};
        };
        const auto strings = read("strings.mid");
        const auto bass = read("bass.mid");
        ASSERT_FALSE(strings.empty()) << entry.path();
        const auto beats = read("beats.mid");
        ASSERT_FALSE(beats.empty()) << entry.path();
        const auto written = Practice::meterFromBeats(beats, strings.front().startSample, 44100);
        ASSERT_TRUE(written.has_value());
        const Practice::SongMeter meter = *written;
        SCOPED_TRACE(entry.path().stem().string() + " M:" + std::to_string(num) + "/" +
                     std::to_string(den));
        // The click's beat is the written quarter (in x/4) or the dotted quarter (in 6/8);
        // the bar has the written beats.
        const double beat =
            den == 8 && num % 3 == 0 && num > 3 ? quarter * 1.5 : quarter * 4.0 / den;
        const double ratio = meter.beat / beat;
        EXPECT_TRUE(std::abs(ratio - 1) < 0.02) << "beat " << meter.beat << " vs " << beat;
        EXPECT_EQ(meter.beatsPerBar, den == 8 && num % 3 == 0 && num > 3 ? num / 3 : num);
        // The first bar starts at or before the first note, less than a bar before it.
        const double first = double(strings.front().startSample) / 44100;
        EXPECT_LE(meter.firstBar, first + 1e-6);
        EXPECT_GT(meter.firstBar + meter.bar(), first);
        ++checked;
    }
    EXPECT_GE(checked, 10);
}
