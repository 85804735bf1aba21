/*
 * Shows the tuner screen and keeps it current. On each frame update() passes the captured samples
 * through buffer_ to tuner_.feed(), and refresh() copies the tuner's reading to the texts and the
 * needle. buildTunerScreen() adds the controller to the root first and then fills in its element
 * pointers; refresh() and showInput() skip those still null. The reference pitch and the input
 * share one JSON settings file, so each change reads the file again before writing it.
 */
#include "listening/TunerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "foundation/Util.h"
#include "foundation/flow/SceneController.h"
#include "platform/Capture.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "widgets/Widgets.h"

namespace Controller {

// The app's orange accent: a reading away from the note.
constexpr engine::Color kOff{1.0f, 0.63f, 0.27f, 1};

namespace {

// The tuner's own settings, in a file of their own in the data folder: the reference pitch
// and the input chosen (a device name; "" = the system's default).
std::string settingsPath() {
    return Util::datapath::instance()->persistentPath + "/tuner_settings.json";
}

// These defaults stand when the file is missing or a value in it is rejected.
struct TunerSettings {
    double a4 = 440;
    std::string input;
};

TunerSettings readSettings() {
    TunerSettings s;
    const auto text = Util::ReadWholeFile(settingsPath());
    if (!text)
        return s;
    // The last argument turns exceptions off: malformed text gives a discarded value, which
    // is_object() rejects just as it rejects valid JSON of another kind, such as an array.
    const auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::warning("Unreadable " + Util::Escaped(settingsPath()) + "; defaults used");
        // The copy is made before returning, because the next writeSettings() replaces the file.
        Util::KeepDamagedCopy(settingsPath());
        return s;
    }
    // A value of the wrong type or range keeps its default.
    if (auto it = j.find("a4"); it != j.end() && it->is_number()) {
        const double v = it->get<double>();
        // Both limits are allowed values. A pitch outside them is dropped rather than clamped, so
        // 440 is used.
        if (v >= Logic::Tuner::kMinA4 && v <= Logic::Tuner::kMaxA4)
            s.a4 = v;
    }
    if (auto it = j.find("input"); it != j.end() && it->is_string())
        s.input = it->get<std::string>();
    return s;
}

// Writes both values. A caller that changes one must start from readSettings(), or the other goes
// back to its default.
void writeSettings(const TunerSettings& s) {
    nlohmann::ordered_json j;
    j["a4"] = s.a4;
    j["input"] = s.input;
    Util::WriteFileAtomic(settingsPath(), j.dump());
}

// `f` must take exactly one double. Text longer than 47 characters is cut, not overrun.
std::string format(const char* f, double v) {
    char b[48];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

}  // namespace

void TunerController::start() {
    const TunerSettings saved = readSettings();
    tuner_.setA4(saved.a4);
    engine::Capture& c = engine::capture();
    // The device chosen last time, while it is still there.
    if (!saved.input.empty() && c.inputName() != saved.input) {
        // If the saved device is absent, choose() is skipped but its name stays in the file, so a
        // later start can pick it again.
        const auto names = c.inputs();
        if (std::find(names.begin(), names.end(), saved.input) != names.end())
            c.choose(saved.input);
    }
    // The first read opens the input, so what it is (or why there is none) can be shown.
    buffer_.clear();
    // These samples are not fed to the tuner: update() clears buffer_ before its own read.
    engine::capture().read(engine::Engine::current().clock().realNow(), buffer_);
    showInput();
    refresh();
}

// `hz` is a step, not a pitch: -1 at 440 asks for 439.
void TunerController::changeA4(double hz) {
    tuner_.setA4(tuner_.a4() + hz);
    TunerSettings s = readSettings();
    // Saves what the tuner holds after setA4(), not the sum, so a limit applied there reaches the
    // file too.
    s.a4 = tuner_.a4();
    writeSettings(s);
    refresh();
}

// With devices A and B the choice runs default, A, B, default. An input that is in use but no
// longer listed also leads to the default.
void TunerController::nextInput() {
    engine::Capture& c = engine::capture();
    const std::vector<std::string> names = c.inputs();
    if (names.empty())
        return;
    // "" (the default) comes first, then each device in the system's order.
    std::string next;
    const std::string now = c.available() ? c.inputName() : "";
    // The last match wins: with names A, A, B and A in use, `next` ends as B, not as A again.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == now)
            next = i + 1 < names.size() ? names[i + 1] : "";
    // An empty `next` can mean the end of the list or no match. Only from the default, or with no
    // input available, does it become the first device; after the last device it stays empty and
    // selects the default.
    if (next.empty() && (now.empty() || now == "System default"))
        next = names.front();
    c.choose(next);
    TunerSettings s = readSettings();
    s.input = next;
    writeSettings(s);
    showInput();
}

void TunerController::showInput() {
    engine::Capture& c = engine::capture();
    if (inputText != nullptr)
        inputText->text = "Input: " + (c.available() ? c.inputName() : std::string("none"));
    if (problemText != nullptr)
        problemText->text = c.available() ? "" : c.problem();
}

void TunerController::onDisable() {
    engine::capture().pause();
}

void TunerController::update(float dt) {
    (void)dt;
    buffer_.clear();
    engine::capture().read(engine::Engine::current().clock().realNow(), buffer_);
    // With no new samples the tuner keeps its last reading, which is shown again.
    if (!buffer_.empty())
        tuner_.feed(buffer_.data(), buffer_.size());
    refresh();
}

void TunerController::refresh() {
    const Logic::TunerReading& r = tuner_.reading();
    if (a4Text != nullptr)
        a4Text->text = format("A4 = %.0f Hz", tuner_.a4());
    const std::string note = r.heard ? r.note : "–";
    // shownNote_ starts as "?", which equals neither a note nor the dash, so the first refresh
    // always writes the text. A note that fades to the dash and returns is logged again.
    if (noteText != nullptr && note != shownNote_) {
        noteText->text = note;
        shownNote_ = note;
        // One line per note newly shown, so a run's log tells what the tuner heard.
        if (r.heard)
            engine::Log::info("tuner hears " + r.note + " on the " + r.stringName + " string, " +
                              format("%+.1f cents", r.cents));
    }
    if (stringText != nullptr)
        stringText->text = r.heard ? r.stringName + " string" : "Play a string";
    if (centsText != nullptr) {
        centsText->text = !r.heard ? "" : r.inTune ? "in tune" : format("%+.0f cents", r.cents);
        centsText->color = r.inTune ? screens::ui::kTeal : kOff;
    }
    if (needle != nullptr) {
        needle->setActive(r.heard);
        // Uses the same scale as the ticks: 10 cents gives 10 / 50 * 1200 / 2 = 120 units right of
        // centre. There is no clamp here, so the needle stays on the bar only for -50..50.
        needle->rect().setAnchoredX(float(r.cents / 50.0) * kScaleWidth / 2);
        if (auto* img = needle->getComponent<engine::Image>())
            img->color = r.inTune ? screens::ui::kTeal : kOff;
    }
}

}  // namespace Controller

