#pragma once
// The tune of a strummed song, played quietly beside the player's strums so the song is heard.

#include <map>
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace Controller {

class CrdGameController;

/// Plays the current song's melody track (if it has one) on voices of its own, at its own
/// level, on the song clock; follows the clock when a game starts again or jumps back.
class MelodyVoice : public engine::Component {
  public:
    /// Linear level of the tune against the strings' 1: heard, but under the strums.
    static constexpr float kVolume = 0.55f;
    /// File in the data folder that keeps the song panel's choice.
    static constexpr const char* kOptionsFile = "song_options.json";

    CrdGameController* controller = nullptr;  ///< Clock, running flag and the melody events.
    float volume = kVolume;                   ///< Level of every tune voice.

    /// Whether the tune is heard; true unless the player turned it off (read from the file).
    static bool enabled();
    /// Turns the tune on or off and keeps the choice in the data folder.
    static void setEnabled(bool on);
    /// Forgets the cached choice, so the next enabled() reads the file (tests, new data folder).
    static void resetCache();

    /// The tune notes started so far in the current game.
    int playedNotes() const { return played_; }

    /// Starts every tune note that has fallen due, at its own sample.
    void update(float dt) override;

  private:
    engine::AudioSource* voiceFor(int tone);
    std::map<int, engine::AudioSource*> voices_;  // by tone, for instrument_
    std::string instrument_;
    size_t next_ = 0;
    bool running_ = false;
    float lastPass_ = 0;
    int played_ = 0;
    bool silenced_ = false;
};

}  // namespace Controller
