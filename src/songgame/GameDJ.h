#pragma once
// The tone queues of a song: the tone each string sounds for each of its coming notes.

#include <array>
#include <deque>
#include <vector>

#include "guitar/GuitarStringController.h"
#include "platform/Component.h"
#include "platform/EventTrack.h"

namespace Controller {

/// Turns a song's tracks into one tone queue per string and moves strings on to their next tone.
class GameDJ : public engine::Component {
  public:
    /// Tone offset of an event payload: a payload is the tone number + 37.
    static constexpr int kPayloadOffset = 37;

    std::array<std::deque<int>, 6> toneData;  ///< Tones still to come; entry i is string i + 1.
    std::vector<int> distincTones;            ///< Distinct tones of the song, first seen first.
    /// The six string controllers; entry i is string i + 1 (set with the screen).
    std::array<GuitarStringController*, 6> strControllers{};

    /// Open-string tone of string `str` (1: 27 ... 6: 3; any other number: 3).
    static int openTone(int str);

    /// Creates the six empty queues and the empty distinct list (screen start).
    void initToneData();
    /// Fills the queues and the distinct list from a song's three tracks (opens all strings).
    void getAllToneData(const std::vector<engine::TrackEvent>& stringEvents,
                        const std::vector<engine::TrackEvent>& toneEvents,
                        const std::vector<engine::TrackEvent>& bassEvents);
    /// Opens all six strings and hides their closed markers.
    void clearStr();
    /// Appends `tone` to the distinct list unless it is there.
    void distincToneData(int tone);
    /// distincToneData of every bass payload - 37.
    void distinctBassData(const std::vector<engine::TrackEvent>& bassEvents);
    /// Makes a bank voice (user's instrument clip) for every distinct tone that has none.
    void setToneFile();
    /// Takes string `str`'s next tone (its open tone once the queue is empty), gives it to the
    /// string and returns it.
    int getStrTone(int str);
    /// Empties the queues and the distinct list; sounding voices go on.
    void Silence();
};

}  // namespace Controller
