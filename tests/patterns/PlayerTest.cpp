/*
 * Checks the pattern player by its recorded voice starts: which tones sound, and when each is due
 * to the sample grid rather than to a frame. Each test loads the guitar, gives a player a pattern
 * of (step, code) notes, notes the clock as the bar's origin and then runs frames. Starting sounds
 * step 0 within the call itself, so a test that wants that note clears the audio record before
 * starting. Tunings are shared by all the strings, not held by a player, and are read when a step
 * sounds.
 */
#include <cmath>

#include "PatternsFixture.h"
#include "guitar/ResourceManager.h"

namespace {

// Open strings 6..1 sound tones 3, 8, 13, 18, 22, 27; string n is kOpen[6 - n].
constexpr int kOpen[6] = {3, 8, 13, 18, 22, 27};
int openTone(int string) {
    // Holds for strings 1 to 6 only: openTone(6) is kOpen[0], 3, and openTone(1) is kOpen[5], 27.
    return kOpen[6 - string];
}

std::vector<std::pair<int, int>> everyStep(int steps, int code) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < steps; ++i)
        out.push_back({i, code});
    return out;
}

}  // namespace

// Step i of a bar is due at start + i x delta whatever the frame rate or a slow frame: frame
// times never add up into the grid (at 60 fps a 0.125 s step would otherwise last 8 frames).
TEST_F(PatternsTest, StepsSitOnTheGridAtAnyFrameRate) {
    struct Case {
        const char* name;
        std::vector<float> frames;  // frame lengths, repeated until 4.2 s have run
    };
    const Case cases[] = {
        {"60 fps", {1.f / 60}},
        {"30 fps", {1.f / 30}},
        {"144 fps", {1.f / 144}},
        {"uneven 50/7/13 ms", {0.05f, 0.007f, 0.013f}},
    };
    loadGuitar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& player = newPlayer();
        player.SetPattern(pattern(120, 44, everyStep(16, 1)));
        h->audio().clear();
        const double t0 = now();
        player.Play();
        // The frame lengths repeat in turn, so the uneven case keeps moving the frames against the
        // 0.125 s grid.
        for (size_t k = 0; now() < t0 + 4.2; ++k)
            h->step(c.frames[k % c.frames.size()]);
        player.Stop();
        const auto got = heard();
        // Step 32 is due at 32 x 0.125 = 4.0 s, so 33 starts cover two full bars and the first
        // step of a third. That also checks that no time is lost where a bar repeats.
        ASSERT_GE(got.size(), 33u);
        for (size_t i = 0; i < 33; ++i) {
            EXPECT_NEAR(got[i].t, t0 + 0.125 * double(i), 1e-9) << "step " << i;
            EXPECT_EQ(got[i].tone, openTone(1));
        }
        // The old player goes, and a frame passes, before the next case adds its own, so that only
        // one is playing.
        player.element().destroy();
        h->step();
    }
}

TEST_F(PatternsTest, OneBarOf44At120) {
    loadGuitar();
    auto& player = newPlayer();
    auto notes = everyStep(16, 1);
    notes.push_back({16, 2});  // beyond the bar: never sounds
    notes.push_back({20, 3});
    player.SetPattern(pattern(120, 44, notes));
    // A beat at 120 bpm lasts 0.5 s and holds four steps, hence 0.125 s; a bar of 16 steps then
    // lasts 2 s.
    EXPECT_FLOAT_EQ(player._delta, 0.125f);
    EXPECT_EQ(player._deltaCount, 16);
    const double t0 = now();
    player.PlayOnce();
    // The last step is due at 1.875 s, but the routine must stay alive until the bar's full length
    // has passed.
    runUntil(t0 + 1.98);
    EXPECT_TRUE(player.routineRunning());
    runUntil(t0 + 2.0);
    EXPECT_FALSE(player.routineRunning()) << "the bar ends 2 s after it started";
    // Steps 16 and 20 would be due at 2.0 and 2.5 s, so one more second would reveal them if they
    // sounded.
    h->advance(1);
    const auto got = heard();
    ASSERT_EQ(got.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[i].t, t0 + 0.125 * double(i), 1e-9);
        EXPECT_EQ(got[i].tone, openTone(1));
    }
}

