// Practice in the song game: tempo, count-in, pause, section loop, wait mode, judgement,
// results and history.
#include <nlohmann/json.hpp>

#include "SongFixture.h"
#include "desktop/KeyBindings.h"
#include "practice/PlayHistory.h"
#include "practice/PracticeSettings.h"
#include "practice/SongPractice.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

// Pick notes on string 3 at the given seconds (44100 samples a second).
TestSong picks(const std::string& name, const std::vector<double>& seconds,
               const std::vector<double>& bass = {}) {
    TestSong s{name, 44100, {}, {}, {}};
    for (double t : seconds) {
        s.strings.push_back({std::llround(t * 44100), 3});
        s.tone.push_back({0, P(18)});
    }
    for (double t : bass)
        s.bass.push_back({std::llround(t * 44100), P(3)});
    return s;
}

class SongPracticeTest : public SongGameTest {
  protected:
    Practice::SongPractice& practice() const {
        return *el("SongPractice").getComponent<Practice::SongPractice>();
    }
    // Real seconds after play() at which song second t is due, at `tempo` (no count-in).
    static double realDue(double t, double tempo = 1) { return (2.24 + t) / tempo; }
    // Steps frames of 1/60 s, then a short one, so the clock reads exactly `since` after play().
    void stepTo(double since) {
        while (h->clock().unscaledTime() - gameStart < since - 1.0 / 60)
            h->step();
        const double rest = since - (h->clock().unscaledTime() - gameStart);
        if (rest > 1e-9)
            h->step(float(rest));
    }
    std::vector<engine::AudioEvent> startsOf(const std::string& part) const {
        std::vector<engine::AudioEvent> out;
        for (const engine::AudioEvent& e : h->audio().starts())
            if (e.clip.find(part) != std::string::npos)
                out.push_back(e);
        return out;
    }
    std::string text(const std::string& name) const {
        return el(name).getComponent<engine::Text>()->text;
    }
    // Runs until the results open (at most `seconds`), touching string 3 whenever `touchAt`
    // says so for the head note's offset from its time.
    void finish(double seconds = 30) {
        for (int i = 0; i < int(seconds * 60) && game().isGameStart; ++i)
            h->step();
    }
};

}  // namespace

// At 70 % with the metronome on: one bar of count-in clicks, accent first, on the song's
// beat; the bass keeps its clip (its pitch) and sounds at its time / 0.7; a note reaches the
// hit line when due; a touch on its time is perfect; the result is practice and leaves the
// song's stars alone, while the history keeps it with its tempo.
TEST_F(SongPracticeTest, SlowedSongCountsInAndMovesOnlyTimes) {
    putData("practice_settings.json", R"({"songTempo":70,"metronome":true})");
    // A quarter note of 0.6 s in 4/4, the bass on beats 1 and 3 from 0.5 s.
    std::vector<double> notes, bass;
    for (int k = 0; k < 8; ++k)
        notes.push_back(0.5 + 0.6 * k);
    for (int k = 0; k < 4; ++k)
        bass.push_back(0.5 + 1.2 * k);
    loadGuitarWith({picks("slow", notes, bass)});
    play(0);
    EXPECT_FLOAT_EQ(game().tempo, 0.7f);
    EXPECT_EQ(practice().meter().beatsPerBar, 4);
    EXPECT_NEAR(practice().meter().beat, 0.6, 1e-9);
    stepTo(realDue(0.5, 0.7));
    ASSERT_FALSE(spawner().livingNotes.empty());
    const float x = spawner().livingNotes.front()->element().rect().anchoredPosition.x;
    EXPECT_NEAR(x, -2.24f * spawner().noteSpeed, 1.0f);
    touch(3);
    ASSERT_EQ(practice().stats().hits(), 1);
    EXPECT_NEAR(practice().stats().offsets().front(), 0, 0.001);
    EXPECT_EQ(text("Judgement"), "Perfect");
    EXPECT_EQ(text("HudTempo"), "70 %");
    finish();
    ASSERT_FALSE(game().isGameStart);

    const auto clicks = startsOf("Click");
    ASSERT_GE(clicks.size(), 12u);  // 4 of count-in, then 8 beats of the song
    for (size_t k = 0; k < 12; ++k) {
        const double songTime = 0.5 - 2.4 + 0.6 * double(k);
        EXPECT_NEAR(clicks[k].time - gameStart, realDue(songTime, 0.7), 1e-5) << "click " << k;
        EXPECT_EQ(clicks[k].clip.find("ClickAccent") != std::string::npos, k % 4 == 0) << k;
    }
    const auto basses = startsOf("Acoustic/3");
    ASSERT_EQ(basses.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(basses[k].time - gameStart, realDue(0.5 + 1.2 * double(k), 0.7), 1e-5);

    EXPECT_EQ(readData("user_song.json").find("\"rank\""), std::string::npos);
    const auto plays = Practice::PlayHistory::All();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].tempo, 70);
    EXPECT_EQ(plays[0].hits, 1);
    EXPECT_EQ(plays[0].total, 8);
    EXPECT_NE(text("ResultBest").find("practice at 70 %"), std::string::npos);
}

