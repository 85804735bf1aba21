// MIDI event tracks: written tracks read back sample-exact, damaged files are
// refused with a log line and never crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/EventTrack.h"
#include "platform/Log.h"
#include "platform/MidiFile.h"
#include "platform/Resources.h"

using engine::EventTrack;
using engine::MidiReader;
using engine::MidiWriter;
using engine::TrackEvent;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/six_songs_midi_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A format-1 file by hand: a tempo track (120 bpm, then 60 bpm from tick 960) and one note
// track at 480 ticks per quarter, with running status and a zero-velocity note-off.
std::string handMade() {
    const std::string head("MThd\0\0\0\6\0\1\0\2\x01\xe0", 14);
    const std::string tempo(
        "\0\xff\x51\x03\x07\xa1\x20\x87\x40\xff\x51\x03\x0f\x42\x40\0\xff\x2f\0", 19);
    // 60 at tick 0, 62 at 480 (running status), its note-off, 64 at 1440.
    const std::string notes(
        "\0\x90\x3c\x40\x83\x60\x3e\x40\x0a\x3e\x00\x87\x36\x40\x40\0\xff\x2f\0", 19);
    auto chunk = [](const std::string& body) {
        std::string len{0, 0, char(body.size() >> 8), char(body.size() & 0xff)};
        return std::string("MTrk") + len + body;
    };
    return head + chunk(tempo) + chunk(notes);
}

}  // namespace

TEST(MidiFiles, TempoMapGivesSamples) {
    auto tracks = MidiReader::read(handMade(), 44100);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 2u);
    // 0.5 s per quarter for two quarters, then 1 s per quarter: tick 1440 is at 1.0 + 1.0 s.
    EXPECT_EQ((*tracks)[1].events, (std::vector<TrackEvent>{{0, 60}, {22050, 62}, {88200, 64}}));
}

TEST(MidiFiles, WrittenTracksReadBackExactly) {
    TempDir dir;
    // A strum's six tones share one start sample; their order is what the game reads.
    const std::vector<EventTrack> tracks{
        {"strings", {{0, 61}, {22050, 1}, {22051, 2}, {1'323'000, 16}}},
        {"tone", {{0, 40}, {0, 45}, {0, 50}, {0, 55}, {0, 59}, {0, 64}, {22050, 64}}}};
    for (int rate : {44100, 22050, 48000}) {
        const fs::path file = dir.path / ("t" + std::to_string(rate) + ".mid");
        ASSERT_TRUE(MidiWriter::save(file, tracks, rate));
        auto bytes = engine::readFile(file);
        ASSERT_TRUE(bytes);
        auto back = MidiReader::read(*bytes, rate);
        ASSERT_TRUE(back) << rate;
        ASSERT_EQ(back->size(), 2u);
        EXPECT_EQ((*back)[0].name, "strings");
        EXPECT_EQ((*back)[0].events, tracks[0].events) << rate;
        EXPECT_EQ((*back)[1].events, tracks[1].events) << rate;
    }
    EXPECT_FALSE(MidiWriter::save(dir.path / "odd.mid", tracks, 44101));
    EXPECT_FALSE(MidiWriter::save(dir.path / "bad.mid", {{"", {{0, 200}}}}, 44100));
}

TEST(MidiFiles, DamagedFilesAreRefusedWithALogLine) {
    engine::Log::setEcho(false);
    const std::string good = handMade();
    for (const std::string& bad :
         {std::string(), std::string("not a midi file at all"), good.substr(0, 20),
          good.substr(0, good.size() - 5), std::string("MThd\0\0\0\6\0\1\0\1\0\0", 14),
          // timed in SMPTE frames, which is not read
          std::string("MThd\0\0\0\6\0\0\0\1\xe7\x28MTrk\0\0\0\4\0\xff\x2f\0", 26)}) {
        engine::Log::clear();
        EXPECT_FALSE(MidiReader::read(bad, 44100)) << bad.size();
        EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "MIDI")) << bad.size();
    }
    // Every cut and many flipped bytes: each read ends, with tracks or with a refusal.
    for (size_t n = 0; n < good.size(); ++n)
        (void)MidiReader::read(good.substr(0, n), 44100);
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string b = good;
        for (int k = 0; k < 3; ++k)
            b[14 + rng() % (b.size() - 14)] = char(rng());
        (void)MidiReader::read(b, 44100);
    }
    engine::Log::setEcho(true);
}

namespace {

std::string chunk(const char* kind, const std::string& body) {
    const auto n = std::uint32_t(body.size());
    return std::string(kind, 4) + char(n >> 24) + char(n >> 16 & 0xff) + char(n >> 8 & 0xff) +
           char(n & 0xff) + body;
}

}  // namespace

// Inputs that once aborted, hid the notes or took unbounded work: each is read whole or
// refused, by the game's reader and by the song tool's alike (both parse through MidiFile).
TEST(MidiFiles, HostileShapesAreReadOrRefusedSafely) {
    engine::Log::setEcho(false);
    const std::string head1("MThd\0\0\0\6\0\0\0\1\0\1", 14);  // format 0, one track, 1 tick/quarter
    // Nine notes after the longest delta each: their ticks pass 2^31.
    std::string nine;
    for (int i = 0; i < 9; ++i)
        nine += std::string("\xff\xff\xff\x7f\x90\x3c\x64", 7);
    nine += std::string("\0\xff\x2f\0", 4);
    engine::Log::clear();
    EXPECT_FALSE(MidiReader::read(head1 + chunk("MTrk", nine), 44100));
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "two hours"));

    // A track name longer than 65,535 bytes and a chunk of an unknown kind before the track:
    // the notes are still there, the name cut.
    const std::string head("MThd\0\0\0\6\0\0\0\1\x01\xe0", 14);
    const std::string notes("\0\x90\x3c\x40\x83\x60\x3e\x40\0\xff\x2f\0", 12);
    const std::string longName(70000, 'a');
    std::string named("\0\xff\x03\x84\xa2\x70", 6);  // length 70000 as a variable quantity
    named += longName + notes;
    for (const std::string& file :
         {head + chunk("MTrk", named), head + chunk("XFIH", "anything") + chunk("MTrk", notes)}) {
        auto t = MidiReader::read(file, 44100);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->size(), 1u);
        EXPECT_EQ((*t)[0].events, (std::vector<TrackEvent>{{0, 60}, {22050, 62}}));
        EXPECT_LE((*t)[0].name.size(), engine::MidiTrack::kMaxName);
    }
    // Bounded: a file over the size bound is refused before it is read.
    EXPECT_FALSE(MidiReader::read(head + std::string(engine::kMaxMidiFileBytes, '\0'), 44100));
    engine::Log::setEcho(true);
}
