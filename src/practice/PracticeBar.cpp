/*
 * Runs the practice strip: its buttons change the cached settings, copy tempo and looping into
 * static fields of the pattern and progression players, save, and redraw the texts. In the other
 * direction, a static hook reports each pattern start, so the strip can show that pattern's tempo
 * and time signature. Each frame also adds up playing time for the history and hides the strip
 * while song screens are in view. The builder creates the elements and hands the bar its pointers,
 * any of which may stay null.
 */
#include "practice/PracticeBar.h"

#include <algorithm>
#include <iterator>

#include "guitar/PlayPatternLogic.h"
#include "guitar/ResourceManager.h"
#include "patterns/ProgressionLogic.h"
#include "platform/Engine.h"
#include "practice/Metronome.h"
#include "practice/PlayHistory.h"
#include "practice/PracticeSettings.h"
#include "practice/PracticeUi.h"
#include "practice/ProgressView.h"

namespace Practice {
namespace {

// Maelzel's marks, as on a teacher's metronome.
constexpr int kMarks[] = {40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  63,  66,
                          69,  72,  76,  80,  84,  88,  92,  96,  100, 104, 108, 112, 116,
                          120, 126, 132, 138, 144, 152, 160, 168, 176, 184, 192, 200, 208};

// Shorter runs (a preview, a slot tapped by mistake) are not practice worth charting.
constexpr double kMinPatternSeconds = 5;
constexpr double kPatternFlushSeconds = 60;

// The onStart hook is static and captures nothing, so it finds the bar through this pointer. It is
// null when no bar is alive.
PracticeBar*& activeBar() {
    static PracticeBar* b = nullptr;
    return b;
}

// A null element counts as not shown, so a panel that was not found at build time simply never
// hides the strip.
bool shown(const engine::Element* e) {
    return e != nullptr && e->activeInHierarchy();
}

}  // namespace

const int* PracticeBar::tempoMarks(int* count) {
    *count = int(std::size(kMarks));
    return kMarks;
}

// Works for a tempo between marks too: 97 goes up to 100 and down to 96. At the ends it stays put,
// so 208 up gives 208 and 40 down gives 40.
int PracticeBar::stepTempo(int bpm, bool up) {
    if (up) {
        for (int m : kMarks)
            if (m > bpm)
                return m;
        return kMarks[std::size(kMarks) - 1];
    }
    for (auto it = std::rbegin(kMarks); it != std::rend(kMarks); ++it)
        if (*it < bpm)
            return *it;
    return kMarks[0];
}

// The tens digit is the note value and the units digit the beats per bar, so 86 reads "6/8". The
// onStart hook in awake() packs the code the same way, and both must change together.
std::string PracticeBar::timeSignature(int beatCode) {
    return std::to_string(beatCode % 10) + "/" + std::to_string(beatCode / 10);
}

void PracticeBar::changeTempo(bool up) {
    auto& s = PracticeSettingsDao::Get();
    // Steps from the chosen tempo if there is one, else from the last pattern's own, else from
    // 100. With an own tempo of 90, the first tap up therefore chooses 92.
    const int from = s.patternBpm > 0 ? s.patternBpm : (lastBpm_ > 0 ? lastBpm_ : 100);
    s.patternBpm = stepTempo(from, up);
    Logic::PlayPatternLogic::tempoOverride = s.patternBpm;
    PracticeSettingsDao::Write();
    refresh();
}

void PracticeBar::ownTempo() {
    auto& s = PracticeSettingsDao::Get();
    // 0 means no chosen tempo, both in the settings and in the players' override. lastBpm_ is left
    // alone: if the last pattern started under a chosen tempo it is 0, and the text reads just
    // "Own tempo" until another pattern starts.
    s.patternBpm = 0;
    Logic::PlayPatternLogic::tempoOverride = 0;
    PracticeSettingsDao::Write();
    refresh();
}

void PracticeBar::toggleClick() {
    auto& s = PracticeSettingsDao::Get();
    s.metronome = !s.metronome;
    PracticeSettingsDao::Write();
    refresh();
}

void PracticeBar::changeVolume(bool up) {
    auto& s = PracticeSettingsDao::Get();
    // Clamping keeps the value within the 0..100 that the settings reader accepts; a stored 95
    // goes up to 100, not 105.
    s.metronomeVolume = std::clamp(s.metronomeVolume + (up ? 10 : -10), 0, 100);
    PracticeSettingsDao::Write();
    refresh();
}

void PracticeBar::toggleLoop() {
    auto& s = PracticeSettingsDao::Get();
    s.loopProgressions = !s.loopProgressions;
    // The progression code reads its own static flag, so the setting has to be copied there as
    // well as saved.
    Controller::ProgressionLogic::loopPlay = s.loopProgressions;
    PracticeSettingsDao::Write();
    refresh();
}

// Redraws from the settings and the last start rather than from what a button did, so it can be
// called at any time. Each text is checked for null because the builder fills the pointers after
// the component is added.
void PracticeBar::refresh() {
    const auto& s = PracticeSettingsDao::Get();
    if (progressions != nullptr)
        for (Controller::ProgressionCell* cell : progressions->cells)
            cell->showTempo();
    const std::string sig = timeSignature(lastBeatCode_);
    if (tempoText != nullptr) {
        if (s.patternBpm > 0)
            tempoText->text = std::to_string(s.patternBpm) + " bpm · " + sig;
        else if (lastBpm_ > 0)
            tempoText->text = "Own " + std::to_string(lastBpm_) + " bpm · " + sig;
        else
            tempoText->text = "Own tempo";
    }
    if (volumeText != nullptr)
        volumeText->text = std::to_string(s.metronomeVolume) + " %";
    if (clickText != nullptr)
        clickText->text = s.metronome ? "Click on" : "Click off";
    if (loopText != nullptr)
        loopText->text = s.loopProgressions ? "Loop on" : "Loop off";
}

void PracticeBar::awake() {
    const auto& s = PracticeSettingsDao::Get();
    // The players' statics begin without the stored choices, so they are set here, before a
    // pattern can be started from the strip.
    Logic::PlayPatternLogic::tempoOverride = s.patternBpm;
    Controller::ProgressionLogic::loopPlay = s.loopProgressions;
    activeBar() = this;
    Logic::PlayPatternLogic::onStart = [](const Logic::PlayPatternLogic& p) {
        if (PracticeBar* b = activeBar()) {
            b->lastBeatCode_ = p._beatPerNote * 10 + p._beatCount;
            b->lastBpm_ = p._bpm;
            // An own tempo shows the pattern's; a chosen one shows itself.
            if (Logic::PlayPatternLogic::tempoOverride > 0)
                b->lastBpm_ = 0;
            b->refresh();
        }
    };
}

void PracticeBar::keepPatternTime() {
    // The counter is cleared whether or not an entry is written. A run that stops after 63 s thus
    // leaves one entry of about 60 s, and the 3 s tail is dropped as too short.
    if (patternSeconds_ >= kMinPatternSeconds) {
        PlayRecord r;
        r.ID = PlayRecord::kPatternsID;
        r.name = "Patterns and progressions";
        r.time = calendarNow();
        r.tempo = PracticeSettingsDao::Get().patternBpm;
        r.seconds = patternSeconds_;
        PlayHistory::Append(r);
    }
    patternSeconds_ = 0;
}

void PracticeBar::update(float dt) {
    (void)dt;
    // Kept when the patterns stop, and every minute while they play, so leaving the app or the
    // screen mid-pattern loses less than a minute (nothing is written while the app shuts down).
    if (Logic::PlayPatternLogic::runningPlayers > 0) {
        // Unscaled time measures real practice time, whatever the engine's time scale. Several
        // players running at once still count each frame once.
        patternSeconds_ += engine::Engine::current().clock().unscaledDeltaTime();
        if (patternSeconds_ >= kPatternFlushSeconds)
            keepPatternTime();
    } else if (patternSeconds_ > 0) {
        keepPatternTime();
    }
    if (strip == nullptr)
        return;
    const bool hide = shown(songPanel) || shown(gameLane) || shown(results);
    // Acts only when the state has to change. The bar sits on the strip's parent, so hiding the
    // strip does not deactivate the element this update belongs to.
    if (strip->activeSelf() == hide)
        strip->setActive(!hide);
}

void PracticeBar::onDestroy() {
    // If a newer bar has already taken over, its pointer and hook must survive the old bar's
    // destruction.
    if (activeBar() == this) {
        activeBar() = nullptr;
        Logic::PlayPatternLogic::onStart = nullptr;
    }
}

void buildPracticeBar(engine::Element& root) {
    auto& res = engine::Engine::current().resources();
    // The metronome's two voices, routed like every other voice.
    engine::Element& m = root.createChild("Metronome");
    auto& metronome = m.addComponent<Metronome>();
    // Two passes make two voices, the accent first; each is stored in the matching pointer of the
    // metronome.
    for (bool accent : {true, false}) {
        engine::Element& v = m.createChild(accent ? "ClickAccentVoice" : "ClickVoice");
        auto& voice = v.addComponent<engine::AudioSource>();
        voice.setClip(res.clip(accent ? "Audios/ClickAccent" : "Audios/Click"));
        voice.outputGroup = Logic::ResourceManager::masterGroup();
        (accent ? metronome.accentVoice : metronome.beatVoice) = &voice;
    }

    engine::Element& holder = root.createChild("PracticeBar");
    holder.rect().stretch();
    auto& bar = holder.addComponent<PracticeBar>();
    // Between the top bar and string 6's touch band, right of the finger guide and left of the
    // progression list.
    auto& stripImage = ui::image(holder, "PracticeStrip", "", {-260, 290}, {700, 70}, ui::kPanel);
    stripImage.raycastTarget = true;  // a touch between its buttons never reaches the strings
    engine::Element& strip = stripImage.element();
    bar.strip = &strip;

    ui::button(strip, "TempoDown", "Images/ButtonDark", "–", {-318, 0}, {56, 56}, 32)
        .addListener([&bar] { bar.changeTempo(false); });
    auto& tempo = ui::button(strip, "TempoText", "", "", {-198, 0}, {180, 56}, 22);
    // The button's image is made fully transparent instead of removed, so the tempo looks like
    // plain text but keeps its touch area.
    tempo.element().getComponent<engine::Image>()->color = {0, 0, 0, 0};
    tempo.addListener([&bar] { bar.ownTempo(); });  // a tap goes back to the pattern's tempo
    bar.tempoText = ui::labelOf(tempo);
    ui::button(strip, "TempoUp", "Images/ButtonDark", "+", {-76, 0}, {56, 56}, 32)
        .addListener([&bar] { bar.changeTempo(true); });

    auto& click = ui::button(strip, "ClickToggle", "Images/ButtonDark", "", {16, 0}, {120, 56}, 22);
    click.addListener([&bar] { bar.toggleClick(); });
    bar.clickText = ui::labelOf(click);
    ui::button(strip, "ClickVolumeDown", "Images/ButtonDark", "–", {104, 0}, {48, 48}, 28)
        .addListener([&bar] { bar.changeVolume(false); });
    bar.volumeText = &ui::text(strip, "ClickVolume", "", 22, {160, 0}, {60, 40});
    ui::button(strip, "ClickVolumeUp", "Images/ButtonDark", "+", {216, 0}, {48, 48}, 28)
        .addListener([&bar] { bar.changeVolume(true); });

    auto& loop = ui::button(strip, "LoopToggle", "Images/ButtonDark", "", {296, 0}, {104, 56}, 22);
    loop.addListener([&bar] { bar.toggleLoop(); });
    bar.loopText = ui::labelOf(loop);

    // These lookups happen once, so the panels must already be under the root when the strip is
    // built.
    if (engine::Element* area = root.find("ProgressionArea"))
        bar.progressions = area->getComponent<Controller::ProgressionLogic>();
    bar.songPanel = root.find("SongPanel");
    bar.gameLane = root.find("GameLane");
    bar.results = root.find("ResultDialog");
}

}  // namespace Practice
