// The latency calibration: taps 60 ms after every click store 60 ms, and a game whose touches
// are all 60 ms late is then played on time. The progress chart from a written history.
#include <nlohmann/json.hpp>

#include "SongFixture.h"
#include "platform/Button.h"
#include "practice/Calibration.h"
#include "practice/PlayHistory.h"
#include "practice/PracticeSettings.h"
#include "practice/ProgressView.h"
#include "practice/SongPractice.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

class CalibrationTest : public SongGameTest {
  protected:
    void SetUp() override {
        SongGameTest::SetUp();
        h->screens().registerScreen("Calibration", Practice::buildCalibrationScreen);
        h->screens().registerScreen("Progress", Practice::buildProgressScreen);
    }
    // Steps frames of 1/60 s, then a short one, so the clock reads exactly `t`.
    void stepToTime(double t) {
        while (h->clock().unscaledTime() < t - 1.0 / 60)
            h->step();
        const double rest = t - h->clock().unscaledTime();
        if (rest > 1e-9)
            h->step(float(rest));
    }
    Practice::LatencyCalibration& calibration() const {
        return *el("TapPad").parent()->getComponent<Practice::LatencyCalibration>();
    }
};

}  // namespace

TEST_F(CalibrationTest, SixtyMillisecondsLateTapsAreStoredAndThenPlayOnTime) {
    h->load("Calibration");
    h->step();
    el("CalibrationStart").getComponent<engine::Button>()->click();
    const double t0 = h->clock().unscaledTime();
    using C = Practice::LatencyCalibration;
    const engine::Vec2 pad = engine::HeadlessEngine::centerOf(el("TapPad"));
    for (int k = 0; k < C::kCountIn + C::kTaps; ++k) {
        stepToTime(t0 + C::kFirstClick + C::kBeat * k + 0.060);
        h->tap(pad);  // the count-in's taps are not counted
    }
    h->step();
    EXPECT_EQ(calibration().step(), C::Step::Idle);
    ASSERT_EQ(calibration().offsets().size(), size_t(C::kTaps));
    const float stored = Practice::PracticeSettingsDao::Get().audioLatencyMs;
    EXPECT_NEAR(stored, 60, 5);
    EXPECT_NE(readData("practice_settings.json").find("\"audioLatencyMs\":"), std::string::npos);
    // The clicks sat on their times, a bar's first one accented.
    std::vector<engine::AudioEvent> clicks;
    for (const auto& e : h->audio().starts())
        if (e.clip.find("Click") != std::string::npos)
            clicks.push_back(e);
    ASSERT_GE(clicks.size(), size_t(C::kCountIn + C::kTaps));
    for (size_t k = 0; k < clicks.size(); ++k) {
        EXPECT_NEAR(clicks[k].time, t0 + C::kFirstClick + C::kBeat * double(k), 1e-9);
        EXPECT_EQ(clicks[k].clip.find("ClickAccent") != std::string::npos, k % 4 == 0);
    }

    // A game whose every touch comes 60 ms after its note: all perfect, three stars.
    TestSong song{"late", 44100, {}, {}, {}};
    for (int i = 0; i < 6; ++i) {
        song.strings.push_back({44100 + 22050 * i, 3});
        song.tone.push_back({0, P(18)});
    }
    loadGuitarWith({song});
    play(0);
    for (int i = 0; i < 6; ++i) {
        stepToTime(gameStart + dueAt(44100 + 22050 * i) + 0.060);
        touch(3);
    }
    for (int i = 0; i < 600 && game().isGameStart; ++i)
        h->step();
    const auto& stats = el("SongPractice").getComponent<Practice::SongPractice>()->stats();
    EXPECT_EQ(stats.count(Practice::Judgement::Perfect), 6);
    EXPECT_NEAR(stats.meanOffset(), 0, 0.005);
    EXPECT_NE(readData("user_song.json").find("\"rank\":3"), std::string::npos);
}

