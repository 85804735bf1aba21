// Tempo, metronome, count-in and looping of patterns and progressions on the "Guitar" screen.
#include <string>
#include <vector>

#include "PatternsFixture.h"
#include "patterns/ProgressionLogic.h"
#include "platform/Button.h"
#include "practice/PlayHistory.h"
#include "practice/PracticeBar.h"
#include "practice/PracticeSettings.h"

namespace {

struct Click {
    double t = 0;
    bool accent = false;
};

class PatternPracticeTest : public PatternsTest {
  protected:
    std::vector<Click> clicks() const {
        std::vector<Click> out;
        for (const engine::AudioEvent& e : h->audio().starts())
            if (e.clip.find("Click") != std::string::npos)
                out.push_back({e.time, e.clip.find("ClickAccent") != std::string::npos});
        return out;
    }
    std::vector<double> toneTimes() const {
        std::vector<double> out;
        for (const Heard& x : heard())
            out.push_back(x.t);
        return out;
    }
    Practice::PracticeBar& bar() const {
        return *el("PracticeBar").getComponent<Practice::PracticeBar>();
    }
};

}  // namespace

// At a chosen 60 bpm with the metronome on: one bar of count-in clicks (accent first), step 0
// on the next bar line, and the clicks go on with the bar, each on its due time. Pitches stay:
// the same string clips play, only their times moved.
TEST_F(PatternPracticeTest, ChosenTempoCountsInAndClicksOnTheBeats) {
    putData("practice_settings.json", R"({"patternBpm":60,"metronome":true})");
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, {{0, 5}, {4, 4}, {8, 5}, {12, 4}}));
    EXPECT_EQ(player._bpm, 60);
    EXPECT_FLOAT_EQ(player._delta, 0.25f);
    const double t0 = now();
    player.Play();
    runUntil(t0 + 8.5);
    player.Stop();
    h->advance(1);
    const std::vector<Click> c = clicks();
    ASSERT_GE(c.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(c[k].t, t0 + double(k), 1e-9) << "click " << k;
        EXPECT_EQ(c[k].accent, k % 4 == 0) << "click " << k;
    }
    const std::vector<double> tones = toneTimes();
    ASSERT_GE(tones.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(tones[k], t0 + 4 + double(k), 1e-9) << "step " << 4 * k;
}

// The strip: + from a pattern's own tempo takes the next metronome mark, the tap on the tempo
// goes back to the patterns' own, and the choice is kept in the settings file. With the
// metronome off nothing clicks and step 0 sounds at once.
TEST_F(PatternPracticeTest, StripStepsTheTempoAndTheFileKeepsIt) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 43, {{0, 5}}));
    const double t0 = now();
    player.PlayOnce();
    h->advance(0.1f);
    EXPECT_EQ(el("TempoText").find("Label")->getComponent<engine::Text>()->text,
              "Own 120 bpm · 3/4");
    EXPECT_TRUE(clicks().empty());
    ASSERT_FALSE(heard().empty());
    EXPECT_NEAR(heard().front().t, t0, 1e-9);
    el("TempoUp").getComponent<engine::Button>()->click();
    EXPECT_EQ(Practice::PracticeSettingsDao::Get().patternBpm, 126);
    el("TempoDown").getComponent<engine::Button>()->click();
    el("TempoDown").getComponent<engine::Button>()->click();
    EXPECT_EQ(Practice::PracticeSettingsDao::Get().patternBpm, 116);
    EXPECT_EQ(el("TempoText").find("Label")->getComponent<engine::Text>()->text, "116 bpm · 3/4");
    EXPECT_NE(readData("practice_settings.json").find("\"patternBpm\":116"), std::string::npos);
    el("TempoText").getComponent<engine::Button>()->click();
    EXPECT_EQ(Logic::PlayPatternLogic::tempoOverride, 0);
    EXPECT_EQ(Practice::PracticeBar::stepTempo(208, true), 208);
    EXPECT_EQ(Practice::PracticeBar::stepTempo(40, false), 40);
    EXPECT_EQ(Practice::PracticeBar::timeSignature(86), "6/8");
}

// A looping progression with the count-in: the first chord's bar starts one bar after the
// play button, the chords come round again after the last one, and the play button stops it.
TEST_F(PatternPracticeTest, ProgressionCountsInLoopsAndStopsOnItsButton) {
    putData("practice_settings.json", R"({"metronome":true,"loopProgressions":true})");
    putData("Patterns.json", catalogueJson(3, 2));
    putData("CrdProgression.json", R"({"progressions":[
        {"id":1,"cid":[1,1051],"name":"C G","patType":0,"patIdx":0}]})");
    loadGuitar();
    auto& logic = *el("ProgressionArea").getComponent<Controller::ProgressionLogic>();
    logic.panelSwitch();
    h->step();
    Controller::ProgressionCell& cell = *logic.cells.at(0);
    const double t0 = now();
    cell.playBt->click();
    // 120 bpm 4/4: 2 s bars; count-in 0..2, C 2..4, G 4..6, C again 6..8.
    runUntil(t0 + 9);
    EXPECT_TRUE(cell.isPlaying());
    EXPECT_EQ(tonesBetween(t0, t0 + 2), std::vector<int>{});
    EXPECT_EQ(tonesBetween(t0 + 2, t0 + 2.4), (std::vector<int>{11, 15}));  // C
    EXPECT_EQ(tonesBetween(t0 + 4, t0 + 4.4), (std::vector<int>{10, 13}));  // G
    EXPECT_EQ(tonesBetween(t0 + 6, t0 + 6.4), (std::vector<int>{11, 15}));  // C again
    EXPECT_EQ(clicks().front().t, t0);
    cell.playBt->click();
    h->advance(0.5f);
    EXPECT_FALSE(cell.isPlaying());
    EXPECT_FALSE(cell.cpgPlayer->routineRunning());
    const double stopped = now();
    h->advance(3);
    EXPECT_TRUE(tonesBetween(stopped, stopped + 3).empty());
    // A chosen tempo is the one the cell shows.
    ASSERT_NE(cell.tempoText, nullptr);
    EXPECT_EQ(cell.tempoText->text, "120 BPM");
    el("TempoUp").getComponent<engine::Button>()->click();
    EXPECT_EQ(cell.tempoText->text, "126 BPM");
}

// Time spent on patterns goes to the history as practice time (the progress chart's minutes):
// a run of 8 s is kept when the patterns stop, a 2 s preview is not.
TEST_F(PatternPracticeTest, PatternTimeIsKeptForTheProgressChart) {
    loadGuitar();
    auto& player = newPlayer();
    player.SetPattern(pattern(120, 44, {{0, 5}}));
    player.PlayOnce();
    h->advance(3);
    EXPECT_TRUE(Practice::PlayHistory::All().empty());
    player.Play();
    runUntil(now() + 8);
    player.Stop();
    h->advance(1);
    const auto plays = Practice::PlayHistory::All();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].ID, Practice::PlayRecord::kPatternsID);
    EXPECT_NEAR(plays[0].seconds, 8, 0.3);
}
