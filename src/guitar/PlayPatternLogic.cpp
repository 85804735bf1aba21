#include "guitar/PlayPatternLogic.h"

#include <algorithm>
#include <cmath>

#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"

namespace Logic {

namespace {

// Patterns keep the audio clock: unscaled engine time, the time voices are placed on.
double now() {
    return engine::Engine::current().clock().unscaledTime();
}

// A frame whose accumulated time lands a hair below a grid point still counts as reaching it.
constexpr double kReachedSlack = 1e-6;

bool reached(double due) {
    return now() + kReachedSlack >= due;
}

engine::WaitAwaiter waitFor(double due) {
    return engine::waitUntil([due] { return reached(due); });
}

}  // namespace

void PlayPatternLogic::SetPattern(const Pattern& pattern) {
    _bpm = tempoOverride > 0 ? tempoOverride : pattern.bpm;
    _beatPerNote = pattern.beat / 10;
    _beatCount = pattern.beat % 10;
    _delta = 60.0f / float(_bpm) * float(_beatPerNote) * 0.0625f;
    _deltaCount = _beatPerNote == 0 ? 0 : (_beatCount * 16) / _beatPerNote;
    _noteDic.clear();
    const size_t n = std::min(pattern.times.size(), pattern.strings.size());
    for (size_t i = 0; i < n; ++i)
        _noteDic[pattern.times[i]].push_back(pattern.strings[i]);
}

void PlayPatternLogic::Play() {
    startCore(true);
}

void PlayPatternLogic::PlayOnce() {
    startCore(false);
}

void PlayPatternLogic::Stop() {
    isPlaying = false;
    isLoop = false;
}

void PlayPatternLogic::StopGraceful() {
    isLoop = false;
}

void PlayPatternLogic::startCore(bool loop) {
    // One playback routine per player: a restart must never leave the old one sounding.
    stopRoutine(core_);
    isPlaying = true;
    isLoop = loop;
    if (onStart)
        onStart(*this);
    core_ = startRoutine(PlayCore());
}

double PlayPatternLogic::countInSeconds() const {
    const int bars = countInBars ? countInBars() : 0;
    return bars > 0 && barPlayable() ? double(bars) * double(_deltaCount) * double(_delta) : 0;
}

bool PlayPatternLogic::barPlayable() const {
    // A bar without steps, or of no length, would loop on the spot and freeze the main thread.
    return _deltaCount > 0 && std::isfinite(_delta) && _delta > 0;
}

engine::Routine PlayPatternLogic::PlayCore() {
    // Steps sit on a grid counted from one anchor, never on summed frame times, so a late
    // frame delays nothing that follows. A new `_delta` (SetPattern while playing) re-anchors
    // the grid at the step that reads it.
    // Counted while its frame lives: a routine ended, stopped or cut by hiding alike.
    struct Running {
        Running() { ++runningPlayers; }
        ~Running() { --runningPlayers; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running;
    double anchor = now();
    // The count-in: the bar's beats clicked, step 0 one bar later, on the same grid.
    if (const double countIn = countInSeconds(); countIn > 0 && onBeat) {
        const int beats = std::max(1, int(std::lround(countIn / (double(_delta) * beatSteps()))));
        const int perBar = std::max(1, _deltaCount / beatSteps());
        for (int k = 0; k < beats; ++k) {
            const double due = anchor + double(k) * double(beatSteps()) * double(_delta);
            if (!reached(due))
                co_await waitFor(due);
            if (!isPlaying)
                co_return;
            onBeat(k % perBar == 0, due);
        }
        anchor += countIn;
        if (!reached(anchor))
            co_await waitFor(anchor);
    }
    float anchorDelta = _delta;
    long sinceAnchor = 0;
    int i = 0;
    for (;;) {
        if (!isPlaying || !barPlayable())
            co_return;
        if (i >= _deltaCount) {
            if (!isLoop)
                co_return;
            i = 0;
            continue;
        }
        const double due = anchor + double(sinceAnchor) * double(anchorDelta);
        if (onBeat && i % beatSteps() == 0)
            onBeat(i == 0, due);
        if (auto it = _noteDic.find(i); it != _noteDic.end()) {
            const std::vector<int> codes = it->second;
            for (int code : codes)
                PlayGuitarNote(code, due, i == 0 ? 1.0f : kUnaccentedGain);
        }
        if (_delta != anchorDelta) {
            anchor = due;
            anchorDelta = _delta;
            sinceAnchor = 0;
        }
        ++sinceAnchor;
        ++i;
        const double next = anchor + double(sinceAnchor) * double(anchorDelta);
        if (!reached(next))
            co_await waitFor(next);
    }
}

void PlayPatternLogic::PlayGuitarNote(int note, double due, float gain) {
    if (note == 0) {
        PlayZeroString(due, gain);
    } else if (note == ResourceManager::kMuteTone || note == ResourceManager::kMuteTone2) {
        PlaySpecialNote(note, due, gain);
    } else if (note >= 10 && note <= 99) {
        const int from = note / 10, to = note % 10;
        // Codes with a digit that names no string are not pattern data: ignored.
        if (from >= 1 && from <= 6 && to >= 1 && to <= 6)
            startRoutine(PlayComboString(from, to, due, gain));
    } else if (note >= 1 && note <= 6) {
        PlayGuitarString(note, due, gain);
    }
}

void PlayPatternLogic::PlayGuitarString(int n, double due, float gain) {
    engine::Element* e = ObjectPool::GuitarStringPool::Instance().GetGuitarStringItemByName(n);
    if (e == nullptr)
        return;
    auto* c = e->getComponent<Controller::GuitarStringController>();
    if (c != nullptr && !c->isClosed)
        c->playString(due, gain);
}

void PlayPatternLogic::PlayZeroString(double due, float gain) {
    auto& pool = ObjectPool::GuitarStringPool::Instance();
    for (int n = 6; n >= 1; --n) {
        engine::Element* e = pool.GetGuitarStringItemByName(n);
        auto* c = e ? e->getComponent<Controller::GuitarStringController>() : nullptr;
        if (c != nullptr && !c->isClosed) {
            c->playString(due, gain);
            return;
        }
    }
}

engine::Routine PlayPatternLogic::PlayComboString(int fromNote, int toNote, double due,
                                                  float gain) {
    const int d = toNote >= fromNote ? 1 : -1;
    int k = 0;
    for (int n = fromNote;; n += d) {
        PlayGuitarString(n, due + double(k) * kSweepGap, gain);
        ++k;
        const double next = due + double(k) * kSweepGap;
        if (!reached(next))
            co_await waitFor(next);
        if (n == toNote)
            break;
    }
}

void PlayPatternLogic::PlaySpecialNote(int note, double due, float gain) {
    engine::AudioSource* mute = ResourceManager::GetAudioSourceByNote(note);
    if (mute == nullptr) {
        ResourceManager::StopAllAudioSource();
        return;
    }
    // The mute is placed first, so every other voice dies away from its sample, not cut now.
    mute->playAt(due, gain);
    for (const auto& [tone, voice] : ResourceManager::_audioSources)
        if (voice != nullptr && voice != mute && voice->isPlaying())
            voice->fadeOutWith(mute, Controller::GuitarStringController::kReleaseSeconds);
}

}  // namespace Logic
