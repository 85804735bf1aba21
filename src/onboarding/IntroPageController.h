#pragma once
// The intro pages of the first start: their elements, language, text block and its switch.

#include <array>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Routine.h"
#include "platform/Screens.h"
#include "platform/Text.h"

namespace Controller {

class IntroActor1;
class IntroActor2;
class IntroActor3;
class IntroActor4;

/// Owns the "IntroPage" screen's elements, puts in the texts of the device's language,
/// switches the text block on Next and holds the background load of the next screen.
/// Every element field is set by the screen definition before the controller wakes.
class IntroPageController : public engine::Component {
  public:
    engine::AudioSource* IntroAudio1 = nullptr;    ///< Page 1 sound.
    engine::AudioSource* IntroAudio2_1 = nullptr;  ///< Page 2 sound of picture 1 (plays all three).
    engine::AudioSource* IntroAudio2_2 = nullptr;  ///< Holds the sound of picture 2.
    engine::AudioSource* IntroAudio2_3 = nullptr;  ///< Holds the sound of picture 3.
    engine::AudioSource* IntroAudio3 = nullptr;    ///< Page 3 sound.

    IntroActor1* page1Actor = nullptr;  ///< Animation and Next action of page 1.
    IntroActor2* page2Actor = nullptr;  ///< Animation and Next action of page 2.
    IntroActor3* page3Actor = nullptr;  ///< Animation and Next action of page 3.
    IntroActor4* page4Actor = nullptr;  ///< Leaves the intro.

    engine::Image* imgPage1 = nullptr;          ///< Page 1 picture.
    engine::Image* Hit1 = nullptr;              ///< Page 1 first hit mark.
    engine::Image* Hit2 = nullptr;              ///< Page 1 second hit mark.
    engine::Image* imgPage2_1 = nullptr;        ///< Page 2 picture 1.
    engine::Image* imgPage2_2 = nullptr;        ///< Page 2 picture 2.
    engine::Image* imgPage2_3 = nullptr;        ///< Page 2 picture 3.
    engine::Image* imgPage3 = nullptr;          ///< Page 3 picture.
    engine::Image* imgPage3_Ph = nullptr;       ///< Page 3 second picture.
    std::array<engine::Element*, 5> crdGos{};   ///< Page 3 chord labels (image + text).
    std::array<engine::Element*, 3> effetcs{};  ///< Page 3 ripple images.
    engine::Element* finger = nullptr;          ///< Page 3 element hidden at its end.
    engine::Element* strum = nullptr;           ///< Page 3 element hidden at its end.

    engine::Text* Title = nullptr;                    ///< Title of the text block.
    engine::RectTransform* titleRect = nullptr;       ///< Title's rect (looked up on wake).
    engine::Element* desc1 = nullptr;                 ///< Line 1: a dot image and a text.
    engine::Element* desc2 = nullptr;                 ///< Line 2.
    engine::Element* desc3 = nullptr;                 ///< Line 3.
    engine::RectTransform* desc1Rect = nullptr;       ///< Line rects (looked up on wake).
    engine::RectTransform* desc2Rect = nullptr;       ///< Line 2 rect.
    engine::RectTransform* desc3Rect = nullptr;       ///< Line 3 rect.
    engine::Image* descDot1 = nullptr;                ///< Line dots (looked up on wake).
    engine::Image* descDot2 = nullptr;                ///< Line 2 dot.
    engine::Image* descDot3 = nullptr;                ///< Line 3 dot.
    engine::Text* descT1 = nullptr;                   ///< Line texts (looked up on wake).
    engine::Text* descT2 = nullptr;                   ///< Line 2 text.
    engine::Text* descT3 = nullptr;                   ///< Line 3 text.
    engine::Button* wizardBt = nullptr;               ///< The Next button.
    engine::Text* bt_MainText = nullptr;              ///< The Next button's label.
    std::string systemLang;                           ///< Device language, English name.
    std::shared_ptr<engine::AsyncLoad> btOperationo;  ///< Held background load of the next screen.

    /// Anchored x the text block leaves to, canvas units.
    static constexpr float slideOutX = -800;
    /// Anchored x the title enters from and rests at, canvas units.
    static constexpr float titleFromX = 265, titleRestX = 85;
    /// Anchored x the lines enter from and rest at, canvas units.
    static constexpr float lineFromX = 200, lineRestX = 9;

    /// Before the first frame: binds Next to page 1, looks up the block's parts, reads the
    /// language and puts in page 1's texts and the Next label.
    void awake() override;
    /// Starts page 1's animation and the held background load of the next screen.
    void start() override;

    /// Timed routine: slides the text block out, puts in page `i`'s texts and slides it in;
    /// the Next button ignores clicks meanwhile (0.41 s).
    engine::Routine DescSwitchIE(int i);
    /// Puts page `i`'s texts (2 or 3) of `systemLang` in; any other `i` changes nothing.
    void SetTextContent(int i);
    /// Rebinds the Next button's click to `action` alone.
    void bindNext(std::function<void()> action);

  private:
    void lookUpBlock();
    void putPage1Texts();
    /// Sets the text block to read from the right (bullets right, lines flush right).
    void mirrorForRightToLeft();
    void slideLineIn(engine::RectTransform* rect, engine::Text* text, engine::Image* dot);
};

}  // namespace Controller