// Pausing stops the clock, the notes and the bass; nothing is judged meanwhile; resuming
// goes on in step, the bass exactly as late as the pause was long.
TEST_F(SongPracticeTest, PauseHoldsClockNotesAndBassTogether) {
    loadGuitarWith({picks("pause", {2.0}, {1.5})});
    play(0);
    stepTo(2.5);
    ASSERT_EQ(spawner().livingNotes.size(), 1u);
    practice().togglePause();
    EXPECT_TRUE(game().isPaused);
    EXPECT_TRUE(el("PausedNote").activeSelf());
    const float clock = game().currentTimeInSample();
    const float x = spawner().livingNotes.front()->element().rect().anchoredPosition.x;
    h->advance(3);
    touch(3);
    EXPECT_EQ(game().currentTimeInSample(), clock);
    EXPECT_EQ(spawner().livingNotes.front()->element().rect().anchoredPosition.x, x);
    EXPECT_TRUE(startsOf("Acoustic/3").empty());
    EXPECT_EQ(game().score, 0);
    // Space resumes as the button does.
    ASSERT_TRUE(desktop::KeyBindings::songSpace);
    EXPECT_TRUE(desktop::KeyBindings::songSpace());
    EXPECT_FALSE(game().isPaused);
    EXPECT_EQ(el("PauseGame").find("Label")->getComponent<engine::Text>()->text, "Pause");
    stepTo(realDue(2.0) + 3);
    touch(3);
    EXPECT_EQ(game().score, 1);
    EXPECT_NEAR(practice().stats().offsets().front(), 0, 0.001);
    h->advance(0.2f);
    const auto basses = startsOf("Acoustic/3");
    ASSERT_EQ(basses.size(), 1u);
    EXPECT_NEAR(basses[0].time - gameStart, realDue(1.5) + 3, 1e-5);
}

// Two marks on the progress bar loop the section between them: its notes come again with
// their tones, twice, until a third tap clears the marks; every pass is judged.
TEST_F(SongPracticeTest, SectionLoopsBetweenTwoMarks) {
    TestSong song = picks("loop", {1, 2, 3, 4});
    song.tone = {{0, P(18)}, {0, P(19)}, {0, P(20)}, {0, P(21)}};
    loadGuitarWith({song});
    play(0);
    h->step();
    practice().tapProgress(0.5f);  // 2 s
    practice().tapProgress(0.8f);  // 3.2 s
    EXPECT_TRUE(el("LoopMarkB").activeSelf());
    std::vector<int> tones;
    for (int i = 0; i < 60 * 40 && game().isGameStart; ++i) {
        h->step();
        if (!spawner().livingNotes.empty() &&
            game().currentTimeInSample() >= spawner().livingNotes.front()->playTimeInSample) {
            tones.push_back(str(3).nowTone);
            touch(3);
        }
        if (practice().loops() == 2 && el("LoopMarkA").activeSelf())
            practice().tapProgress(0.1f);  // clears both marks
    }
    EXPECT_EQ(practice().loops(), 2);
    EXPECT_EQ(tones, (std::vector<int>{18, 19, 20, 19, 20, 19, 20, 21}));
    const auto plays = Practice::PlayHistory::All();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].hits, 8);
    EXPECT_EQ(plays[0].total, 8);
    EXPECT_EQ(readData("user_song.json").find("\"rank\""), std::string::npos);
}

// Wait mode: the clock stands at a note until it is played, nothing is missed, and the
// result is kept apart.
TEST_F(SongPracticeTest, WaitModeHoldsEachNoteUntilPlayed) {
    putData("practice_settings.json", R"({"waitMode":true})");
    loadGuitarWith({picks("wait", {1, 2})});
    play(0);
    runTo(dueAt(44100) + 3);
    ASSERT_EQ(spawner().livingNotes.size(), 2u);
    EXPECT_NEAR(game().currentTimeInSample(), 44100, 2);
    const float x = spawner().livingNotes.front()->element().rect().anchoredPosition.x;
    EXPECT_NEAR(x, -2.24f * spawner().noteSpeed, 1.0f);
    touch(3);
    EXPECT_EQ(game().score, 1);
    h->advance(5);
    EXPECT_EQ(game().score, 1);
    EXPECT_NEAR(game().currentTimeInSample(), 88200, 2);
    touch(3);
    finish();
    const auto plays = Practice::PlayHistory::All();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].wait);
    EXPECT_EQ(plays[0].hits, 2);
    EXPECT_EQ(readData("user_song.json").find("\"rank\""), std::string::npos);
}