// The visual step: the note lights up on each click, earlier by the stored screen latency.
TEST_F(CalibrationTest, TheFlashMovesWithTheScreenOffset) {
    h->load("Calibration");
    h->step();
    for (int i = 0; i < 4; ++i)
        el("VisualLater").getComponent<engine::Button>()->click();
    EXPECT_FLOAT_EQ(Practice::PracticeSettingsDao::Get().visualLatencyMs, 20);
    el("CalibrationFlashStep").getComponent<engine::Button>()->click();
    const double t0 = h->clock().unscaledTime();
    using C = Practice::LatencyCalibration;
    const double click = t0 + C::kFirstClick + C::kBeat * 2;
    stepToTime(click - 0.030);
    EXPECT_FALSE(el("CalibrationFlash").activeSelf());
    stepToTime(click - 0.015);
    EXPECT_TRUE(el("CalibrationFlash").activeSelf());
    stepToTime(click + 0.2);
    EXPECT_FALSE(el("CalibrationFlash").activeSelf());
    el("CalibrationDone").getComponent<engine::Button>()->click();
    EXPECT_EQ(calibration().step(), C::Step::Idle);
    EXPECT_DOUBLE_EQ(C::median({3, 1, 2, 10}), 2.5);
}

// The chart: minutes per day for the last 30 days (older plays left out), songs by plays with
// their best accuracy.
TEST_F(CalibrationTest, ProgressChartsTheLastThirtyDays) {
    const std::int64_t now = h->wallClock().now().time_since_epoch().count();
    const std::int64_t day = 86400;
    auto played = [&](std::int64_t daysAgo, const std::string& name, double minutes, double acc) {
        Practice::PlayRecord p;
        p.ID = name == "A" ? 0 : 1;
        p.name = name;
        p.time = now - daysAgo * day;
        p.seconds = minutes * 60;
        p.accuracy = acc;
        Practice::PlayHistory::Append(p);
    };
    played(0, "A", 10, 0.5);
    played(0, "B", 5, 0.9);
    played(3, "A", 3, 0.8);
    played(29, "A", 6, 0.2);
    played(30, "B", 50, 1.0);       // a day too old
    Practice::PlayRecord patterns;  // practice time: minutes, but no song
    patterns.ID = Practice::PlayRecord::kPatternsID;
    patterns.name = "Patterns and progressions";
    patterns.time = now - 3 * day;
    patterns.seconds = 120;
    Practice::PlayHistory::Append(patterns);
    h->load("Progress");
    h->step();
    const auto& view = *el("ProgressTitle").parent()->getComponent<Practice::ProgressView>();
    const auto& s = view.summary();
    EXPECT_EQ(s.plays, 4);
    EXPECT_NEAR(s.minutes[29], 15, 1e-9);
    EXPECT_NEAR(s.minutes[26], 5, 1e-9);
    EXPECT_NEAR(s.minutes[0], 6, 1e-9);
    // Heights against the scale's top of 15 minutes.
    EXPECT_NEAR(el("Day_29").rect().sizeDelta.y, 2 + 310, 0.01);
    EXPECT_NEAR(el("Day_26").rect().sizeDelta.y, 2 + 310 * 5.0 / 15, 0.01);
    EXPECT_NEAR(el("Day_10").rect().sizeDelta.y, 2, 0.01);
    ASSERT_EQ(s.songs.size(), 2u);
    EXPECT_EQ(s.songs[0].name, "A");
    EXPECT_EQ(s.songs[0].plays, 3);
    EXPECT_DOUBLE_EQ(s.songs[0].best, 0.8);
    EXPECT_EQ(el("ProgressSong_1").find("SongBest")->getComponent<engine::Text>()->text,
              "90 % · 1 play");
    EXPECT_FALSE(el("ProgressSong_2").activeSelf());
    EXPECT_EQ(el("ProgressSummary").getComponent<engine::Text>()->text,
              "4 plays, 26 minutes in the last 30 days");
}
