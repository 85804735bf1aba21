/*
 * Builds the settings screen and keeps its widgets in step with the stored values.
 * buildSettingsScreen() creates the rows and gives the controller pointers to what it must
 * repaint. A tap on a setting edits the value in its store, either Preferences or the practice
 * settings, then saves it and ends in refresh(), which rewrites the widgets from the stores, so
 * these hold no state of their own. Preference edits go through changed() and practice edits
 * through practiceChanged, because the two are saved separately.
 */
#include "settings/SettingsScreen.h"

#include <algorithm>
#include <cmath>

#include "foundation/NoteSpelling.h"
#include "foundation/flow/NavigationButtons.h"
#include "foundation/flow/SceneController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "practice/PracticeSettings.h"
#include "settings/Preferences.h"
#include "widgets/Widgets.h"

namespace settings {

namespace {

namespace ui = screens::ui;
using engine::Element;
using engine::Vec2;

constexpr float kFirstRowY = 330;  // centre of the first row, from the canvas centre
constexpr float kRowPitch = 92;
constexpr Vec2 kSmall{90, 70};
constexpr Vec2 kChoice{230, 70};
constexpr int kLabelSize = 36;

// Takes a float so that something can sit between rows: 0 gives 330, 3 gives 54 and 3.5 gives 8.
float rowY(float i) {
    return kFirstRowY - kRowPitch * float(i);
}

void rowLabel(Element& root, int i, const std::string& name, const std::string& words) {
    engine::Text& t = ui::text(root, name, words, kLabelSize, {-500, rowY(i)}, {620, 70});
    t.alignment = engine::TextAlign::MiddleLeft;
    t.wrap = false;
}

engine::Button& smallButton(Element& root, const std::string& name, const std::string& label,
                            Vec2 pos) {
    return ui::button(root, name, "Images/ButtonDark", label, pos, kSmall, ui::kLight, 40);
}

engine::Text& value(Element& root, const std::string& name, Vec2 pos, float width) {
    engine::Text& t = ui::text(root, name, "", 34, pos, {width, 70}, ui::kTeal, true);
    t.wrap = false;
    return t;
}

// "<  value  >": a row that steps through values.
engine::Text& stepper(Element& root, const std::string& name, int i, float width,
                      std::function<void(int)> step) {
    const float y = rowY(i);
    // The extra 60 leaves room for half a button (45) and a gap of 15. With width 200 the buttons
    // sit at x = 20 and 340 around the value at 180.
    const float half = width / 2 + 60;
    smallButton(root, name + "_down", "-", {180 - half, y}).addListener([step] { step(-1); });
    smallButton(root, name + "_up", "+", {180 + half, y}).addListener([step] { step(1); });
    return value(root, name, {180, y}, width);
}

void paintChoice(engine::Button& b, bool chosen) {
    if (auto* img = b.element().getComponent<engine::Image>())
        img->picture = engine::Engine::current().resources().picture(chosen ? "Images/ButtonTeal"
                                                                            : "Images/ButtonDark");
    if (auto* t = b.element().getComponentInChildren<engine::Text>(true))
        t->color = chosen ? ui::kInk : ui::kLight;
}

std::string withUnit(int v, const char* unit) {
    // to_string() supplies a minus sign but no plus: with " ms", 15 gives "+15 ms", 0 gives "0 ms"
    // and -5 gives "-5 ms".
    return (v > 0 ? "+" : "") + std::to_string(v) + unit;
}

}  // namespace

const std::vector<std::string>& SettingsController::languages() {
    // The empty first entry stands for the system's language; refresh() shows it as "System".
    static const std::vector<std::string> list = {"",        "English", "Arabic",     "German",
                                                  "Spanish", "French",  "Indonesian", "Portuguese",
                                                  "Russian", "Thai"};
    return list;
}

std::string SettingsController::cycle(const std::vector<std::string>& list, const std::string& now,
                                      int step) {
    if (list.empty())
        return now;
    const auto it = std::find(list.begin(), list.end(), now);
    const int n = int(list.size());
    // A value that is not in the list, such as a device since unplugged, has no place to step
    // from: stepping up lands on the first entry, stepping down on the last.
    const int at = it == list.end() ? (step > 0 ? -1 : 0) : int(it - list.begin());
    // % keeps the sign in C++, so n is added before the second % to avoid a negative index. In a
    // list of 10, step -1 from index 0 gives -1, then 9; step 1 from index 9 gives 0.
    return list[size_t(((at + step) % n + n) % n)];
}

void SettingsController::start() {
    // The steppers are built with empty values and the buttons unpainted, so this first refresh
    // fills in the stored state.
    refresh();
}

void SettingsController::changed() {
    // A failed write is logged, and the new value stays in effect in memory, so the screen still
    // shows it.
    if (!Preferences::save())
        engine::Log::warning("cannot store the preferences");
    refresh();
}

// Reads from the stores instead of taking the change as an argument, so one call serves a tap on
// whichever row. Widgets that were not set are skipped.
void SettingsController::refresh() {
    const Preferences& p = Preferences::current();
    if (leftHanded != nullptr) {
        paintChoice(*leftHanded, p.leftHanded);
        if (auto* t = leftHanded->element().getComponentInChildren<engine::Text>(true))
            t->text = p.leftHanded ? "On" : "Off";
    }
    // Must list the rules in the order in which buildSettingsScreen() pushes the buttons, since
    // the two are matched by index.
    const Util::Spelling rules[3] = {Util::Spelling::ByKey, Util::Spelling::Sharps,
                                     Util::Spelling::Flats};
    for (size_t i = 0; i < spelling.size() && i < 3; ++i)
        paintChoice(*spelling[i], p.spelling == rules[i]);
    const Practice::PracticeSettings& practice = Practice::PracticeSettingsDao::Get();
    if (metronome != nullptr)
        metronome->text = std::to_string(practice.metronomeVolume) + " %";
    if (outputLatency != nullptr)
        outputLatency->text = withUnit(int(std::lround(practice.audioLatencyMs)), " ms");
    if (inputLatency != nullptr)
        inputLatency->text = withUnit(int(std::lround(practice.visualLatencyMs)), " ms");
    if (language != nullptr)
        language->text = p.language.empty() ? "System" : p.language;
    if (audioOutput != nullptr)
        audioOutput->text = p.audioOutput.empty() ? "System default" : p.audioOutput;
    if (audioInput != nullptr)
        audioInput->text = p.audioInput.empty() ? "System default" : p.audioInput;
}

void buildSettingsScreen(Element& root) {
    ui::background(root, 0.55f);
    Element& home = root.createChild("GoGuitar");
    ui::pinTopLeft(home, {100, 100}, 40, 30);
    ui::picture(home, "Images/BackArrow", true);
    home.addComponent<Util::GoGuitar>();
    engine::Text& title =
        ui::text(root, "Title", "Settings", 56, {-560, 460}, {500, 80}, ui::kLight, true);
    title.alignment = engine::TextAlign::MiddleLeft;

    // Listeners below capture this controller by reference, so it must live as long as their
    // buttons do.
    auto& c = root.createChild("SettingsController").addComponent<SettingsController>();
    Preferences& p = Preferences::current();
    // Wraps an edit of the preferences into a listener that applies it, then saves and repaints.
    // The edit is copied in, as the listener outlives this function.
    const auto change = [&c](auto f) {
        return [&c, f] {
            f(Preferences::current());
            c.changed();
        };
    };

    rowLabel(root, 0, "LeftHandedLabel", "Left-handed");
    c.leftHanded = &ui::button(root, "SetLeftHanded", "Images/ButtonDark", "Off", {180, rowY(0)},
                               kChoice, ui::kLight, 34);
    c.leftHanded->addListener(change([](Preferences& q) { q.leftHanded = !q.leftHanded; }));

    rowLabel(root, 1, "SpellingLabel", "Note names");
    const char* captions[3] = {"By key", "Sharps #", "Flats \u266D"};
    const Util::Spelling rules[3] = {Util::Spelling::ByKey, Util::Spelling::Sharps,
                                     Util::Spelling::Flats};
    for (int i = 0; i < 3; ++i) {
        engine::Button& b =
            ui::button(root, std::string("SetSpelling_") + Util::NoteSpelling::ruleName(rules[i]),
                       "Images/ButtonDark", captions[i], {180 + 250 * float(i - 1), rowY(1)},
                       kChoice, ui::kLight, 34);
        const Util::Spelling rule = rules[i];
        b.addListener(change([rule](Preferences& q) { q.spelling = rule; }));
        c.spelling.push_back(&b);
    }

    // The practice values live in the practice settings: the same numbers the metronome and
    // the timing judgement read, and that the calibration screen measures.
    const auto practiceChanged = [&c] {
        Practice::PracticeSettingsDao::Write();
        c.refresh();
    };
    rowLabel(root, 2, "MetronomeLabel", "Metronome volume");
    c.metronome = &stepper(root, "SetMetronome", 2, 200, [practiceChanged](int step) {
        int& v = Practice::PracticeSettingsDao::Get().metronomeVolume;
        // Steps of 10, held to 0 to 100: 95 goes up to 100, and from there down to 90.
        v = std::clamp(v + 10 * step, 0, 100);
        practiceChanged();
    });
    const auto latency = [practiceChanged](float& v, int step) {
        const float limit = float(Preferences::kMaxLatencyMs);
        // The stored value may have a fraction, so it is rounded before the step: 12.4 goes up to
        // 17. The bound holds both ways: 298 goes up to 300, and values below zero are allowed
        // down to -300.
        v = std::clamp(std::round(v) + 5.0f * float(step), -limit, limit);
        practiceChanged();
    };
    rowLabel(root, 3, "OutputLatencyLabel", "Touch-to-sound latency");
    c.outputLatency = &stepper(root, "SetOutputLatency", 3, 200, [latency](int step) {
        latency(Practice::PracticeSettingsDao::Get().audioLatencyMs, step);
    });
    rowLabel(root, 4, "InputLatencyLabel", "Screen latency");
    c.inputLatency = &stepper(root, "SetInputLatency", 4, 200, [latency](int step) {
        latency(Practice::PracticeSettingsDao::Get().visualLatencyMs, step);
    });
    // Row 3.5 puts the button halfway between the two latency rows.
    ui::button(root, "SetCalibrate", "Images/ButtonDark", "Measure", {620, rowY(3.5f)}, kChoice,
               ui::kLight, 34)
        .addListener([] { Util::SceneController::Instance()->loadRightNow("Calibration"); });
    rowLabel(root, 5, "LanguageLabel", "Language");
    c.language = &stepper(root, "SetLanguage", 5, 400, [&c](int step) {
        std::string& v = Preferences::current().language;
        v = SettingsController::cycle(SettingsController::languages(), v, step);
        c.changed();
    });
    const auto devices = [](bool capture) {
        // The empty name comes first and means the system default. The list is built anew on each
        // tap rather than once with the screen.
        std::vector<std::string> list{""};
        const std::vector<std::string> found =
            engine::Engine::current().device().audioDevices(capture);
        list.insert(list.end(), found.begin(), found.end());
        return list;
    };
    rowLabel(root, 6, "AudioOutputLabel", "Sound output");
    c.audioOutput = &stepper(root, "SetAudioOutput", 6, 600, [&c, devices](int step) {
        std::string& v = Preferences::current().audioOutput;
        v = SettingsController::cycle(devices(false), v, step);
        c.changed();
    });
    rowLabel(root, 7, "AudioInputLabel", "Sound input");
    c.audioInput = &stepper(root, "SetAudioInput", 7, 600, [&c, devices](int step) {
        std::string& v = Preferences::current().audioInput;
        v = SettingsController::cycle(devices(true), v, step);
        c.changed();
    });
    // Row 8 is the first below the eight setting rows: y is 330 - 736 - 10 = -416.
    engine::Text& note =
        ui::text(root, "SettingsNote", "Language and sound devices take effect at the next start.",
                 26, {0, rowY(8) - 10}, {1500, 70}, ui::kMuted);
    note.wrap = true;
    (void)p;
}

}  // namespace settings