TEST_F(PatternsTest, SixEightAt90) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(90, 86, everyStep(12, 6)));
    // The beat is an eighth note of 60 / 90 = 0.667 s and holds two steps, so a step is a third of
    // a second and 12 of them make 4 s.
    EXPECT_NEAR(player._delta, 1.0 / 3, 1e-6);
    EXPECT_EQ(player._deltaCount, 12);
    EXPECT_NEAR(player.barSeconds(), 4.0, 1e-5);
    const double t0 = now();
    player.PlayOnce();
    runUntil(t0 + 3.98);
    EXPECT_TRUE(player.routineRunning());
    // A third of a second is not exact as a float, so the bar may end slightly after 4 s; the
    // margin allows for it.
    runUntil(t0 + 4.0 + 1e-5);
    EXPECT_FALSE(player.routineRunning());
    const auto got = heard();
    ASSERT_EQ(got.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(got[i].t, t0 + double(i) / 3, 1e-5);
}

TEST_F(PatternsTest, StepCountsOfTimeSignatures) {
    struct Case {
        int beat;
        int steps;
    };
    // 3/4 is 43 (quarter beats, three a bar); 34 counts "third notes" and gives 64 div 3.
    const Case cases[] = {{44, 16}, {43, 12}, {42, 8}, {86, 12}, {34, 21}, {83, 6}};
    loadGuitar();
    auto& player = newPlayer();
    for (const Case& c : cases) {
        // The tens digit is the note value and the units digit the beats in a bar: steps = 16 x
        // units / tens, rounded down. So 86 gives 96 / 8 = 12 and 34 gives 64 / 3 = 21. No notes
        // are needed for the count.
        player.SetPattern(pattern(120, c.beat, {}));
        EXPECT_EQ(player._deltaCount, c.steps) << c.beat;
    }
}

TEST_F(PatternsTest, SweepsAndSingleStrings) {
    struct Case {
        const char* name;
        std::string frets;
        int code;
        std::vector<double> at;  // offsets from the step, s
        std::vector<int> tones;
    };
    // A two-digit sweep runs from the string of the first digit to that of the second, 15 ms
    // apart. A closed string is silent but keeps its slot: with string 5 closed, the gap between
    // strings 6 and 4 is 30 ms. Equal digits leave a single string.
    const Case cases[] = {
        {"61 with string 5 closed",
         "0,-1,0,0,0,0",
         61,
         {0, 0.03, 0.045, 0.06, 0.075},
         {3, 13, 18, 22, 27}},
        {"16 upward, all open",
         "0,0,0,0,0,0",
         16,
         {0, 0.015, 0.03, 0.045, 0.06, 0.075},
         {27, 22, 18, 13, 8, 3}},
        {"31 treble down", "0,0,0,0,0,0", 31, {0, 0.015, 0.03}, {18, 22, 27}},
        {"33 is one string", "0,0,0,0,0,0", 33, {0}, {18}},
        {"single closed string", "-1,0,0,0,0,0", 6, {}, {}},
        {"single open string", "0,0,0,0,0,0", 4, {0}, {13}},
    };
    loadGuitar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tune(c.frets);
        auto& player = newPlayer();
        player.SetPattern(pattern(120, 44, {{0, c.code}}));
        h->audio().clear();
        const double t0 = now();
        player.PlayOnce();
        h->advance(0.5, 30);  // 33 ms frames: sweep strings come two to a frame
        const auto got = heard();
        ASSERT_EQ(got.size(), c.tones.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Offsets are exact although frames are longer than the 15 ms spacing, because the due
            // time is compared and not the frame that issued the start.
            EXPECT_NEAR(got[i].t - t0, c.at[i], 1e-9) << i;
            EXPECT_EQ(got[i].tone, c.tones[i]) << i;
        }
        player.element().destroy();
        h->step();
    }
}

