#pragma once
// One chord diagram of the library's grid and the add button on it.

#include <array>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace Controller {

/// Draws the fingering of one chord in a chart: string 6 on the left, the nut on top. Label
/// positions are in the diagram element's own units; each label is anchored at the element's
/// pivot and has its pivot at its left-middle point.
class ChordGraphic : public engine::Component {
  public:
    static constexpr float kStringStep = 27;  ///< Distance between string columns.
    static constexpr float kStringX0 = -12;   ///< x of string index 0's label (left edge).
    static constexpr float kFretStep = 31;    ///< Distance between fret rows.
    static constexpr float kFretY0 = -16;     ///< y of the top fret row's labels.
    static constexpr float kMarkY = 14;       ///< y of the mute and open marks (above the nut).
    static constexpr float kDotSize = 24;     ///< Size of one finger's label.
    static constexpr float kBarreStep = 26;   ///< Width a barre grows by per string it spans.
    static constexpr int kRows = 5;           ///< Fret rows drawn.
    /// Colour of the add button while its chord is on the add panel (242, 138, 128).
    static inline const engine::Color kAddedColor{0.9490196f, 0.5411765f, 0.5019608f, 1};
    /// Angle of the add button while its chord is on the add panel, degrees.
    static constexpr float kAddedRotation = 45;

    std::array<engine::Element*, 4> fingerLables{};  ///< Labels of fingers 1..4.
    std::array<engine::Text*, 5> fretLables{};       ///< Fret numbers; j shows lowestFret + j.
    std::vector<engine::Element*> muteLable;         ///< Mute marks, used in string order.
    std::array<engine::Element*, 6> openLables{};    ///< Open-string marks, one per string index.
    engine::Element* fretNeck = nullptr;             ///< Nut bar, shown from the first fret.
    engine::Element* addChordButton = nullptr;       ///< The add button, a direct child.
    engine::Text* nameLable = nullptr;               ///< Optional label showing the chord's name.
    engine::Text* hintLable = nullptr;  ///< Optional line saying whether the chord is on the bar.
    engine::Toggle* toggle = nullptr;   ///< The diagram's toggle (on the frame holding it).

    Chord crdInGraphic;            ///< The chord shown.
    Chord chodInGraph;             ///< The chord shown (read and written by the add button).
    int id = 0;                    ///< The chord's `Id`.
    std::string chordName;         ///< The chord's `Full`.
    std::array<int, 6> frets{};    ///< Parsed `Frets`, index 0 = string 6.
    std::array<int, 6> fingers{};  ///< Parsed `Fingers`, index 0 = string 6.
    int lowestFret = 1;            ///< Fret number of the top fret row.
    bool isCrdAdded = false;       ///< The chord is on the add panel.

    /// Pitch class (C = 0) of the chord's lowest sounding string, or -1 if none sounds.
    static int bassPitchClass(const Chord& chord);
    /// The diagram's name: `Full`, or for an inversion `Full` + "/" + its bass ("B/F#").
    static std::string labelFor(const Chord& chord);
    /// Shows `chord`: marks, fret numbers, fingers; turns the toggle off; sets the button look.
    void setCrdGraphic(const Chord& chord);
    /// Toggle handler: on = show the add button, make the chord's voices and play it;
    /// off = hide the add button.
    void showAddButton(bool chordChosen);
    /// Sets the add button's colour and angle from whether the chord is on the add panel.
    void setEditButton();
    /// Hint shown under the name of a chord that is on the add panel.
    static constexpr const char* kHintAdded = "on your bar";
    /// Hint shown under the name of any other chord.
    static constexpr const char* kHintFree = "tap to hear";
    /// Gives the add button (and the hint) the look of an added (true) or a free (false) chord.
    void paintAddButton(bool added);
    /// Arpeggiates the six tones (string 6 first, 0.21 s apart), then strums them (0.05 s).
    engine::Routine crdPlayCore(std::vector<int> tones);

    /// Binds `showAddButton` to the toggle.
    void start() override;
};

/// The add button of a diagram: adds its chord to the add panel, or removes it again.
class CrdGpraphAddButton : public engine::Component {
  public:
    engine::Element* parent = nullptr;    ///< The diagram's element (the button's parent).
    ChordGraphic* graphOfThis = nullptr;  ///< The diagram on it.

    /// Takes the parent diagram.
    void start() override;
    /// A tap: adds the chord (refused when the panel is full) or removes it.
    void onTap();

    bool takesPointer() const override { return true; }
    unsigned pointerEvents() const override { return engine::kPointerClick; }
    void onPointerClick(engine::PointerEvent& e) override;

  private:
    void resolve();
};

}  // namespace Controller
