// The sixstrings program driven by scripts, as a user would run it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppRun.h"
#include "app/HeadlessSession.h"

namespace fs = std::filesystem;

namespace {

using app_run::ProgramRun;
using app_run::runApp;

// A file that cannot be opened yields an empty string, not an error, so a missing profile shows up
// in the parse or comparison of the test that reads it.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Largest absolute 16-bit sample of a WAV file, or -1 if it cannot be read.
int peak(const fs::path& wav, SF_INFO& info) {
    // libsndfile wants a zeroed info when reading, so the caller passes one; sf_open fills in the
    // rate, channels and length that the first test checks afterwards.
    SNDFILE* f = sf_open(wav.string().c_str(), SFM_READ, &info);
    if (f == nullptr) {
        return -1;
    }
    // Samples are interleaved and sf_readf_short counts frames, so the buffer needs frames times
    // channels: 6.27 s of stereo at 44100 Hz is 276507 frames but 553014 shorts.
    std::vector<short> data(size_t(info.frames) * size_t(info.channels));
    sf_readf_short(f, data.data(), info.frames);
    sf_close(f);
    int m = 0;
    for (short s : data) {
        // Widened to int, -32768 counts as 32768, which a short cannot hold.
        m = std::max(m, std::abs(int(s)));
    }
    return m;
}

// GoogleTest builds a new fixture for each test, so a profile carries over between the runs of one
// test but not between tests. Scripts, pictures and recordings go to work, because the program
// refuses a recording inside the data folder.
class EndToEnd : public ::testing::Test {
  protected:
    fs::path script(const std::string& name, const std::string& text) {
        const fs::path p = work.path() / name;
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the program starts. Reusing a name replaces the earlier script.
        std::ofstream(p) << text;
        return p;
    }
    app::TempFolder work, data;
};

}  // namespace

TEST_F(EndToEnd, FirstStartAcceptShowsIntroPagesWithTheStartSound) {
    // With an empty data folder the terms mask comes up; the script declines, goes back and
    // accepts. The start screen must still be up 2.5 s after that and be gone at 3.5 s. Three taps
    // then lead through the intro pages and two through the tutorial.
    const fs::path s = script("first.txt",
                              "# first start\n"
                              "wait 0.5\n"
                              "expect-shown @AcceptMask\n"
                              "tap @optionBtn\n"
                              "expect-shown @CannotPart\n"
                              "tap @backBtn\n"
                              "expect-shown @WelcomPart\n"
                              "tap @acceptBtn\n"
                              "expect-hidden @AcceptMask\n"
                              "wait 2.5\n"
                              "expect-screen Splash\n"
                              "wait 1\n"
                              "expect-screen IntroPage\n"
                              "screenshot Intro\n"
                              "tap @wizardBt\n"
                              "wait 0.5\n"
                              "tap @wizardBt\n"
                              "wait 0.5\n"
                              "tap @wizardBt\n"
                              "expect-screen Tutorial\n"
                              "wait 0.3\n"
                              "tap @gotBt\n"
                              "wait 0.3\n"
                              "tap @gotBt\n"
                              "expect-screen Guitar\n"
                              "wait 0.5\n");
    const fs::path shots = work.path() / "shots", wav = work.path() / "run.wav";
    const ProgramRun r = runApp({"--script", s.string(), "--data-dir", data.path().string(),
                                 "--screenshot", shots.string(), "--audio-out", wav.string()});
    // Ends the test on failure, since the checks below read files the run should have written.
    ASSERT_EQ(r.code, 0) << r.output;
    // file_size throws if the file is missing, so this also shows that the screenshot step names
    // its picture after its argument.
    EXPECT_TRUE(fs::file_size(shots / "Intro.png") > 10000) << r.output;
    SF_INFO info{};
    // peak has to run before the next three checks because it fills info. An unreadable recording
    // gives -1 and fails here.
    EXPECT_GT(peak(wav, info), 1000) << "the start sound should be heard";
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    // The script's waits add up to 6.1 s, below the accepted 6.17 to 6.37 s, so the recording must
    // also cover time taken by the other steps.
    EXPECT_NEAR(double(info.frames) / 44100, 6.27, 0.1);
    // The false argument makes parse return a discarded value instead of throwing on broken JSON.
    const auto p = nlohmann::json::parse(slurp(data.path() / "userPortrait.json"), nullptr, false);
    EXPECT_EQ(p["isTermAccept"], true);
    EXPECT_EQ(p["first_Open"], false);

    // The next start goes straight on to the Guitar screen.
    const fs::path again = script("again.txt",
                                  "expect-hidden @AcceptMask\n"
                                  "wait 3.1\n"
                                  "expect-screen Guitar\n"
                                  "quit\n"
                                  "expect-screen Nowhere\n");
    // It must use the same data folder: the terms accepted in the first run are what keeps the
    // mask hidden. Exit code 0 also proves that quit ends the script, as the step after it names a
    // screen that would fail.
    const ProgramRun second =
        runApp({"--script", again.string(), "--data-dir", data.path().string()});
    EXPECT_EQ(second.code, 0) << second.output;
}

