#pragma once
// One note of the solo fretboard: a marker with its name that sounds a tone when touched.

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace Controller {

/// The controller of one fretboard note; its element's rect is the note's touch area.
class SoloNoteObj : public engine::Component {
  public:
    engine::Text* toneName = nullptr;           ///< Shows the note's name.
    engine::Image* tonePic = nullptr;           ///< The note's marker picture.
    engine::Element* tonePicRect = nullptr;     ///< The marker's element, scaled by the flash.
    int momStr = 1;                             ///< Row index + 1 (1 = lowest string).
    int fretDegree = 0;                         ///< Fret 0..12.
    engine::AudioSource* referAudio = nullptr;  ///< The bank's voice of the note's tone.
    bool isAudioOn = true;                      ///< The note sounds when touched.

    static constexpr float kFlashGrowSeconds = 0.2f;    ///< Flash: grow and show, s.
    static constexpr float kFlashHoldSeconds = 0.25f;   ///< Flash: wait after growing, s.
    static constexpr float kFlashShrinkSeconds = 0.1f;  ///< Flash: shrink and fade, s.

    void noteOn();      ///< Shows picture and name; the note sounds.
    void noteOff();     ///< Hides picture and name; the note is silent.
    void noteSemiOn();  ///< Shows the note, hides picture and name; the note sounds (free play).
    void changeKeyNotePic();     ///< The marker becomes the key-note picture.
    void changeNormalNotePic();  ///< The marker becomes the normal note picture.
    /// The free-play flash: grow and show for 0.2 s, hold 0.25 s, shrink and fade 0.1 s, hide.
    engine::Routine noteEffect();

    /// Notes are pointer targets.
    bool takesPointer() const override { return true; }
    /// Only entering matters: a down on the note enters it too.
    unsigned pointerEvents() const override { return engine::kPointerEnter; }
    /// A touch entered the note: sound it, and flash it in free play.
    void onPointerEnter(engine::PointerEvent& e) override;

  private:
    engine::RoutineHandle flash_;
};

}  // namespace Controller
