// Resources: path safety, natural picture sizes, clips, the mixer, MIDI tracks, templates.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "Helpers.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

using namespace engine;
using namespace enginetest;

namespace {

// Builds only the start of a PNG: signature, header chunk, width and height with the most
// significant byte first. There is no checksum or pixel data, so it serves for reading the size
// and not for decoding. The literals are given their lengths because a zero byte would otherwise
// end them early.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i)
            s += char((v >> (8 * i)) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

// A resource folder filled with small files, and a second folder beside it for the link tests. The
// folder is declared before the resources that are built on its path, so it exists first and is
// removed last.
struct Assets : ::testing::Test {
    TempDir dir;
    TempDir outside;
    Resources res{dir.path};
    Assets() {
        Log::setEcho(false);
        Log::clear();
        // The viewBox disagrees with the width and height on purpose: the stated 1920x1080 must
        // win, with or without a "px" unit.
        dir.write("Images/bg.svg",
                  "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "width=\"1920\" height=\"1080px\" viewBox=\"0 0 10 10\"></svg>");
        // With no width or height, the size has to come from the viewBox, 64x48.
        dir.write("Images/icon.svg",
                  "<svg viewBox=\"0 0 64 48\" xmlns=\"http://www.w3.org/2000/svg\"/>");
        dir.write("Images/photo.png", pngHeader(300, 200));
        // Two files with the same name but different sizes, so the size of the result shows which
        // extension was chosen.
        dir.write("Images/both.png", pngHeader(1, 1));
        dir.write("Images/both.svg", "<svg width=\"2\" height=\"2\"></svg>");
        dir.write("Audios/tone.wav", wavBytes(0.5));
        dir.write("Total.json", R"({"groups":[{"name":"Master","volume":0.8}]})");
        dir.write("Broken.json", "{\"groups\": [");
        dir.write("Songs.json", "[1,2]");
        outside.write("secret.txt", "nope");
    }
};

}  // namespace

TEST_F(Assets, RefusesPathsThatCouldLeaveTheFolder) {
    // The entry with a zero byte needs its length of 14, or the string would stop at "Images/bg"
    // and be an acceptable path. "a/.." would end up in the folder itself, yet it is refused like
    // other uses of "..".
    const std::string refused[] = {
        "",
        "..",
        "../secret",
        "Images/../../secret",
        "/etc/passwd",
        "Images\\bg",
        std::string("Images/bg\0.svg", 14),
        "a/..",
    };
    for (auto& p : refused) {
        // The lookups are checked as well as the predicate, so a path it refuses cannot get
        // through by way of resolve or readText.
        EXPECT_FALSE(Resources::isSafeRelative(p)) << p;
        EXPECT_FALSE(res.resolve(p, {".svg"}).has_value()) << p;
        EXPECT_FALSE(res.readText(p).has_value()) << p;
    }
    EXPECT_TRUE(Resources::isSafeRelative("Images/bg"));
    EXPECT_TRUE(Resources::isSafeRelative("Audios/Guitar/23"));
}

TEST_F(Assets, RefusesALinkThatPointsOutside) {
    // Neither path read below contains "..", so the text of the path gives no reason to refuse it.
    // The refusal must come from where the links lead.
    std::filesystem::create_symlink(outside.path / "secret.txt", dir.path / "link.txt");
    std::filesystem::create_directory_symlink(outside.path, dir.path / "away");
    EXPECT_FALSE(res.readText("link.txt").has_value());
    EXPECT_FALSE(res.readText("away/secret.txt").has_value());
    // The target file does exist, so the warning shows that the read was refused for its location
    // and not because nothing was found.
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "outside"));
}

TEST_F(Assets, PicturesWithTheirNaturalSize) {
    struct Case {
        const char* path;
        int w, h;
    } cases[] = {{"Images/bg", 1920, 1080},
                 {"Images/icon", 64, 48},
                 {"Images/photo", 300, 200},
                 {"Images/both", 2, 2} /* .svg is tried first */};
    for (auto& c : cases) {
        auto pic = res.picture(c.path);
        ASSERT_NE(pic, nullptr) << c.path;
        EXPECT_EQ(pic->width, c.w) << c.path;
        EXPECT_EQ(pic->height, c.h) << c.path;
        // The picture keeps the path it was asked for, without the extension that was found.
        EXPECT_EQ(pic->resourcePath, c.path);
    }
    // Compares pointers: the second request must return the same object, not an equal one.
    EXPECT_EQ(res.picture("Images/bg"), res.picture("Images/bg"));  // cached
    EXPECT_EQ(res.picture("Images/missing"), nullptr);
    EXPECT_NE(res.picture("Images/photo.png"), nullptr);  // an explicit extension works too
}

