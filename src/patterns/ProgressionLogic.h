#pragma once
// The progression panel: its list of progressions, each played one bar per chord.

#include <map>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "foundation/Records.h"
#include "guitar/PlayPatternLogic.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Routine.h"
#include "platform/Text.h"

namespace Controller {

class ProgressionLogic;

/// One progression's cell: play and add buttons and its own pattern player.
class ProgressionCell : public engine::Component {
  public:
    engine::Button* playBt = nullptr;    ///< Plays the progression.
    engine::Button* addBt = nullptr;     ///< Puts its chords into the chord bar.
    engine::Text* nameText = nullptr;    ///< The label; set with the template.
    engine::Text* tempoText = nullptr;   ///< The pattern's tempo; set with the template.
    std::vector<int> cids;               ///< Chord ids in playing order.
    int patType = 0;                     ///< 0 the strum list, else the finger list.
    int patIdx = 0;                      ///< Cell position in that list.
    ProgressionLogic* mother = nullptr;  ///< The panel.
    float pgsDeltaT = 0;                 ///< One bar of the pattern, s.
    /// The player: the panel's `player` once the list is built, else the template's.
    Logic::PlayPatternLogic* cpgPlayer = nullptr;

    /// Stops the progression played last, then plays this one: one bar per chord, then stops
    /// (or, looping, starts over; its play button then stops it).
    void playProgression();
    /// Makes the progression's chords the chord bar and its file.
    void addProgression(const std::string& name);
    /// The pattern of cell `patIdx` of the strum (0) or finger list; null if there is none.
    std::shared_ptr<Pattern> getPattern(int patType, int patIdx) const;
    /// The chord of id `cid` from the panel's chords, or null.
    const Chord* getChord(int cid) const;
    /// The chord-change routine: each chord for one bar, then the player stops.
    engine::Routine changeChord();
    /// The chord pool's list becomes `chords` and the chord-bar file is rewritten with them.
    void changeCollection(const std::vector<Chord>& chords);
    /// Ends the chord changes and the player (another progression takes over).
    void stopPlaying();
    /// True while this progression plays.
    bool isPlaying() const;
    /// Shows the tempo it plays at in its tempo text.
    void showTempo();

  private:
    void sound(size_t i);
    void finish();
    engine::RoutineHandle changing_;
};

/// On "ProgressionArea": opens and closes the panel and builds its cells on first opening.
class ProgressionLogic : public engine::Component {
  public:
    /// While set, a progression starts over after its last chord until it is stopped (its
    /// play button again, or another progression); set by the practice bar.
    static inline bool loopPlay = false;

    /// Height of one cell slot in the list (cell and gap), canvas units.
    static constexpr float kCellPitch = 100;
    /// Gap below the last cell that the list does not take, canvas units.
    static constexpr float kCellGap = 8;
    /// Width of the list, canvas units.
    static constexpr float kListWidth = 820;

    engine::Button* editBT = nullptr;             ///< Opens and closes the panel.
    engine::Element* chordPanel = nullptr;        ///< The chord bar's panel, raised while open.
    std::string progressionPreb = "Progression";  ///< Template path of one cell.
    engine::Element* progressionList = nullptr;   ///< The cells' parent; shown while open.
    engine::Element* progressionView = nullptr;   ///< Scroll view around the list, or null.
    bool isPanelOn = false;                       ///< The panel is open.
    bool listBuilt = false;                       ///< The cells were built (first opening).
    std::map<int, Chord> pgsCrds;                 ///< Every chord a progression names, by id.
    ProgressionCell* playingPlayer = nullptr;     ///< The cell played last.
    /// Plays every progression, on the panel's own element: that one stays shown when the panel
    /// closes, so a progression goes on with the panel closed. Null: each cell's own player.
    Logic::PlayPatternLogic* player = nullptr;
    std::vector<ProgressionCell*> cells;  ///< The cells, file order.
    float chordPanelOpenY = 663;          ///< Anchored y of the chord bar's panel while open.
    float chordPanelClosedY = 103;        ///< Anchored y of the chord bar's panel while closed.
    engine::Element* verticalPanel = nullptr;  ///< Hidden while open: the pattern panel.
    engine::Element* playBt = nullptr;         ///< Hidden while open: the song button.
    engine::Element* guitarBt = nullptr;       ///< Hidden while open: "GuitarLib".
    engine::Element* crdLibBt = nullptr;       ///< Hidden while open: "ChordLib".
    engine::Element* soloBt = nullptr;         ///< Hidden while open: "Solo".
    engine::Element* crdGraphic = nullptr;     ///< Hidden while open; not shown again.

    /// Binds the edit button's click to panelSwitch().
    void start() override;
    /// Opens or closes the panel; both clear the chord bar's highlight and open all strings.
    void panelSwitch();
    /// Builds the cells from "CrdProgression.json" and loads their chords (first opening).
    void generateProgressions();
    /// Hides the other controls of the screen.
    void disableOther();
    /// Shows them again, except the finger guide.
    void showOther();
};

}  // namespace Controller
