#pragma once
// Builds the "Solo" screen's fretboard when the screen starts.

#include <string>

#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Slider.h"

namespace Controller {

/// The "Solo" screen's producer: wires the scale controller, the backgrounds and 6 x 13 notes.
class SoloProducer : public engine::Component {
  public:
    /// Open tones of rows 0..5 (row 0 = the lowest string).
    static constexpr int kOpenTones[6] = {3, 8, 13, 18, 22, 27};
    /// Frets per row, the open string included.
    static constexpr int kFrets = 13;
    /// How far the slider moves the fretboard at its ends, units per unit of value.
    static constexpr float kFretTravel = 520;

    engine::Button* gohome = nullptr;              ///< The home button.
    engine::Image* soloBg = nullptr;               ///< Screen background.
    engine::Image* fretBg = nullptr;               ///< The fretboard's picture.
    engine::Image* sliderBg = nullptr;             ///< The slider's track picture.
    engine::Slider* fretSlider = nullptr;          ///< Moves the fretboard.
    std::string soloNotePreb = "SoloNote";         ///< Template of a note.
    engine::Element* NoteContainerRect = nullptr;  ///< Parent of all 78 notes.
    engine::Element* FretImg = nullptr;            ///< The fretboard moved by the slider.

    /// Screen start: scale controller, backgrounds, all voices, notes, lists, buttons.
    void start() override;
    /// The user's instrument's pictures on the three backgrounds.
    void initBg();
    /// The slider's action and the 78 notes, row 0 frets 0..12 first.
    void initSoloPanel();
    /// The bank's voice for row `row` (0..5) at `fretDegree`.
    static engine::AudioSource* boundAudio(int row, int fretDegree);
    /// The sharp name of row `row` (0..5) at `fretDegree` ("E", "F", ..., "D#").
    static std::string boundNoteName(int row, int fretDegree);
    /// Pitch class (0 = C) of fret `fretDegree` on row `row` (0 = the lowest string); -1 if none.
    static int pitchClassOf(int row, int fretDegree);
    /// The slider's action: the fretboard's local x becomes value x 520.
    void setFretPos(float value);
    /// The home button's action: loads "Guitar" at once.
    void GoHome();
};

}  // namespace Controller
