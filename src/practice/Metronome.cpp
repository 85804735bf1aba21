/*
 * Connects the pattern player's beat callbacks to two click voices. awake() makes this instance
 * the active one and installs static hooks, which onDestroy() removes again. The settings are read
 * on each call, so switching the metronome or its volume takes effect from the next click.
 */
#include "practice/Metronome.h"

#include "guitar/PlayPatternLogic.h"
#include "practice/PracticeSettings.h"

namespace Practice {
namespace {

Metronome*& active() {
    static Metronome* m = nullptr;
    return m;
}

}  // namespace

Metronome* Metronome::current() {
    return active();
}

int Metronome::countInBars() {
    return PracticeSettingsDao::Get().metronome ? 1 : 0;
}

void Metronome::click(bool accent, double due) {
    const PracticeSettings& s = PracticeSettingsDao::Get();
    engine::AudioSource* v = accent ? accentVoice : beatVoice;
    if (!s.metronome || v == nullptr)
        return;
    v->volume = float(s.metronomeVolume) / 100.0f;
    v->playAt(due);
}

void Metronome::awake() {
    active() = this;
    // Looks up active() on each beat instead of capturing this, so the hook holds no pointer to a
    // destroyed metronome.
    Logic::PlayPatternLogic::onBeat = [](bool accent, double due) {
        if (Metronome* m = active())
            m->click(accent, due);
    };
    Logic::PlayPatternLogic::countInBars = [] { return active() ? countInBars() : 0; };
}

void Metronome::onDestroy() {
    // If another metronome's awake() has run since, the hooks are now its own and must stay.
    if (active() == this) {
        active() = nullptr;
        Logic::PlayPatternLogic::onBeat = nullptr;
        Logic::PlayPatternLogic::countInBars = nullptr;
    }
}

}  // namespace Practice
