/*
 * Plays a steady click track and measures how far the player's taps fall from it, then stores the
 * median as the audio latency. buildCalibrationScreen creates the controller, its texts, voices
 * and buttons, and a pad that forwards touches to tap(). Starting a step sets t0_, from which
 * clickTime() derives the time of every click; update() schedules the clicks and drives the flash,
 * while tap() compares touches with the same times. Both latencies live in PracticeSettingsDao,
 * and refresh() copies them and the step's state to the screen.
 */
#include "practice/Calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/flow/SceneController.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "practice/PracticeSettings.h"
#include "practice/PracticeUi.h"

namespace Practice {
namespace {

// Clicks, taps and the flash must all be timed on this one clock, or the offsets between them mean
// nothing.
double now() {
    return engine::Engine::current().clock().unscaledTime();
}

// The sign is always shown and decimals are rounded away: 12.4 gives "+12 ms".
std::string ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%+.0f ms", v);
    return b;
}

constexpr double kFlashSeconds = 0.12;  // how long the note lights up

// The pad: a touch anywhere on it is a tap.
class TapPad : public engine::Component {
  public:
    // Set by buildCalibrationScreen; while it is null, touches are ignored.
    LatencyCalibration* calibration = nullptr;
    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return engine::kPointerDown; }
    void onPointerDown(engine::PointerEvent& e) override {
        (void)e;
        if (calibration != nullptr)
            calibration->tap();
    }
};

}  // namespace

// Takes a copy because it sorts; offsets_ keeps the order of the taps. A stray tap hardly moves
// the result: 10, 20, 30 and 200 give 25, where the mean would be 65.
double LatencyCalibration::median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void LatencyCalibration::start() {
    refresh();
}

// Also restarts a step already running: a new t0_ moves every click time, so the old offsets and
// click index must go with it.
void LatencyCalibration::startAudio() {
    step_ = Step::Audio;
    offsets_.clear();
    t0_ = now();
    nextClick_ = 0;
    refresh();
}

// Leaving the audio step this way stores nothing, since only the last tap writes the audio
// latency. The offsets gathered so far stay until the next startAudio().
void LatencyCalibration::startVisual() {
    step_ = Step::Visual;
    t0_ = now();
    nextClick_ = 0;
    refresh();
}

void LatencyCalibration::stop() {
    step_ = Step::Idle;
    // update() returns early once idle and would leave a lit note on, so it is hidden here.
    if (flash != nullptr)
        flash->setActive(false);
    refresh();
}

void LatencyCalibration::tap() {
    if (step_ != Step::Audio)
        return;
    const double t = now();
    // Index of the nearest click. A tap 3.02 s after t0_ gives (3.02 - 0.5) / 0.6 = 4.2, so click
    // 4, due at 2.9 s; the offset is then +0.12 s, positive for a late tap.
    const long k = std::lround((t - t0_ - kFirstClick) / kBeat);
    // Drops clicks 0 to 3, and also the negative indexes of taps well before the first click.
    if (k < kCountIn)
        return;  // the count-in is for listening
    const double offset = t - clickTime(k);
    if (std::abs(offset) > kTapRange)
        return;
    offsets_.push_back(offset);
    // The last tap ends the step: the median goes from seconds to milliseconds (0.045 becomes 45)
    // and is saved, and Idle makes update() stop scheduling clicks.
    if (int(offsets_.size()) >= kTaps) {
        auto& s = PracticeSettingsDao::Get();
        s.audioLatencyMs = float(median(offsets_) * 1000);
        PracticeSettingsDao::Write();
        engine::Log::info("calibrated audio latency: " + ms(s.audioLatencyMs));
        step_ = Step::Idle;
    }
    refresh();
}

// Each press is saved at once, and update() reads the setting every frame, so the flash moves
// while the step runs. At the limits the step is cut short: 498 + 5 gives 500.
void LatencyCalibration::changeVisual(bool up) {
    auto& s = PracticeSettingsDao::Get();
    s.visualLatencyMs =
        std::clamp(s.visualLatencyMs + (up ? kVisualStep : -kVisualStep), -200.0f, 500.0f);
    PracticeSettingsDao::Write();
    refresh();
}

// Call after every change of step, taps or latencies, as nothing else updates these texts. Each
// text may be null and is then skipped.
void LatencyCalibration::refresh() {
    const auto& s = PracticeSettingsDao::Get();
    if (stepText != nullptr) {
        switch (step_) {
            case Step::Idle:
                stepText->text =
                    "1. Audio: tap the pad on every click (Start).  "
                    "2. Screen: line the flash up with the click (Flash).";
                break;
            case Step::Audio:
                stepText->text = "Listen to the first four clicks, then tap the pad on every click";
                break;
            case Step::Visual:
                stepText->text = "Move the flash with - and + until it lights up on the click";
                break;
        }
    }
    if (countText != nullptr)
        countText->text = step_ == Step::Audio ? "Taps " + std::to_string(offsets_.size()) + " / " +
                                                     std::to_string(kTaps)
                                               : "";
    if (resultText != nullptr)
        resultText->text =
            "Audio and touch " + ms(s.audioLatencyMs) + "   ·   Screen " + ms(s.visualLatencyMs);
}

