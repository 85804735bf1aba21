#pragma once
// MIDI notes on the Guitar screen: a keyboard or a MIDI guitar plays the strings and chooses
// the chord bar's chords.

#include <optional>

#include "platform/Component.h"
#include "platform/MidiIn.h"

namespace desktop {

/// The MIDI key map (MIDI note numbers; middle C = 60).
struct MidiMap {
    static constexpr int kChordFirst = 24;  ///< C1 chooses chord 1, C#1 chord 2, ... B1 chord 12.
    static constexpr int kChordLast = 35;   ///< B1.
    static constexpr int kStrumDown = 36;   ///< C2 strums down.
    static constexpr int kStrumUp = 38;     ///< D2 strums up.
    static constexpr int kLowest = 40;      ///< E2, the open low E: the lowest playable note.
    static constexpr int kHighest = 79;     ///< G5, fret 15 of the high E: the highest.
    /// Tone number of a note (tone t sounds MIDI note t + 37).
    static constexpr int toneOf(int note) { return note - 37; }
    /// The string (1..6) that plays `note` at the lowest fret, or nothing outside the range.
    static std::optional<int> stringFor(int note);
    /// Loudness of a velocity (1..127): its square, as a player hears velocity.
    static float gainOf(int velocity);
};

/// On the key bindings' element: takes the engine's MIDI messages. Note on in the playable
/// range sounds that note on the string that plays it lowest (with the string's strike), its
/// velocity as loudness; during a song it counts as a touch of that string. The chord and strum
/// notes below act as taps of the chord bar and the strum keys. Other messages are ignored.
class MidiPlayer : public engine::Component {
  public:
    void awake() override;
    void onDestroy() override;
    /// One message, as the engine delivers it.
    void handle(const engine::MidiMessage& m);

  private:
    int handlerId_ = 0;
};

}  // namespace desktop