// Each hit is judged by its offset: within 50 ms perfect, within 100 ms good, beyond it
// early or late, unplayed a miss; combo, accuracy, mean and spread, the histogram, and best
// beside latest over three plays at full tempo, whose stars go to the song as before.
TEST_F(SongPracticeTest, JudgementsFiguresHistogramAndBestBesideLatest) {
    loadGuitarWith({picks("judge", {1, 2, 3, 4, 5})});
    // The first play from the list, the others with the results' Retry.
    auto playWith = [&](const std::vector<double>& offsets) {
        if (el("ResultDialog").activeSelf()) {
            el("RetryButton").getComponent<engine::Button>()->click();
            gameStart = h->clock().unscaledTime();
        } else {
            play(0);
        }
        for (size_t i = 0; i < offsets.size(); ++i) {
            stepTo(realDue(1.0 + double(i)) + offsets[i]);
            touch(3);
        }
        finish();
    };
    playWith({0, 0.031, -0.066, 0.120});  // 31 ms: clear of the edge between two bins
    const Practice::PlayStats& s = practice().stats();
    using Practice::Judgement;
    EXPECT_EQ(s.count(Judgement::Perfect), 2);
    EXPECT_EQ(s.count(Judgement::Good), 1);
    EXPECT_EQ(s.count(Judgement::Late), 1);
    EXPECT_EQ(s.count(Judgement::Miss), 1);
    EXPECT_EQ(s.maxCombo(), 4);
    EXPECT_NEAR(s.accuracy(), (1 + 1 + 0.6 + 0.2) / 5, 1e-9);
    EXPECT_NEAR(s.meanOffset(), 0.021, 1e-3);
    EXPECT_NEAR(s.spread(), 0.0772, 1e-3);
    const auto bins = s.histogram();
    EXPECT_EQ(bins[7] + bins[9] + bins[4] + bins[13], 4);
    EXPECT_EQ(text("ResultHits"), "Hits 4 / 5 · Accuracy 56.0 % · Best combo 4");
    EXPECT_EQ(text("ResultTiming"), "Mean +21 ms (late) · Spread 77 ms");
    EXPECT_EQ(text("ResultBest"), "New best · Latest 56.0 %");
    EXPECT_FLOAT_EQ(el("Bin_13").rect().sizeDelta.y, 100);
    EXPECT_FLOAT_EQ(el("Bin_0").rect().sizeDelta.y, 4);
    EXPECT_NE(readData("user_song.json").find("\"rank\":3"), std::string::npos);

    playWith({0, 0, 0, 0, 0});
    EXPECT_EQ(text("ResultBest"), "New best · Latest 100.0 %");
    playWith({0.120});
    EXPECT_EQ(text("ResultBest"), "Best 100.0 % · Latest 4.0 %");
    EXPECT_EQ(Practice::PlayHistory::All().size(), 3u);
    EXPECT_NE(readData("user_song.json").find("\"rank\":1"), std::string::npos);
}

// The whole practice session: 70 %, a count-in, a section looped twice, a pause, the rest
// played; every note (the looped ones again) gets its judgement, all on time.
TEST_F(SongPracticeTest, SlowedCountedLoopedPausedSessionJudgesEveryNote) {
    putData("practice_settings.json", R"({"songTempo":70,"metronome":true})");
    std::vector<double> notes;
    for (int k = 0; k < 16; ++k)
        notes.push_back(0.5 + 0.6 * k);
    loadGuitarWith({picks("session", notes, {0.5, 2.9, 5.3, 7.7})});
    play(0);
    int touched = 0;
    bool paused = false;
    for (int i = 0; i < 60 * 60 && game().isGameStart; ++i) {
        h->step();
        const double songAt = double(game().currentTimeInSample()) / 44100;
        if (practice().loops() == 0 && songAt > 1.0 && !el("LoopMarkA").activeSelf()) {
            practice().tapProgress(float((0.5 + 0.6 * 4) * 44100 / double(game().endTimeInSample)));
            practice().tapProgress(float((0.5 + 0.6 * 8) * 44100 / double(game().endTimeInSample)));
        }
        if (practice().loops() == 2 && el("LoopMarkA").activeSelf())
            practice().tapProgress(0);  // clears the marks: on to the end
        if (practice().loops() == 2 && !paused && songAt > 6.0) {
            paused = true;
            practice().togglePause();
            h->advance(2);
            practice().togglePause();
        }
        if (!spawner().livingNotes.empty() &&
            game().currentTimeInSample() >= spawner().livingNotes.front()->playTimeInSample) {
            touch(3);
            ++touched;
        }
    }
    EXPECT_TRUE(paused);
    EXPECT_EQ(practice().loops(), 2);
    const auto& s = practice().stats();
    // 16 notes and twice the 4 notes of the loop (at 2.9, 3.5, 4.1, 4.7 s).
    EXPECT_EQ(s.judged(), 24);
    EXPECT_EQ(touched, 24);
    EXPECT_EQ(s.count(Practice::Judgement::Perfect), 24);
    EXPECT_GE(startsOf("ClickAccent").size(), 1u);
    const auto plays = Practice::PlayHistory::All();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].tempo, 70);
    EXPECT_EQ(plays[0].hits, 24);
}