void LatencyCalibration::update(float dt) {
    (void)dt;
    if (step_ == Step::Idle)
        return;
    const double t = now();
    // Each click started on its own sample once its time has come.
    while (clickTime(nextClick_) <= t) {
        // Clicks 0, 4, 8 and so on are a bar's first beat and take the accent.
        engine::AudioSource* v = nextClick_ % kCountIn == 0 ? accentVoice : beatVoice;
        if (v != nullptr)
            v->playAt(clickTime(nextClick_));
        // Advances even without a voice, otherwise the loop would never end. After a slow frame
        // the loop passes every click that has come due.
        ++nextClick_;
    }
    if (step_ == Step::Visual && flash != nullptr) {
        // Shown early by the screen's latency, so that it is seen on the click.
        const double visual = PracticeSettingsDao::Get().visualLatencyMs / 1000.0;
        // Time since the first click, moved ahead by the screen latency: at 50 ms it reaches 0
        // when the click is still 50 ms away.
        const double since = t - t0_ - kFirstClick + visual;
        // Position within the current beat, from 0 up to 0.6 s: 1.3 s lies 0.1 s into the third
        // beat, so the note is lit.
        const double phase = since - std::floor(since / kBeat) * kBeat;
        // The test for since >= 0 is needed because floor wraps negative times into a beat as
        // well: -0.55 s would give a phase of 0.05 and flash before the first click.
        const bool lit = since >= 0 && phase < kFlashSeconds;
        if (flash->activeSelf() != lit)
            flash->setActive(lit);
    }
}

void buildCalibrationScreen(engine::Element& root) {
    auto& res = engine::Engine::current().resources();
    ui::image(root, "CalibrationBackground", "Images/PanelBackground", {0, 0}, {1924, 1084});
    auto& padImage = ui::image(root, "TapPad", "", {0, -60}, {1600, 640}, {0.05f, 0.14f, 0.16f, 1});
    padImage.raycastTarget = true;
    // The pad and the button callbacks below refer to this component itself, not to a local, so
    // they stay valid after the function returns for as long as the component lives.
    auto& c = root.addComponent<LatencyCalibration>();
    padImage.element().addComponent<TapPad>().calibration = &c;
    ui::text(padImage.element(), "TapHint", "Tap here", 48, {0, 200}, {800, 80}, ui::kMuted);
    auto& flash =
        ui::image(padImage.element(), "CalibrationFlash", "Images/PickNote", {0, -40}, {200, 200});
    c.flash = &flash.element();
    // Starts hidden; update() shows it only in the visual step.
    c.flash->setActive(false);

    ui::text(root, "CalibrationTitle", "Latency calibration", 56, {0, 470}, {1200, 80}, ui::kTeal,
             true);
    c.stepText = &ui::text(root, "CalibrationStep", "", 28, {0, 390}, {1700, 50});
    c.countText =
        &ui::text(root, "CalibrationCount", "", 34, {0, 320}, {600, 50}, ui::kLight, true);
    c.resultText = &ui::text(root, "CalibrationResult", "", 32, {0, -430}, {1400, 50}, ui::kOrange);

    ui::button(root, "CalibrationStart", "Images/ButtonTeal", "Start", {-600, 320}, {220, 80})
        .addListener([&c] { c.startAudio(); });
    ui::button(root, "CalibrationFlashStep", "Images/ButtonDark", "Flash", {600, 320}, {220, 80})
        .addListener([&c] { c.startVisual(); });
    // This row is placed relative to the result line at -430, so the two should be moved together.
    ui::button(root, "VisualEarlier", "Images/ButtonDark", "–", {-120, -430 + 80}, {80, 64}, 34)
        .addListener([&c] { c.changeVisual(false); });
    ui::button(root, "VisualLater", "Images/ButtonDark", "+", {120, -430 + 80}, {80, 64}, 34)
        .addListener([&c] { c.changeVisual(true); });
    ui::button(root, "CalibrationDone", "Images/ButtonDark", "Done", {600, -430 + 80}, {220, 80})
        .addListener([&c] { c.stop(); });
    ui::button(root, "CalibrationBack", "Images/ButtonDark", "Back", {-800, 470}, {200, 80})
        .addListener([] { Util::SceneController::Instance()->loadRightNow("Guitar"); });

    // Accent and plain click each get an element and voice of their own, which update() picks
    // between.
    for (bool accent : {true, false}) {
        engine::Element& v = root.createChild(accent ? "CalAccentVoice" : "CalClickVoice");
        auto& voice = v.addComponent<engine::AudioSource>();
        voice.setClip(res.clip(accent ? "Audios/ClickAccent" : "Audios/Click"));
        voice.outputGroup = Logic::ResourceManager::masterGroup();
        (accent ? c.accentVoice : c.beatVoice) = &voice;
    }
}

}  // namespace Practice