TEST_F(Assets, ClipsAndMixer) {
    auto clip = res.clip("Audios/tone");
    ASSERT_NE(clip, nullptr);
    // The WAV holds 0.5 * 44100 = 22050 frames, which is half a second.
    EXPECT_NEAR(clip->length, 0.5, 1e-3);
    EXPECT_EQ(clip->resourcePath, "Audios/tone");
    EXPECT_EQ(res.clip("Audios/none"), nullptr);

    auto mixer = res.mixer("Total");
    ASSERT_NE(mixer, nullptr);
    MixerGroup* master = mixer->findGroup("Master");
    ASSERT_NE(master, nullptr);
    EXPECT_FLOAT_EQ(master->volume, 0.8f);
    EXPECT_EQ(mixer->findGroup("Music"), nullptr);
    // Damaged JSON gives null and an error that names the resource, rather than a mixer with no
    // groups.
    EXPECT_EQ(res.mixer("Broken"), nullptr);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Broken"));
    // Text is read by its full file name and returned as it stands, without being parsed.
    EXPECT_EQ(res.readText("Songs.json"), "[1,2]");
}

namespace {
// Standard MIDI File builder for the tests.
std::string vlq(std::uint32_t v) {
    // The last byte carries the low seven bits with its top bit clear. Starting from it means that
    // zero still gives one byte.
    std::string out(1, char(v & 0x7f));
    // Higher groups of seven bits go in front, marked with the top bit as "more follows". For 480,
    // which is 3 * 128 + 96, the result is 0x83 0x60.
    while (v >>= 7)
        out.insert(out.begin(), char(0x80 | (v & 0x7f)));
    return out;
}
// A four-letter id, the body's length in four bytes with the most significant first, then the
// body. The length does not count the eight bytes before it.
std::string chunk(const char* id, const std::string& body) {
    std::string s(id);
    for (int i = 3; i >= 0; --i)
        s += char((body.size() >> (8 * i)) & 0xff);
    return s + body;
}
// Writes a format 1 header. The track count fills only the low byte of its field, so it must stay
// below 256. The division is in ticks per quarter note: 480 becomes 0x01 0xe0. An end-of-track
// event is added to each track, so callers pass only the events before it.
std::string smf(const std::vector<std::string>& tracks, int division = 480) {
    std::string head{0, 1, 0, char(tracks.size()), char(division >> 8), char(division & 0xff)};
    std::string s = chunk("MThd", head);
    for (auto& t : tracks)
        s += chunk("MTrk", t + std::string("\0\xff\x2f\0", 4));
    return s;
}
}  // namespace

TEST(Midi, TicksBecomeSamplesThroughTheTempoMap) {
    // Tempo 120 bpm, then 240 bpm from tick 960 (two quarters in).
    const std::string tempo = std::string("\0\xff\x51\x03\x07\xa1\x20", 7) + vlq(960) +
                              std::string("\xff\x51\x03\x03\xd0\x90", 6);
    // Note-ons 40 at 0, 45 at 480 (running status), a note-off as velocity 0, 50 at 1440.
    const std::string notes = std::string("\0\x90\x28\x64", 4) + vlq(480) +
                              std::string("\x2d\x64", 2) + vlq(10) + std::string("\x2d\x00", 2) +
                              vlq(950) + std::string("\xc0\x05", 2) + vlq(0) +
                              std::string("\x90\x32\x7f", 3);
    // The tempo changes are in the first track and the notes in the second, so the tempo map has
    // to apply across tracks.
    auto tracks = MidiReader::read(smf({tempo, notes}), 44100);
    ASSERT_TRUE(tracks.has_value());
    ASSERT_EQ(tracks->size(), 2u);
    // A track without notes keeps its place in the result, so the indices still match those in the
    // file.
    EXPECT_TRUE((*tracks)[0].events.empty());
    // 0.5 s per quarter until tick 960 (1.0 s), then 0.25 s: tick 1440 is 1.25 s
    EXPECT_EQ((*tracks)[1].events, (std::vector<TrackEvent>{{0, 40}, {22050, 45}, {55125, 50}}));
    // At 1000 samples a second a sample is a millisecond, so the last note at 1.25 s lands on
    // 1250.
    auto merged = MidiReader::readMerged(smf({tempo, notes}), 1000);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(merged->events.back(), (TrackEvent{1250, 50}));

    EXPECT_FALSE(MidiReader::read("not a midi file", 44100).has_value());
    // The header chunk takes 14 bytes, so a cut at 20 falls inside the eight bytes that open the
    // track chunk.
    EXPECT_FALSE(MidiReader::read(smf({notes}).substr(0, 20), 44100).has_value());
}

