/*
 * Keeps a bank of audio voices keyed by tone number. The adding calls all funnel through
 * makeVoice, which either returns the voice already banked or builds an element with an audio
 * source and a label, then records it in both containers. The map serves lookup and stopping,
 * while the list lets ClearAll destroy the elements, so the two have to be filled and emptied
 * together.
 */
#include "guitar/ResourceManager.h"

#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace Logic {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    // The pointers are dropped without destroying their elements, unlike in ClearAll. Releasing
    // the mixer makes the next masterGroup call load it again.
    ResourceManager::_audioSources.clear();
    ResourceManager::_audioGameObjects.clear();
    ResourceManager::mixer.reset();
});

}  // namespace

namespace {
constexpr int kOpenStrings[] = {3, 8, 13, 18, 22, 27};
}

void ResourceLable::mark() {
    if (isResImmortal)
        return;
    engine::Engine::current().screens().keepAlive(element());
    isResImmortal = true;
}

engine::MixerGroup* ResourceManager::masterGroup() {
    if (!mixer)
        mixer = engine::Engine::current().resources().mixer("Total");
    if (!mixer)
        return nullptr;
    return mixer->findGroup("Master");
}

engine::AudioSource* ResourceManager::makeVoice(int tone, const std::string& clipPath,
                                                bool markNow) {
    // A tone already in the bank returns here, before the label is reached, so markNow affects new
    // voices only and the existing clip stays as it is.
    if (auto it = _audioSources.find(tone); it != _audioSources.end())
        return it->second;
    auto& engine = engine::Engine::current();
    engine::Element& e =
        engine.screens().currentRoot().createChild("audio_" + std::to_string(tone));
    auto& voice = e.addComponent<engine::AudioSource>();
    voice.setClip(engine.resources().clip(clipPath));  // null: a silent voice
    voice.playOnAwake = false;
    voice.outputGroup = masterGroup();
    _audioSources[tone] = &voice;
    auto& label = e.addComponent<ResourceLable>();
    _audioGameObjects.push_back(&e);
    if (markNow)
        label.mark();
    return &voice;
}

void ResourceManager::addTones(const std::vector<int>& tones, bool markNow) {
    // The instrument is read once per adding operation.
    const std::string instrument = Dao::UserGuitarDao::GetUserGuitar().name;
    for (int t : tones) {
        // -1 is the entry of a muted string in a chord's tone list and has no clip. Any other
        // tone, such as 8, becomes the file name "8" inside the instrument's folder.
        if (t == -1)
            continue;
        makeVoice(t, "Audios/" + instrument + "/" + std::to_string(t), markNow);
    }
}

void ResourceManager::InitAudioSource() {
    masterGroup();
    std::vector<Chord> chords = Dao::UserChordDao::GetChordsFromFile();
    if (chords.empty())
        chords = Dao::ChordDao::GetHotChords();
    // The mute sounds do not depend on the instrument, so they skip addTones and its instrument
    // folder.
    makeVoice(kMuteTone, "Audios/mute", false);
    makeVoice(kMuteTone2, "Audios/mute2", false);
    // Chords often share tones; repeats are harmless here because makeVoice finds the tone in the
    // bank the second time.
    std::vector<int> tones;
    for (const Chord& c : chords)
        for (int t : c.GetRealNoteList())
            tones.push_back(t);
    addTones(tones, false);
    addAudioEmptyStr();
}

void ResourceManager::InitBackGround() {
    const Guitar guitar = Dao::UserGuitarDao::GetUserGuitar();
    auto& engine = engine::Engine::current();
    engine::Element* bg = engine.screens().find("GuitarBackground");
    if (bg == nullptr)
        return;
    auto* image = bg->getComponent<engine::Image>();
    if (image == nullptr)
        return;
    image->picture = guitar.bgPath.empty() ? nullptr : engine.resources().picture(guitar.bgPath);
}

void ResourceManager::addAudioEmptyStr() {
    addTones({std::begin(kOpenStrings), std::end(kOpenStrings)}, true);
}

void ResourceManager::addAudioByChord(const Chord& chord) {
    addTones(chord.GetRealNoteList(), true);
}

void ResourceManager::addAllAudio() {
    std::vector<int> tones;
    for (int t = 3; t <= 42; ++t)
        tones.push_back(t);
    addTones(tones, true);
}

engine::AudioSource* ResourceManager::GetAudioSourceByNote(int note) {
    auto it = _audioSources.find(note);
    return it == _audioSources.end() ? nullptr : it->second;
}

void ResourceManager::StopAllAudioSource() {
    for (auto& [tone, voice] : _audioSources)
        if (voice != nullptr)
            voice->stop();
}

void ResourceManager::ClearAll() {
    // The map goes first, so no lookup can return a voice whose element is being destroyed. The
    // mixer is kept, since it does not depend on the instrument.
    _audioSources.clear();
    for (engine::Element* e : _audioGameObjects)
        if (e != nullptr)
            e->destroy();
    _audioGameObjects.clear();
}

}  // namespace Logic