namespace screens {

using Controller::kOff;

void buildTunerScreen(engine::Element& root) {
    ui::background(root, 0.7f);
    auto& c = root.addComponent<Controller::TunerController>();
    ui::text(root, "TunerTitle", "Tuner", 56, {0, 470}, {800, 80}, ui::kTeal, true);
    c.noteText = &ui::text(root, "TunerNote", "–", 200, {0, 230}, {700, 240}, ui::kLight, true);
    c.stringText = &ui::text(root, "TunerString", "", 40, {0, 80}, {900, 60}, ui::kMuted);

    // The scale: a bar with a tick every 10 cents, the centre one tall; the needle over it.
    engine::Element& scale = ui::image(root, "TunerScale", "", {0, -100},
                                       {Controller::TunerController::kScaleWidth, 6}, ui::kMuted)
                                 .element();
    // Eleven ticks from x = -600 to 600, 120 units apart; only -50, 0 and 50 get a label.
    for (int cents = -50; cents <= 50; cents += 10) {
        const float x = float(cents) / 50 * Controller::TunerController::kScaleWidth / 2;
        const float h = cents == 0 ? 120.0f : 50.0f;
        ui::image(scale, "Tick" + std::to_string(cents), "", {x, 0}, {4, h}, ui::kMuted);
        if (cents % 50 == 0)
            ui::text(scale, "TickLabel" + std::to_string(cents), std::to_string(cents), 26,
                     {x, -80}, {120, 40}, ui::kMuted);
    }
    // A child of the scale, so its x counts from the same origin as the ticks.
    c.needle = &ui::image(scale, "TunerNeedle", "", {0, 0}, {10, 180}, kOff).element();
    c.centsText = &ui::text(root, "TunerCents", "", 44, {0, -230}, {600, 60}, kOff, true);

    // The listeners refer to the component itself, not to a local of this function, so they work
    // after it returns for as long as the component lives.
    ui::button(root, "A4Down", "Images/ButtonDark", "–", {-230, -360}, {80, 64}, ui::kLight, 34)
        .addListener([&c] { c.changeA4(-1); });
    c.a4Text = &ui::text(root, "TunerA4", "", 34, {0, -360}, {340, 60});
    ui::button(root, "A4Up", "Images/ButtonDark", "+", {230, -360}, {80, 64}, ui::kLight, 34)
        .addListener([&c] { c.changeA4(1); });

    auto& input = ui::button(root, "TunerInput", "Images/ButtonDark", "", {0, -455}, {900, 64},
                             ui::kLight, 26);
    input.addListener([&c] { c.nextInput(); });
    // The button starts without text; showInput() fills its label. Without a "Label" child
    // inputText stays null and is skipped.
    if (engine::Element* l = input.element().find("Label"))
        c.inputText = l->getComponent<engine::Text>();
    c.problemText = &ui::text(root, "TunerProblem", "", 30, {0, 10}, {1500, 50}, kOff);

    ui::button(root, "TunerBack", "Images/ButtonDark", "Back", {-800, 470}, {200, 80})
        .addListener([] { Util::SceneController::Instance()->loadRightNow("Guitar"); });
}

}  // namespace screens