// Events the reader drops (a system-exclusive event, an unknown meta event) keep their ticks:
// the notes after them stay where they were; damaged headers and tracks are refused.
TEST(Midi, DroppedEventsKeepTheirTicksAndDamagedFilesAreRefused) {
    const std::string tempo("\0\xff\x51\x03\x07\xa1\x20", 7);  // 120 bpm
    const std::string notes =
        std::string("\0\x90\x28\x64", 4) + vlq(240) + std::string("\xf0\x02\x01\xf7", 4) +
        vlq(240) + std::string("\xff\x7f\x01\x00", 4) + vlq(0) + std::string("\x90\x2d\x64", 3);
    // The second note comes 240 + 240 + 0 = 480 ticks in, one quarter note at 120 bpm, which is
    // 500 samples at this rate. Losing the ticks of either dropped event would put it at 250.
    auto tracks = MidiReader::read(smf({tempo, notes}), 1000);
    ASSERT_TRUE(tracks.has_value());
    EXPECT_EQ((*tracks)[1].events, (std::vector<TrackEvent>{{0, 40}, {500, 45}}));

    struct Case {
        const char* what;
        std::string file;
    };
    // These start as copies of the file that was just read successfully, so a refusal comes down
    // to the one thing changed in each.
    std::string format2 = smf({tempo, notes}), smpte = format2, zeroTempo = format2;
    // The chunk id and length take bytes 0 to 7 and the format bytes 8 and 9, so this sets its low
    // byte.
    format2[9] = 2;
    // Byte 12 is the high byte of the division. Its top bit switches the meaning from ticks per
    // quarter note to SMPTE frames.
    smpte[12] = char(0xe7);
    zeroTempo = smf({std::string("\0\xff\x51\x03\0\0\0", 7), notes});
    // In the running status row the system-exclusive event cancels the earlier note-on status, so
    // the data bytes that follow have no status to belong to.
    const Case cases[] = {
        {"format 2", format2},
        {"SMPTE division", smpte},
        {"tempo of zero", zeroTempo},
        {"running status after a system-exclusive event",
         smf({std::string("\0\x90\x28\x64\0\xf0\x01\x00\0\x2d\x64", 11)})},
        {"meta type with its top bit set", smf({std::string("\0\xff\x83\x01\x00", 5)})},
        {"status byte of a system message", smf({std::string("\0\xf2\x01\x02", 4)})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(MidiReader::read(c.file, 1000).has_value()) << c.what;
}

TEST_F(Assets, EventTrackByResourcePath) {
    // No tempo is given, so the standard's default of 120 bpm applies: 960 ticks are two quarter
    // notes, one second, or 44100 samples.
    dir.write("Songs/Tune/strings.mid",
              smf({std::string("\0\x90\x3c\x40", 4) + vlq(960) + std::string("\x90\x3e\x40", 3)}));
    auto track = res.eventTrack("Songs/Tune/strings");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->events, (std::vector<TrackEvent>{{0, 60}, {44100, 62}}));
    // A path with ".." gives null here too, just like a track that does not exist.
    EXPECT_EQ(res.eventTrack("Songs/Tune/../../x"), nullptr);
}

namespace {
// Searches under its parent for "Label" when it wakes. Null means that there was no parent or that
// the label had not been built yet.
struct Wakes : Component {
    Element* seen = nullptr;
    void awake() override {
        seen = element().parent() ? element().parent()->find("Label") : nullptr;
    }
};
}  // namespace

TEST_F(Assets, TemplatesBuildUnderTheirParent) {
    TempDir empty;
    HeadlessEngine h(empty.path);
    Log::clear();
    // The icon is added before the label on purpose. Its component can find the label only if
    // instantiate holds back awake until the whole template is built.
    h.resources().registerTemplate("Prefabs/Row", [](Element& row) {
        row.rect().sizeDelta = {400, 80};
        row.createChild("Icon").addComponent<Wakes>();
        row.createChild("Label");
    });
    Element& list = h.screens().currentRoot().createChild("List");
    Element& a = h.resources().instantiate("Prefabs/Row", list);
    Element& b = h.resources().instantiate("Prefabs/Row", list);
    // The new element is named after the last part of the template's path.
    EXPECT_EQ(a.name(), "Row");
    EXPECT_EQ(list.childCount(), 2u);
    EXPECT_EQ(b.siblingIndex(), 1);
    EXPECT_EQ(a.rect().size(), (Vec2{400, 80}));
    ASSERT_NE(a.find("Icon")->getComponent<Wakes>(), nullptr);
    // Both rows contain a "Label", so this also checks that the icon found the one in its own row.
    EXPECT_EQ(a.find("Icon")->getComponent<Wakes>()->seen, a.find("Label"));
    // The result is a reference, so an unknown template still yields an element under the list, an
    // empty one, and the failure shows only in the log.
    Element& none = h.resources().instantiate("Prefabs/Nothing", list);
    EXPECT_EQ(none.childCount(), 0u);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Prefabs/Nothing"));
}

// What cannot be found is said once per path, however often it is asked for.
TEST_F(Assets, AMissingResourceIsLoggedOncePerPath) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(res.clip("Audios/Electric/12"), nullptr);
        EXPECT_EQ(res.picture("Images/none"), nullptr);
    }
    // Counts warnings alone. The comparison yields 0 or 1, which is added to the total.
    const auto count = [](std::string_view what) {
        int n = 0;
        for (const LogLine& l : Log::lines())
            n += l.level == LogLevel::Warning && l.text.find(what) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("Audios/Electric/12"), 1);
    EXPECT_EQ(count("Images/none"), 1);
    EXPECT_NE(res.clip("Audios/tone"), nullptr);
    // A clip that loads must leave no warning behind.
    EXPECT_EQ(count("Audios/tone"), 0);

    // A name from a user file (an instrument's clip folder) reaches the log escaped: one line,
    // no raw control bytes.
    EXPECT_EQ(res.clip("Audios/Bad\nname\x1b[31m/3"), nullptr);
    // The doubled backslashes stand for literal ones: the log must show the characters \n and \x1B
    // in place of the newline and escape bytes.
    EXPECT_EQ(count("Audios/Bad\\nname\\x1B[31m/3"), 1);
    for (const LogLine& l : Log::lines())
        EXPECT_EQ(l.text.find_first_of("\n\x1b"), std::string::npos) << l.text;
}