TEST_F(EndToEnd, FailedExpectationsAndBadScriptsSayWhereAndWhy) {
    const fs::path failing = script("fail.txt", "wait 1\nexpect-screen Guitar\n");
    const ProgramRun r = runApp({"--script", failing.string(), "--data-dir", data.path().string()});
    // A script that runs and misses an expectation exits with 1; the refused runs below exit with
    // 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("fail.txt:2: expected screen \"Guitar\", but \"Splash\" is shown"),
              std::string::npos)
        << r.output;

    const fs::path bad = script("bad.txt", "wait 1\n\nstrum 3\n");
    const ProgramRun b = runApp({"--script", bad.string()});
    EXPECT_EQ(b.code, 2);
    EXPECT_NE(b.output.find("line 3: unknown step \"strum\""), std::string::npos) << b.output;

    const ProgramRun u = runApp({"--no-such-option"});
    EXPECT_EQ(u.code, 2);

    // A recording never replaces a user file: --audio-out inside the data folder is refused
    // before anything runs, and the profile stays as it was.
    const fs::path profile = data.path() / "userPortrait.json";
    std::ofstream(profile) << "{\"SongPlayTimes\": 7}";
    const ProgramRun w = runApp({"--script", failing.string(), "--data-dir", data.path().string(),
                                 "--audio-out", profile.string()});
    // The script used here is the one that exits with 1 when it runs, so a 2 shows that the path
    // was refused before its steps.
    EXPECT_EQ(w.code, 2);
    EXPECT_NE(w.output.find("lies in the data folder"), std::string::npos) << w.output;
    EXPECT_EQ(slurp(profile), "{\"SongPlayTimes\": 7}");
}

TEST_F(EndToEnd, ScreenshotModeWritesEveryScreen) {
    const fs::path shots = work.path() / "all";
    const ProgramRun r =
        runApp({"--screenshot", shots.string(), "--data-dir", data.path().string()});
    ASSERT_EQ(r.code, 0) << r.output;
    for (const char* name :
         {"Splash", "IntroPage", "Guitar", "ChordLib", "GuitarLib", "Solo", "Tutorial"}) {
        // EXPECT lets the loop go on, so one run reports every missing picture.
        EXPECT_TRUE(fs::exists(shots / (std::string(name) + ".png"))) << name;
    }
}

TEST_F(EndToEnd, ScriptedTapsScrollRowsIntoViewAndRefuseWhatCannotBeTouched) {
    // A returning player, so the "Guitar" screen comes straight after the start screen.
    std::ofstream(data.path() / "userPortrait.json")
        << R"({"first_Open":false,"isBeginner":false,"isReviewed":false,)"
           R"("lastReviewTimestamp":0,"PatLibViewed":false,"GuitarLibViewd":false,)"
           R"("ChordLibViewed":false,"SongPlayTimes":0,"isTermAccept":true,)"
           R"("playChordsCount":0,"playProgressionCount":0})";
    // Shared opening of the cases: get past the start screen, then open the song list that the
    // rows lie in.
    const std::string open = "wait 3.5\nexpect-screen Guitar\ntap @SongButton\n";
    struct Case {
        const char* steps;
        int code;
        const char* says;  // in the output, or "" for a clean run
    };
    // A tap scrolls its row into view first, while expect-shown leaves the list where it is; so
    // row 40 can be tapped but is reported as clipped. The string lies under the open list, where
    // scrolling cannot help.
    const Case cases[] = {
        {"tap @SongPlay_40\nexpect-shown @QuitGame\n", 0, ""},
        {"expect-shown @Song_40\n", 1,
         "expected \"Song_40\" to be shown, but it is clipped by "
         "\"SongScroll\""},
        {"tap @String_3\n", 1, "tap: element \"String_3\" is covered by \"SongScroll\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const fs::path s = script("list.txt", open + c.steps);
        const ProgramRun r = runApp({"--script", s.string(), "--data-dir", data.path().string()});
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}
