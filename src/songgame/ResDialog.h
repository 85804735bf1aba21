#pragma once
// The results of a song: stars from the share of notes hit, stored as the song's latest rank,
// and the ways on (next song, retry, list).

#include <vector>

#include "foundation/Records.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Routine.h"
#include "platform/Text.h"

namespace Controller {

class CrdGameController;
class SongListController;

/// The results dialog (on the game controller's element; its parts are set with the screen).
class ResDialog : public engine::Component {
  public:
    static constexpr float kStarSeconds = 0.3f;  ///< One star's fade and bounce, s.
    static constexpr float kStarGap = 0.45f;     ///< Time between two stars appearing, s.

    CrdGameController* controller = nullptr;      ///< Starts songs.
    SongListController* songList = nullptr;       ///< The song list.
    engine::Element* ResDia = nullptr;            ///< The dialog itself.
    engine::Element* StarsLane = nullptr;         ///< Row of stars; 191 * rank - 20 wide.
    std::string starPreb = "Templates/ResStar";   ///< Template of one star.
    engine::Button* nextBt = nullptr;             ///< Next song.
    engine::Button* retryBt = nullptr;            ///< Same song again.
    engine::Button* listBt = nullptr;             ///< Back to the song list.
    engine::Text* songName = nullptr;             ///< Title of the song played.
    std::vector<engine::Element*> resStars;       ///< Stars of the current result.
    engine::Element* stopBt = nullptr;            ///< The game's quit button.
    engine::AudioSource* scoringVoice = nullptr;  ///< Voice of "Audios/Scoring".
    Song nowSong;                                 ///< The song just played.
    Song nextSong;                                ///< The song "next" starts.

    /// Stars for score of goal notes hit: <= 0.3 one, < 0.7 two, else three (at least one).
    static int getRank(int Score, int Goal);
    /// Opens the dialog for a finished song, stores the rank, updates the song's row.
    void showRes(int Score, int Goal, const Song& song);
    /// The star animation with the "Scoring" sound.
    engine::Routine showStar(int Rank);
    /// Next song (the last song plays itself again).
    void goNextSong();
    /// The same song again.
    void reSong();
    /// Back to the song panel.
    void goList();

  private:
    void clearStars();
};

/// A pulsing highlight behind the results.
class ResPageController : public engine::Component {
  public:
    static constexpr float kBeat = 1.2f;    ///< Time between two pulses, s.
    static constexpr float kVanish = 0.7f;  ///< Length of one pulse, s.
    static constexpr int kPulses = 3;       ///< Pulses each time the results show.

    engine::Element* flash = nullptr;         ///< The highlight element (set with the screen).
    engine::Image* flashImage = nullptr;      ///< Its image (looked up at start).
    engine::Vec3 originSize{1, 1, 1};         ///< Scale at rest.
    engine::Vec3 vanishSize{1.15f, 1.5f, 1};  ///< Scale at the end of a pulse.
    engine::Color originColor{0.3019608f, 0.95686275f, 0.85882354f, 1};  ///< Colour at rest.

    /// Each time the results show: looks up the highlight's image and starts the pulse.
    void onEnable() override;
    /// kPulses pulses, then the highlight rests at its origin colour and size.
    engine::Routine showFlash();
    /// One pulse: grow and fade out.
    void flashShow();
};

}  // namespace Controller
