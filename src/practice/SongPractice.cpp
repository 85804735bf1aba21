/*
 * Adds practice features to the song game by hooking its callbacks. buildSongPractice creates the
 * controls and hands their pointers to one SongPractice component, whose start() ties it to the
 * game. From then on onStarted resets the state of a play and lays out the beat grid, update
 * drives clicks, loop and progress bar each frame, onJudged feeds the statistics, and onEnding
 * fills the results and stores the play. Settings are shared through PracticeSettingsDao and
 * copied into the game when a song starts. Screen parts may be null, so each use tests its pointer
 * first.
 */
#include "practice/SongPractice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "desktop/KeyBindings.h"
#include "foundation/flow/SceneController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "practice/Metronome.h"
#include "practice/PlayHistory.h"
#include "practice/PracticeSettings.h"
#include "practice/PracticeUi.h"
#include "practice/ProgressView.h"
#include "songgame/CrdGameController.h"

namespace Practice {
namespace {

// Returns a reference so that start() and onDestroy() can assign the one shared pointer; it is
// null while no practice screen is active.
SongPractice*& activePractice() {
    static SongPractice* p = nullptr;
    return p;
}

// `f` must take exactly one double. Text beyond 63 bytes is cut off by snprintf.
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

engine::Color colourOf(Judgement j) {
    switch (j) {
        case Judgement::Perfect:
            return ui::kTeal;
        case Judgement::Good:
            return ui::kLight;
        case Judgement::Miss:
            return {0.9f, 0.3f, 0.3f, 1};
        default:
            return ui::kOrange;
    }
}

// Width of the bar in layout units. The fill and the loop marks are scaled by the same value, so
// they stay in line with the bar when it changes.
constexpr float kProgressWidth = 800;

// Taps on the progress bar: where along it they land.
class ProgressTap : public engine::Component {
  public:
    SongPractice* practice = nullptr;
    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    void onPointerClick(engine::PointerEvent& e) override {
        // The rectangle is read at each tap, so the fraction follows the bar's current place and
        // size. A zero width would divide by zero; a fraction outside 0..1 is clamped in
        // tapProgress.
        const engine::Rect r = element().rect().canvasRect();
        if (practice != nullptr && r.w > 0)
            practice->tapProgress((e.position.x - r.x) / r.w);
    }
};
constexpr float kJudgeShown = 0.6f;  // s a judgement stays at the hit line

}  // namespace

SongPractice* SongPractice::current() {
    return activePractice();
}

void SongPractice::start() {
    activePractice() = this;
    // Space pauses and resumes a song.
    desktop::KeyBindings::songSpace = [] {
        // The component is looked up at each key press instead of being captured, so the binding
        // holds no pointer of its own. False means that no running song took the key.
        SongPractice* p = activePractice();
        if (p == nullptr || p->game == nullptr || !p->game->isGameStart)
            return false;
        p->togglePause();
        return true;
    };
    if (game == nullptr)
        return;
    // These callbacks capture `this`; onDestroy has to clear them before the component goes away.
    game->onGameStarted = [this] { onStarted(); };
    game->onNoteJudged = [this](bool hit, double offset) { onJudged(hit, offset); };
    game->onGameEnding = [this] { onEnding(); };
    game->onGameStopped = [this] {
        if (hud != nullptr)
            hud->setActive(false);
    };
    refreshPanel();
}

void SongPractice::onDestroy() {
    // Another screen's component may have registered itself before this one is destroyed. Its
    // pointer and Space binding must then stay, so only the current owner clears them.
    if (activePractice() == this) {
        activePractice() = nullptr;
        desktop::KeyBindings::songSpace = nullptr;
    }
    if (game != nullptr) {
        game->onGameStarted = nullptr;
        game->onNoteJudged = nullptr;
        game->onGameEnding = nullptr;
        game->onGameStopped = nullptr;
    }
}

void SongPractice::changeTempo(bool up) {
    auto& s = PracticeSettingsDao::Get();
    // The clamp makes a step beyond either end do nothing. The new value is saved at once, but
    // game->tempo takes it over only in onStarted.
    s.songTempo = std::clamp(s.songTempo + (up ? 1 : -1) * PracticeSettings::kSongTempoStep,
                             PracticeSettings::kMinSongTempo, 100);
    PracticeSettingsDao::Write();
    refreshPanel();
}

void SongPractice::toggleWait() {
    auto& s = PracticeSettingsDao::Get();
    s.waitMode = !s.waitMode;
    PracticeSettingsDao::Write();
    refreshPanel();
}

void SongPractice::refreshPanel() {
    const auto& s = PracticeSettingsDao::Get();
    if (tempoText != nullptr)
        tempoText->text = "Tempo " + std::to_string(s.songTempo) + " %";
    if (waitText != nullptr)
        waitText->text = s.waitMode ? "Wait on" : "Wait off";
}

void SongPractice::togglePause() {
    if (game == nullptr || !game->isGameStart)
        return;
    // The label and the note follow game->isPaused as it reads after the call, so they show the
    // state the game is really in.
    game->setPaused(!game->isPaused);
    if (pauseText != nullptr)
        pauseText->text = game->isPaused ? "Resume" : "Pause";
    if (pausedNote != nullptr)
        pausedNote->setActive(game->isPaused);
}

double SongPractice::songSeconds() const {
    // The cast comes before the division, which keeps the fraction of a second. The result is a
    // position in the song, not the real time spent.
    return double(game->currentTimeInSample()) / double(game->SampleRate);
}

void SongPractice::tapProgress(float fraction) {
    if (game == nullptr || !game->isGameStart || game->endTimeInSample <= 0)
        return;
    // A tap a quarter along a song of 4,000,000 samples gives sample 1,000,000. Marks are kept in
    // samples, the unit of the game's clock.
    const auto sample =
        std::int64_t(double(std::clamp(fraction, 0.0f, 1.0f)) * double(game->endTimeInSample));
    // The marks have three states: none, start only, and both. A second tap at or before the start
    // mark can't form a loop, so it clears the start as a third tap would.
    if (loopA_ < 0) {
        loopA_ = sample;
    } else if (loopB_ < 0 && sample > loopA_) {
        loopB_ = sample;
        game->isPractice = true;  // a looped play leaves the stars alone
    } else {
        // isPractice stays true after the loop is cleared, so the play remains a practice one
        // until onStarted sets the flag anew. The loop count is kept too.
        loopA_ = loopB_ = -1;
    }
    refreshLoop();
}

void SongPractice::refreshLoop() {
    // `game` is read here without a test, so refreshLoop may be called only once a game is known
    // to exist.
    auto placeMark = [this](engine::Element* mark, std::int64_t at) {
        if (mark == nullptr)
            return;
        mark->setActive(at >= 0);
        if (at >= 0 && game->endTimeInSample > 0)
            mark->rect().anchoredPosition.x =
                kProgressWidth * (float(double(at) / double(game->endTimeInSample)) - 0.5f);
    };
    placeMark(markA, loopA_);
    placeMark(markB, loopB_);
    if (loopText != nullptr) {
        if (loopA_ < 0)
            loopText->text = "Tap the bar to mark a loop's start";
        else if (loopB_ < 0)
            loopText->text = "Tap the bar again to mark its end";
        else
            loopText->text = "Looping (" + std::to_string(loops_) + "); tap the bar to clear";
    }
}

void SongPractice::onStarted() {
    const auto& s = PracticeSettingsDao::Get();
    // Everything that belongs to one play is reset first, since the component lives on through
    // retries and further songs.
    stats_.clear();
    loopA_ = loopB_ = -1;
    loops_ = 0;
    realSeconds_ = 0;
    game->tempo = float(s.songTempo) / 100.0f;
    game->waitMode = s.waitMode;
    // Slower tempo or wait mode makes a play practice from its start; tapProgress can still set
    // the flag later, when a loop is marked.
    game->isPractice = s.songTempo < 100 || s.waitMode;
    // The settings hold milliseconds, the game takes seconds.
    game->inputLatency = s.audioLatencyMs / 1000.0f;
    game->visualLatency = s.visualLatencyMs / 1000.0f;
    game->isPaused = false;
    const std::int64_t firstNote =
        game->stringEvents.empty() ? 0 : game->stringEvents.front().startSample;
    const auto beats = loadBeatTrack(game->nowSong);
    // A beats track with fewer than two beats gives nullopt as well, so the estimate from the
    // notes covers both a missing and an unusable track.
    const auto written = beats ? meterFromBeats(*beats, firstNote, game->SampleRate) : std::nullopt;
    meter_ =
        written ? *written : inferSongMeter(game->stringEvents, game->bassEvents, game->SampleRate);
    // One bar of count-in before the first note's bar; the lead-in grows if it is short.
    const double countInStart = meter_.firstBar - (s.metronome ? meter_.bar() : 0);
    const double lead = Controller::CrdGameController::kLookAhead;
    // The more negative value wins, so the lead-in never gets shorter than the look-ahead. With
    // the first bar at 0 and a 2.4 s bar, the count-in starts at -2.4 s and needs a start at -2.65
    // s; the spare 0.25 s puts the clock ahead of the first click.
    game->leadInTime = float(std::min(-lead, countInStart - 0.25));
    // Beat 0 lies on a bar line with or without the count-in, because the count-in is exactly one
    // bar. That is why a beat index divisible by beatsPerBar is the first of a bar.
    clickFrom_ = countInStart;
    // The extra 10 ms lets a beat that falls on the very end pass despite rounding.
    clickUntil_ = double(game->endTimeInSample) / double(game->SampleRate) + 0.01;
    nextBeat_ = 0;
    if (hud != nullptr)
        hud->setActive(true);
    if (pauseText != nullptr)
        pauseText->text = "Pause";
    if (pausedNote != nullptr)
        pausedNote->setActive(false);
    if (hudTempo != nullptr)
        hudTempo->text = std::to_string(s.songTempo) + " %" + (s.waitMode ? " · wait" : "");
    if (judgeText != nullptr)
        judgeText->text.clear();
    if (comboText != nullptr)
        comboText->text.clear();
    if (accuracyText != nullptr)
        accuracyText->text.clear();
    // Both marks are unset by now, so this hides those left from the last play and restores the
    // first hint.
    refreshLoop();
}

void SongPractice::onJudged(bool hit, double offset) {
    // In wait mode the clock waits for the player: a note's offset means nothing there.
    if (game->waitMode)
        offset = 0;
    // The note is added first, because the combo and accuracy shown below must include it.
    stats_.add(hit, offset);
    // A miss has no timing to rate, so its offset is not looked at.
    const Judgement j = hit ? judge(offset) : Judgement::Miss;
    if (judgeText != nullptr) {
        std::string words = judgementName(j);
        // The sign is printed too: an offset of 0.042 s reads "+42 ms", and plus means late.
        if (hit && !game->waitMode && j != Judgement::Perfect)
            words += fmt(" %+.0f ms", offset * 1000);
        judgeText->text = words;
        judgeText->color = colourOf(j);
        // Restarts the display time, so each new judgement stays for the full kJudgeShown even if
        // the last one was about to fade.
        judgeAge_ = 0;
    }
    if (comboText != nullptr)
        comboText->text = stats_.combo() >= 2 ? "Combo " + std::to_string(stats_.combo()) : "";
    if (accuracyText != nullptr)
        accuracyText->text = fmt("%.1f %%", stats_.accuracy() * 100);
}

void SongPractice::update(float dt) {
    (void)dt;
    if (game == nullptr || !game->isGameStart)
        return;
    // The unscaled frame time is real time, whatever the game does with its own clock.
    const float realDt = engine::Engine::current().clock().unscaledDeltaTime();
    // Pauses don't count as practice time, while repeats of a loop do.
    if (!game->isPaused)
        realSeconds_ += realDt;
    // This age runs on during a pause, so a judgement disappears then as well.
    judgeAge_ += realDt;
    if (judgeText != nullptr && judgeAge_ > kJudgeShown && !judgeText->text.empty())
        judgeText->text.clear();
    const double now = songSeconds();
    // The section loop: at its end mark, back to a bar before its start mark.
    if (loopA_ >= 0 && loopB_ > loopA_ && now * game->SampleRate >= double(loopB_)) {
        ++loops_;
        game->seekTo(loopA_,
                     std::min(meter_.bar(), double(Controller::CrdGameController::kLookAhead)));
        const double at = songSeconds();
        nextBeat_ = long(std::ceil((at - clickFrom_) / meter_.beat - 1e-9));
        refreshLoop();
    }
    // Clicks due by now, each placed on its own sample.
    const bool clicking = metronome != nullptr && PracticeSettingsDao::Get().metronome;
    // One long frame can hold more than one beat, hence a loop. During a pause the index stands
    // still.
    while (!game->isPaused) {
        const double t = clickFrom_ + double(nextBeat_) * meter_.beat;
        if (t > now || t > clickUntil_)
            break;
        if (clicking && t >= now - 0.25)  // a jump never fires a burst of old clicks
            metronome->click(nextBeat_ % meter_.beatsPerBar == 0,
                             game->realTimeOf(t * double(game->SampleRate)));
        ++nextBeat_;
    }
    if (progressFill != nullptr && game->endTimeInSample > 0) {
        const double f =
            std::clamp(now * game->SampleRate / double(game->endTimeInSample), 0.0, 1.0);
        progressFill->rect().sizeDelta.x = float(f) * kProgressWidth;
    }
}

void SongPractice::onEnding() {
    if (hud != nullptr)
        hud->setActive(false);
    const auto& s = PracticeSettingsDao::Get();
    PlayRecord play;
    play.ID = game->nowSong.ID;
    play.name = game->nowSong.name;
    play.time = calendarNow();
    play.tempo = s.songTempo;
    play.wait = game->waitMode;
    play.hits = stats_.hits();
    // Notes that were never judged are still part of the total when the game's goal is higher than
    // the number judged.
    play.total = std::max(stats_.judged(), game->goal);
    play.accuracy = stats_.accuracy();
    play.meanMs = stats_.meanOffset() * 1000;
    play.spreadMs = stats_.spread() * 1000;
    play.seconds = realSeconds_;
    // The history is read before this play is appended, otherwise the play would be compared with
    // itself. The copy stays in scope until fillResults is done, since `best` may point into it.
    const std::vector<PlayRecord> before = PlayHistory::All();
    const PlayRecord* best = PlayHistory::Best(before, play);
    fillResults(play, best);
    PlayHistory::Append(play);
    engine::Log::info("play kept: " + play.name + fmt(", accuracy %.3f", play.accuracy));
}

void SongPractice::fillResults(const PlayRecord& play, const PlayRecord* best) {
    if (resultHits != nullptr)
        resultHits->text = "Hits " + std::to_string(play.hits) + " / " +
                           std::to_string(play.total) +
                           fmt(" · Accuracy %.1f %%", play.accuracy * 100) + " · Best combo " +
                           std::to_string(stats_.maxCombo());
    if (resultTiming != nullptr) {
        if (play.wait)
            resultTiming->text = "Wait mode: the song waited for every note";
        else if (play.hits == 0)
            resultTiming->text = "No note hit";
        else
            resultTiming->text = fmt("Mean %+.0f ms", play.meanMs) +
                                 (play.meanMs > 5    ? " (late)"
                                  : play.meanMs < -5 ? " (early)"
                                                     : "") +
                                 fmt(" · Spread %.0f ms", play.spreadMs);
    }
    if (resultBest != nullptr) {
        // No earlier record, or one that is only equalled, counts as a new best.
        std::string words = best != nullptr && best->accuracy > play.accuracy
                                ? fmt("Best %.1f %%", best->accuracy * 100)
                                : std::string("New best");
        words += fmt(" · Latest %.1f %%", play.accuracy * 100);
        if (!play.fullTempo() || loops_ > 0)
            words += " · practice at " + std::to_string(play.tempo) + " %" +
                     (play.wait ? ", waiting" : "") + (loops_ > 0 ? ", looped" : "") +
                     ": the stars stay as they were";
        resultBest->text = words;
    }
    const auto bins = stats_.histogram();
    // At least 1, so that a play without hits doesn't divide by zero.
    const int most = std::max(1, *std::max_element(bins.begin(), bins.end()));
    for (size_t i = 0; i < histogramBars.size() && i < bins.size(); ++i) {
        auto& r = histogramBars[i]->rect();
        // Heights run from 4 for an empty bin to 100 for the fullest: 3 hits against a maximum of
        // 12 give 4 + 24 = 28.
        r.sizeDelta.y = 4 + 96 * float(bins[i]) / float(most);
    }
}

// The note field, metronome, song panel and result dialog are looked up by name under `root`, so
// they have to be built before this call. A part that isn't found leaves its pointers null and its
// controls out.
void buildSongPractice(engine::Element& root) {
    engine::Element& holder = root.createChild("SongPractice");
    auto& p = holder.addComponent<SongPractice>();
    if (engine::Element* field = root.find("NoteField"))
        p.game = field->getComponent<Controller::CrdGameController>();
    if (engine::Element* m = root.find("Metronome"))
        p.metronome = m->getComponent<Metronome>();

    // The song panel's practice row, under the title line.
    if (engine::Element* panel = root.find("SongPanel")) {
        ui::button(*panel, "SongTempoDown", "Images/ButtonDark", "–", {-540, 318}, {60, 60}, 34)
            .addListener([&p] { p.changeTempo(false); });
        // Tempo and wait texts are left empty here; refreshPanel fills them from the settings when
        // the component starts.
        p.tempoText = &ui::text(*panel, "SongTempo", "", 26, {-420, 318}, {170, 50});
        ui::button(*panel, "SongTempoUp", "Images/ButtonDark", "+", {-300, 318}, {60, 60}, 34)
            .addListener([&p] { p.changeTempo(true); });
        auto& wait =
            ui::button(*panel, "WaitToggle", "Images/ButtonDark", "", {190, 318}, {150, 60}, 24);
        wait.addListener([&p] { p.toggleWait(); });
        p.waitText = ui::labelOf(wait);
        ui::button(*panel, "CalibrateButton", "Images/ButtonDark", "Calibrate", {360, 318},
                   {170, 60}, 24)
            .addListener([] { Util::SceneController::Instance()->loadRightNow("Calibration"); });
        ui::button(*panel, "ProgressButton", "Images/ButtonDark", "Progress", {-150, 318},
                   {150, 60}, 24)
            .addListener([] { Util::SceneController::Instance()->loadRightNow("Progress"); });
    }

    // Over the field while a game runs: above the lane, where the jam controls were.
    engine::Element& hud = root.createChild("PracticeHud");
    hud.rect().stretch();
    p.hud = &hud;
    auto& pause =
        ui::button(hud, "PauseGame", "Images/ButtonDark", "Pause", {-690, 450}, {170, 90}, 28);
    pause.addListener([&p] { p.togglePause(); });
    p.pauseText = ui::labelOf(pause);
    p.hudTempo = &ui::text(hud, "HudTempo", "", 26, {-520, 450}, {150, 40}, ui::kMuted);

    auto& bar = ui::image(hud, "SongProgress", "", {0, 470}, {kProgressWidth, 26},
                          {0.10f, 0.18f, 0.20f, 0.95f});
    // The bar has to be a pointer target for the ProgressTap added below to receive clicks.
    bar.raycastTarget = true;
    p.progressBar = &bar.element();
    auto& fill = ui::image(bar.element(), "SongProgressFill", "", {0, 0}, {0, 26}, ui::kTeal);
    // Anchor and pivot both sit at the left edge, so widening the fill makes it grow to the right
    // only.
    fill.element().rect().setAnchors({0, 0.5f}, {0, 0.5f});
    fill.element().rect().pivot = {0, 0.5f};
    p.progressFill = &fill.element();
    p.markA = &ui::image(bar.element(), "LoopMarkA", "", {0, 0}, {8, 48}, ui::kOrange).element();
    p.markB = &ui::image(bar.element(), "LoopMarkB", "", {0, 0}, {8, 48}, ui::kOrange).element();
    p.markA->setActive(false);
    p.markB->setActive(false);
    bar.element().addComponent<ProgressTap>().practice = &p;
    p.loopText = &ui::text(hud, "LoopHint", "", 22, {0, 428}, {800, 34}, ui::kMuted);
    p.comboText = &ui::text(hud, "Combo", "", 34, {560, 470}, {240, 50}, ui::kLight, true);
    p.accuracyText = &ui::text(hud, "Accuracy", "", 34, {790, 470}, {200, 50}, ui::kTeal, true);
    p.judgeText = &ui::text(hud, "Judgement", "", 44, {411 - 960, 275}, {360, 60}, ui::kTeal, true);
    p.pausedNote =
        &ui::text(hud, "PausedNote", "Paused", 72, {0, 120}, {600, 100}, ui::kLight, true)
             .element();
    p.pausedNote->setActive(false);
    // Hidden until onStarted shows it; onEnding and onGameStopped hide it again.
    hud.setActive(false);

    // The results: taller, the figures and the histogram between the stars and the buttons.
    if (engine::Element* dialog = root.find("ResultDialog")) {
        dialog->rect().sizeDelta = {1100, 940};
        for (const char* b : {"NextButton", "RetryButton", "ListButton"})
            if (engine::Element* e = dialog->find(b))
                e->rect().anchoredPosition.y = -390;
        if (engine::Element* name = dialog->find("ResultSongName"))
            name->rect().anchoredPosition.y = 380;
        if (engine::Element* lane = dialog->find("StarsLane"))
            lane->rect().anchoredPosition.y = 200;
        if (engine::Element* glow = dialog->find("ResultGlow"))
            glow->rect().anchoredPosition.y = 200;
        p.resultHits = &ui::text(*dialog, "ResultHits", "", 30, {0, 60}, {1040, 44});
        p.resultTiming =
            &ui::text(*dialog, "ResultTiming", "", 26, {0, 16}, {1040, 40}, ui::kMuted);
        auto& box = ui::image(*dialog, "ResultHistogram", "", {0, -120}, {620, 130},
                              {0.05f, 0.12f, 0.14f, 1});
        const int bins = PlayStats::kBins;
        for (int i = 0; i < bins; ++i) {
            // Bins count outwards from the middle one, whose centre is offset 0; lower indexes are
            // early, higher ones late. The whole bar takes the colour of the judgement at its
            // centre.
            const double centre = (i - bins / 2) * PlayStats::kBinWidth;
            const Judgement j = judge(centre);
            auto& b = ui::image(box.element(), "Bin_" + std::to_string(i), "",
                                {-300 + 40.0f * float(i) + 20, -60}, {30, 4}, colourOf(j));
            // With the pivot at the bottom, a change of height in fillResults lets the bar grow
            // upwards from a fixed base.
            b.element().rect().pivot = {0.5f, 0};
            p.histogramBars.push_back(&b.element());
        }
        ui::image(box.element(), "OnTime", "", {0, 0}, {2, 130}, {1, 1, 1, 0.5f});
        ui::text(*dialog, "HistEarly", "early", 22, {-370, -120}, {100, 30}, ui::kMuted);
        ui::text(*dialog, "HistLate", "late", 22, {370, -120}, {100, 30}, ui::kMuted);
        p.resultBest = &ui::text(*dialog, "ResultBest", "", 26, {0, -232}, {1040, 40}, ui::kOrange);
    }
}

}  // namespace Practice
