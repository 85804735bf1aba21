#pragma once
// The metronome: an accented click on a bar's first beat and a plain one on the others, each
// started on its due sample.

#include "platform/Audio.h"
#include "platform/Component.h"

namespace Practice {

/// On an element of the "Guitar" screen; while it lives, the pattern players click through it.
class Metronome : public engine::Component {
  public:
    engine::AudioSource* accentVoice = nullptr;  ///< "Audios/ClickAccent" (set with the screen).
    engine::AudioSource* beatVoice = nullptr;    ///< "Audios/Click" (set with the screen).

    /// The metronome of the loaded screen, or null.
    static Metronome* current();
    /// Bars of count-in before a start: 1 while the metronome is on, else 0.
    static int countInBars();
    /// Sounds one click at `due` (unscaled engine time, s) if the metronome is on.
    void click(bool accent, double due);

    /// Hooks the pattern players up to this metronome.
    void awake() override;
    /// Unhooks them.
    void onDestroy() override;
};

}  // namespace Practice
