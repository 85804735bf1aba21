#pragma once
// The tone audio bank: one voice per tone number for the whole run.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Mixer.h"

namespace Logic {

/// Put on every voice element; remembers whether it was handed to the engine to outlive screens.
class ResourceLable : public engine::Component {
  public:
    /// True once the element was kept alive across screen changes.
    bool isResImmortal = false;
    /// Keeps the element alive across screen changes once; marking twice changes nothing.
    void mark();
};

/// Static bank of voices keyed by tone number (3..52 on the instruments, 100/101 the mute tones).
class ResourceManager {
  public:
    ResourceManager() = delete;

    /// Tone number of the first mute sound ("Audios/mute").
    static constexpr int kMuteTone = 100;
    /// Tone number of the second mute sound ("Audios/mute2").
    static constexpr int kMuteTone2 = 101;

    /// The bank: at most one voice per tone number.
    static inline std::map<int, engine::AudioSource*> _audioSources;
    /// Every element carrying a voice of the bank, in creation order.
    static inline std::vector<engine::Element*> _audioGameObjects;
    /// The mixer "Total", loaded on first use.
    static inline std::shared_ptr<engine::Mixer> mixer;

    /// Guitar screen start: voices for the chord bar's chords, the mute tones and open strings;
    /// the new elements are left unmarked (the caller marks the whole list).
    static void InitAudioSource();
    /// Puts the user's instrument picture on the image of "GuitarBackground".
    static void InitBackGround();
    /// Voices for the six open strings 3, 8, 13, 18, 22, 27.
    static void addAudioEmptyStr();
    /// Voices for every tone of `chord` except muted strings, in string order 6..1.
    static void addAudioByChord(const Chord& chord);
    /// Voices for tones 3..42 (the solo screen).
    static void addAllAudio();
    /// The voice of tone `note`, or null; never creates one.
    static engine::AudioSource* GetAudioSourceByNote(int note);
    /// Stops every voice of the bank.
    static void StopAllAudioSource();

    /// Empties the bank on a change of instrument: forget the voices, destroy their elements.
    static void ClearAll();

    /// The mixer's first group named "Master", loading the mixer first; null if there is none.
    static engine::MixerGroup* masterGroup();
    /// Makes the voice of `tone` from `clipPath` unless the bank has it; marks it if `markNow`.
    /// Returns the voice (existing or new). Shared with the song game's own voice making.
    static engine::AudioSource* makeVoice(int tone, const std::string& clipPath, bool markNow);

  private:
    static void addTones(const std::vector<int>& tones, bool markNow);
};

}  // namespace Logic
