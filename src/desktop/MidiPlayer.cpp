#include "desktop/MidiPlayer.h"

#include <algorithm>
#include <string>

#include "desktop/KeyBindings.h"
#include "foundation/UserDao.h"
#include "guitar/GuitarStringController.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "songgame/CrdGameController.h"

namespace desktop {

namespace {

// Open-string tones of strings 1..6.
constexpr int kOpenTone[6] = {27, 22, 18, 13, 8, 3};
// Highest fret a key-map note is placed at.
constexpr int kMaxFret = 15;

}  // namespace

std::optional<int> MidiMap::stringFor(int note) {
    if (note < kLowest || note > kHighest)
        return std::nullopt;
    const int tone = toneOf(note);
    // The highest string whose open tone is not above the note: the lowest fret.
    for (int s = 1; s <= 6; ++s)
        if (kOpenTone[s - 1] <= tone && tone - kOpenTone[s - 1] <= kMaxFret)
            return s;
    return std::nullopt;
}

float MidiMap::gainOf(int velocity) {
    const float v = float(std::clamp(velocity, 0, 127)) / 127.0f;
    return v * v;
}

void MidiPlayer::awake() {
    handlerId_ =
        engine::Engine::current().midi().add([this](const engine::MidiMessage& m) { handle(m); });
}

void MidiPlayer::onDestroy() {
    if (engine::Engine* eng = engine::Engine::currentOrNull())
        eng->midi().remove(handlerId_);
}

void MidiPlayer::handle(const engine::MidiMessage& m) {
    // Only note on with a velocity: a note off (or velocity 0) lets the clip ring out.
    if (m.size() < 3 || (m[0] & 0xF0) != 0x90 || m[2] == 0)
        return;
    const int note = m[1] & 0x7F;
    const int velocity = m[2] & 0x7F;
    engine::Screens& screens = engine::Engine::current().screens();
    if (screens.currentName() != "Guitar")
        return;
    if (note >= MidiMap::kChordFirst && note <= MidiMap::kChordLast) {
        KeyBindings::chooseChord(note - MidiMap::kChordFirst);
        return;
    }
    if (note == MidiMap::kStrumDown || note == MidiMap::kStrumUp) {
        KeyBindings::strum(note == MidiMap::kStrumDown);
        return;
    }
    const std::optional<int> s = MidiMap::stringFor(note);
    if (!s)
        return;
    engine::Element* band = screens.find("String_" + std::to_string(*s));
    auto* str = band != nullptr && band->activeInHierarchy()
                    ? band->getComponent<Controller::GuitarStringController>()
                    : nullptr;
    if (str == nullptr)
        return;
    auto* game = screens.findComponent<Controller::CrdGameController>(false);
    if (game != nullptr && game->isGameStart) {
        // In a song the string plays the song's tone and the touch is judged.
        str->playString();
        return;
    }
    const int tone = MidiMap::toneOf(note);
    engine::AudioSource* voice = Logic::ResourceManager::GetAudioSourceByNote(tone);
    if (voice == nullptr)
        voice = Logic::ResourceManager::makeVoice(
            tone, "Audios/" + Dao::UserGuitarDao::GetUserGuitar().name + "/" + std::to_string(tone),
            true);
    if (voice == nullptr)
        return;
    // The voice is shared with the strings: its own volume is the velocity for this start only.
    const float rest = voice->volume;
    voice->volume = MidiMap::gainOf(velocity);
    voice->play();
    voice->volume = rest;
    str->playStrAni();
    str->playShadowAni();
}

}  // namespace desktop
