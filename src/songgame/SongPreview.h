#pragma once
// A few seconds of a song from the list, played as the game would sound it played perfectly:
// strings, bass and the tune's own voice, so a player can hear a song before choosing it.

#include <map>
#include <utility>
#include <vector>

#include "foundation/Records.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace Controller {

class CrdGameController;

/// On the song panel: plays the opening of one song at a time.
class SongPreview : public engine::Component {
  public:
    static constexpr float kSeconds = 8.0f;  ///< Length of a preview, s.

    CrdGameController* game = nullptr;  ///< A game that starts ends the preview.
    engine::Element* panel = nullptr;   ///< Closing the panel ends the preview.

    /// Starts the preview of `song`, or stops it if that song is the one playing; false (and a
    /// log line) if its tracks cannot be read.
    bool toggle(const Song& song);
    /// Stops the preview and silences what it started.
    void stop();
    /// The catalogue ID of the song being previewed, or -1.
    int playingID() const { return playing_ ? id_ : -1; }
    /// Notes (and bass and tune notes) started by the current or last preview.
    int startedNotes() const { return started_; }

    /// Starts what has fallen due; stops after kSeconds or when a game starts.
    void update(float dt) override;
    /// Hidden with the panel: silent.
    void onDisable() override;

  private:
    struct Start {
        double at;  // seconds from the first note
        int tone;
        bool tune;  // the tune's quiet voice
    };
    engine::AudioSource* voice(int tone, bool tune);
    std::vector<Start> starts_;
    std::map<std::pair<int, bool>, engine::AudioSource*> voices_;
    std::string instrument_;
    size_t next_ = 0;
    double startTime_ = 0;
    bool playing_ = false;
    int id_ = -1;
    int started_ = 0;
};

}  // namespace Controller