TEST_F(PatternsTest, MuteInTheSameStepCutsTheString) {
    loadGuitar();
    auto& player = newPlayer();
    // Order within a step matters: string 6 has to be sounding before code 100 arrives to cut it.
    // Code 101 at step 4 is due 4 x 0.125 = 0.5 s later.
    player.SetPattern(pattern(120, 44, {{0, 6}, {0, 100}, {4, 101}}));
    const double t0 = now();
    player.PlayOnce();
    h->advance(1);
    const auto& events = h->audio().events();
    // string 6 starts, the mute tone starts, and string 6 dies away from the mute's sample
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, engine::AudioEvent::Start);
    EXPECT_EQ(events.front().clip, "Audios/Acoustic/3");
    const int voice6 = events.front().voice;
    // Zero means not found yet. That works because event 0 is string 6's own start and the search
    // begins at 1.
    size_t release6 = 0, mute = 0;
    for (size_t i = 1; i < events.size(); ++i) {
        if (release6 == 0 && events[i].kind == engine::AudioEvent::Release &&
            events[i].voice == voice6)
            release6 = i;
        if (mute == 0 && events[i].kind == engine::AudioEvent::Start)
            mute = i;
    }
    ASSERT_GT(mute, 0u);
    // Both events carry the time t0, so only their position in the record shows that the mute
    // starts before the string is released.
    ASSERT_GT(release6, mute);
    EXPECT_EQ(events[mute].clip, "Audios/mute");
    EXPECT_NEAR(events[mute].time, t0, 1e-9);
    EXPECT_NEAR(events[release6].time, t0, 1e-9);
    // The release is a short fade, neither an instant cut nor a long ring.
    EXPECT_GT(events[release6].fade, 0.0f);
    EXPECT_LT(events[release6].fade, 0.1f);
    const auto got = heard();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].tone, 101);
    EXPECT_NEAR(got[2].t, t0 + 0.5, 1e-9);
}

TEST_F(PatternsTest, CodeZeroTakesTheLowestOpenString) {
    struct Case {
        std::string frets;
        std::vector<int> tones;
    };
    const Case cases[] = {
        {"0,0,0,0,0,0", {3}},
        {"-1,-1,0,2,3,2", {13}},  // D: 6 and 5 closed, string 4 sounds
        {"-1,3,2,0,1,0", {11}},   // C: string 5 at fret 3
        {"-1,-1,-1,-1,-1,-1", {}},
    };
    loadGuitar();
    auto& player = newPlayer();
    // One pattern serves every case, since code 0 is resolved against the tuning when it sounds.
    // For C, string 6 is closed and string 5 gives its open tone 8 plus fret 3, which is 11.
    player.SetPattern(pattern(120, 44, {{0, 0}}));
    for (const Case& c : cases) {
        tune(c.frets);
        h->audio().clear();
        player.PlayOnce();
        // Only 0.2 s of a 2 s bar runs, so each later PlayOnce() also restarts a bar that is still
        // going.
        h->advance(0.2);
        std::vector<int> tones;
        for (const Heard& x : heard())
            tones.push_back(x.tone);
        EXPECT_EQ(tones, c.tones) << c.frets;
    }
}

TEST_F(PatternsTest, StopGracefulFinishesTheBar) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, everyStep(16, 1)));
    const double t0 = now();
    player.Play();
    runUntil(t0 + 1.0);
    player.StopGraceful();
    EXPECT_TRUE(player.isPlaying);
    EXPECT_FALSE(player.isLoop);
    // Three more seconds would show a second bar if looping went on. The last start is step 15, at
    // 15 x 0.125 = 1.875 s.
    h->advance(3);
    EXPECT_FALSE(player.routineRunning());
    const auto got = heard();
    ASSERT_EQ(got.size(), 16u);
    EXPECT_NEAR(got.back().t, t0 + 1.875, 1e-9);
}

TEST_F(PatternsTest, StopThenPlayWithinAStepLeavesOneRoutine) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, everyStep(16, 1)));
    player.Play();
    h->advance(0.05);
    player.Stop();
    const double t1 = now();
    player.Play();
    // Clearing after Play() removes step 0, which has already sounded. Had the first routine
    // survived, its next step would fall about 0.075 s after t1, off the new grid, and add to the
    // count.
    h->audio().clear();
    runUntil(t1 + 0.98);
    const auto got = heard();

    // steps 1..7 of the new bar, one start each, on the new grid
    ASSERT_EQ(got.size(), 7u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i].t, t1 + 0.125 * double(i + 1), 1e-9);
    // Stop alone ends the routine at its next step and sounds nothing more
    player.Stop();
    h->advance(0.2);
    EXPECT_FALSE(player.routineRunning());
    EXPECT_EQ(heard().size(), got.size());
}

