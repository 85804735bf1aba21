#pragma once
// The song panel: one row per catalogue song with its genre, latest stars and PLAY button.

#include <array>
#include <string>
#include <vector>

#include "foundation/Records.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace Controller {

class CrdGameController;

/// One row of the song list (on the row's element, whose Text is the title).
class SongCell : public engine::Component {
  public:
    std::array<engine::Image*, 3> rankStars{};  ///< The star images, in order.
    engine::Image* btIcon = nullptr;            ///< The play button's icon.
    engine::Text* songStyle = nullptr;          ///< The genre.
    engine::Text* songTitle = nullptr;          ///< The title; null: the Text on the row's element.
    engine::Button* songBt = nullptr;           ///< The play button.
    engine::Image* btImage = nullptr;           ///< The play button's background.
    engine::Text* btText = nullptr;             ///< The play button's label.
    engine::Text* difficultyText = nullptr;     ///< "Difficulty 1".."Difficulty 5" (optional).

    /// Stars 0..rank-1 orange, the rest black; a rank above 3 leaves them as they are.
    void setStars(int rank);
    /// Gives the play button its look: gradient, "PLAY" label, icon.
    void setButton();
    /// The play button's green gradient.
    void setBtCor();
    /// The play button's label "PLAY".
    void setBtText();
    /// The play button's icon "Images/BtPlayFree" at 19 x 20.
    void setBtIcon();
};

/// Builds the rows when the screen starts; opens and closes the panel.
class SongListController : public engine::Component {
  public:
    static constexpr float kRowPitch = 128;  ///< Height per song in the list, canvas units.

    CrdGameController* gameController = nullptr;  ///< Starts a song.
    std::string songPreb = "Templates/SongRow";   ///< Template of a row.
    std::vector<engine::Element*> songItems;      ///< The rows; row i is song i.
    std::vector<Song> songs;                      ///< The catalogue.
    std::vector<int> difficulty;                  ///< Song i's difficulty 1..5, 0 if unknown.
    engine::Button* quitButton = nullptr;         ///< Closes the panel.
    engine::Element* songPanel = nullptr;         ///< The panel.
    engine::Element* scrollRect = nullptr;        ///< The visible area of the list.
    engine::Element* listContent = nullptr;       ///< The list's own rect (holds the rows).
    engine::Element* chordPanel = nullptr;        ///< Hidden while the panel is open.
    engine::Element* patternPanel = nullptr;      ///< Hidden while the panel is open.
    /// The progression panel: hidden while the panel is open, so nothing plays into a game.
    engine::Element* progressionPanel = nullptr;
    engine::Element* gtButton = nullptr;    ///< Hidden while the panel is open.
    engine::Element* crdButton = nullptr;   ///< Hidden while the panel is open.
    engine::Element* playButton = nullptr;  ///< Hidden while the panel is open.
    engine::Element* crdLables = nullptr;   ///< Hidden while the panel is open.
    engine::Element* soloButton = nullptr;  ///< Hidden while the panel is open.

    /// Builds the list, then binds the quit button to closeSongPanel().
    void start() override;
    /// Builds one row per catalogue song with its stored stars.
    void generateSongList();
    /// Opens the panel and hides the jam screen's controls.
    void showSongPanel();
    /// Closes the panel, shows the controls and tunes the strings to the chosen chord again.
    void closeSongPanel();
};

/// The jam screen's song button: opens the panel; the first opening ends the beginner hint.
class GoSongList : public engine::Component {
  public:
    SongListController* songList = nullptr;  ///< The song list.
    engine::Element* flash = nullptr;        ///< The beginner hint of the song button.

    /// The click (tap) handler.
    void onClick();
    /// A pointer target: its element reacts to taps.
    bool takesPointer() const override { return true; }
    /// Only clicks matter.
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    /// A tap on the element: onClick().
    void onPointerClick(engine::PointerEvent& e) override;
};

}  // namespace Controller