// A clip's length and rate come from its header, without setting up a decoder, for Ogg Vorbis
// files written by libsndfile at several rates and lengths, and for a file cut short.
TEST_F(Assets, ClipLengthsFromTheirHeaders) {
    struct Case {
        const char* name;
        int rate;
        double seconds;
    };
    // The lengths run from 0.05 s, only 2400 samples, to 2.5 s, so both very short and longer
    // files are covered.
    const Case cases[] = {{"a", 44100, 2.5}, {"b", 22050, 0.75}, {"c", 48000, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path / "Audios" / (std::string(c.name) + ".ogg");
        SF_INFO info{};
        info.samplerate = c.rate;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // The sample count is rounded down: 0.75 s at 22050 is 16537.5, stored as 16537. The
        // tolerance of one sample period below allows for that.
        std::vector<float> tone(size_t(c.seconds * c.rate));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * float(i % 100) / 100.0f;
        // The file is mono, so the number of frames equals the number of samples.
        sf_writef_float(f, tone.data(), sf_count_t(tone.size()));
        // Closing writes out what the encoder still holds, so it has to come before the clip is
        // read.
        sf_close(f);
        auto clip = res.clip(std::string("Audios/") + c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_NEAR(clip->length, c.seconds, 1.0 / c.rate);
        // Cut in half: still a clip, with a length no longer than what is left.
        const auto cut = dir.path / "Audios" / (std::string(c.name) + "cut.ogg");
        std::filesystem::copy_file(file, cut);
        // The cut drops the end of the stream, and with it the final position that gives the full
        // length.
        std::filesystem::resize_file(cut, std::filesystem::file_size(file) / 2);
        auto part = res.clip(std::string("Audios/") + c.name + "cut");
        ASSERT_NE(part, nullptr);
        // Only an upper bound is checked, because the length left depends on where the cut falls
        // among the Ogg pages.
        EXPECT_LE(part->length, c.seconds);
    }
}