TEST_F(PatternsTest, AChordChangeBetweenStepsSoundsAtTheNextStep) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, {{0, 2}, {0, 6}, {4, 2}, {4, 6}}));
    const double t0 = now();
    player.PlayOnce();
    h->advance(0.2);
    // The change comes between step 0 and step 4, due at 0.5 s. String 2 then gives 22 + 1 = 23,
    // and string 6 gives nothing.
    tune("-1,3,2,0,1,0");  // C: string 6 closes, string 2 at fret 1
    h->advance(0.5);
    EXPECT_EQ(tonesBetween(t0, t0 + 0.1), (std::vector<int>{22, 3}));
    EXPECT_EQ(tonesBetween(t0 + 0.4, t0 + 0.6), (std::vector<int>{23}));
}

TEST_F(PatternsTest, ANewTempoTakesOverAtTheNextStep) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, everyStep(16, 1)));
    const double t0 = now();
    player.Play();
    runUntil(t0 + 0.3);
    // Steps 0 to 2 have sounded and step 3 is already set for 0.375 s, which stays. The following
    // ones come 0.25 s apart, at 0.625 and 0.875 s; the next, at 1.125 s, is past the run.
    player.SetPattern(pattern(60, 44, everyStep(16, 1)));  // steps of 0.25 s from step 3 on
    runUntil(t0 + 1.0);
    const auto got = heard();
    const double want[] = {0, 0.125, 0.25, 0.375, 0.625, 0.875};
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i].t, t0 + want[i], 1e-9) << i;
}

// A bar without steps or without length must not spin: the routine ends and frames go on.
TEST_F(PatternsTest, EmptyOrEndlessBarsDoNotHang) {
    struct Case {
        int bpm, beat;
    };
    // Beat 40 has no beats in the bar, 4 and 0 have a zero note value to divide by, and the last
    // two tempos give no positive step length.
    const Case cases[] = {{120, 40}, {120, 4}, {120, 0}, {0, 44}, {-60, 44}};
    loadGuitar();
    auto& player = newPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpm) + " bpm, beat " + std::to_string(c.beat));
        player.SetPattern(pattern(c.bpm, c.beat, {{0, 1}}));
        player.Play();
        h->advance(0.1);
        EXPECT_FALSE(player.routineRunning());
        player.PlayOnce();
        h->advance(0.1);
        EXPECT_FALSE(player.routineRunning());
    }
    EXPECT_TRUE(heard().empty());
}

TEST_F(PatternsTest, CodesThatNameNoStringAreIgnored) {
    loadGuitar();
    auto& player = newPlayer();
    // 7, 9 and -1 are no single string; 70, 17 and 60 have a digit outside 1 to 6; 105 is neither
    // mute. The valid note one step later shows that the bar goes on past them.
    player.SetPattern(
        pattern(120, 44, {{0, 7}, {0, 9}, {0, -1}, {0, 70}, {0, 17}, {0, 105}, {0, 60}, {1, 1}}));
    player.PlayOnce();
    h->advance(0.5);
    const auto got = heard();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tone, openTone(1));
}

TEST_F(PatternsTest, HidingThePlayerEndsItsStepsAndSweeps) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, {{0, 61}, {4, 1}}));
    player.Play();
    h->step();  // first two strings of the sweep
    const size_t before = heard().size();
    player.element().setActive(false);
    // Long enough for the rest of the sweep, for step 4 at 0.5 s and for a second bar at 2 s, none
    // of which may sound.
    h->advance(2.5);
    EXPECT_EQ(heard().size(), before);
    // Fewer than six strings shows that the sweep was cut midway and had not simply finished.
    EXPECT_LT(before, 6u);
    EXPECT_TRUE(player.isPlaying);  // the flags keep their values
}
