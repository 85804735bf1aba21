#pragma once
// The "GuitarLib" screen: six instruments as pages of a horizontal scroll view.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Records.h"
#include "platform/Audio.h"
#include "platform/Clip.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

namespace Controller {

/// A colour of 8 bits per channel.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  ///< Channels 0..255.
    /// The same colour with channels 0..1 (c / 255).
    engine::Color toColor() const { return engine::Color::fromRgba255(r, g, b, a); }
};

/// Number of instrument pages.
inline constexpr int kGuitarPages = 6;

/// Pages through the instruments, previews them and stores the chosen one. Sits on the
/// screen's scroll view and hears its drag-begin and drag-end events.
class GtLibStyleContoller : public engine::Component {
  public:
    engine::Text* txt = nullptr;  ///< The screen's toast text.
    /// Horizontal normalized scroll position of each page.
    std::array<float, kGuitarPages> scrollPage{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    int pageIndex = 0;                                        ///< The page that is showing.
    engine::ScrollRect* GtLibRect = nullptr;                  ///< The scroll view on this element.
    std::array<engine::Element*, kGuitarPages> gtInLibRec{};  ///< Instrument pictures (scaled).
    std::array<engine::Image*, kGuitarPages> gtInLibImage{};  ///< The same pictures (tinted).
    engine::Vec3 scaleOutOfEdge{0.85f, 0.85f, 0.85f};  ///< Scale of a picture far from centre.
    engine::Color colorOutOfEdge{1, 1, 1, 0.4f};       ///< Tint of a picture far from centre.
    engine::Vec3 scaleInChange{1, 1, 1};         ///< Last scale computed for a picture near centre.
    engine::Color colorInChange{1, 1, 1, 0.4f};  ///< Tint near centre; its alpha is recomputed.
    engine::Image* libLight = nullptr;           ///< The light picture "Lihgt".
    std::array<engine::Image*, kGuitarPages> gtBG{};    ///< A background picture per instrument.
    engine::Text* gtName = nullptr;                     ///< "GtName": the instrument's name.
    std::array<Color32, kGuitarPages> libLightColor{};  ///< The light's colour per instrument.
    /// The shown names, page by page.
    std::array<std::string, kGuitarPages> gtNames{"Acoustic", "Classic",    "Electric",
                                                  "Jazz",     "12 Strings", "Distortion"};
    std::array<engine::Image*, 2> decLine{};  ///< Two decoration lines.
    std::array<std::shared_ptr<engine::Clip>, kGuitarPages> soundInGtlib{};  ///< Page samples.
    engine::AudioSource* gtLibAS = nullptr;  ///< The voice of "GtLibAS" playing the samples.
    std::vector<engine::Element*> playBts;   ///< Action buttons; the first is the choose button.
    std::vector<Guitar> guitarBank;          ///< The catalogue's instruments, page order.
    Guitar oldGuitar;                        ///< The user's instrument when the screen started.
    engine::Text* inUse = nullptr;  ///< "GtInUse": shown on the page of the instrument in use.
    Guitar nowGuitar;               ///< The instrument of the showing page.

    /// Seconds of the fades when a drag begins.
    static constexpr float kFadeOutSeconds = 0.2f;
    /// Seconds of the fades when a drag ends.
    static constexpr float kFadeInSeconds = 0.5f;
    /// Seconds of the snap to the nearest page.
    static constexpr float kSnapSeconds = 0.25f;

    /// Screen start: finds its elements, reads the catalogue and the user's instrument, marks
    /// the screen seen and gives the review prompt its moment.
    void start() override;
    /// Frame tick: follows the scroll position with the pictures' scale and tint.
    void update(float dt) override;

    /// Scale and tint of every picture from its distance to the scroll position.
    void setGtPicStyle();
    /// Drag begin: the page's background, name, light and lines fade out.
    void decorateFade();
    /// Drag end: snaps to the nearest page (0.25 s, linear).
    void setScrollRect();
    /// Drag end: the new page's background, name, light and lines fade in.
    void decorateShow();
    /// Drag end: plays the page's sample from its start.
    void previewPlay();
    /// Reads the instrument catalogue into `guitarBank`.
    void getGuitarPlugin();
    /// The choose button: stores a changed instrument (emptying the tone bank) and loads "Guitar".
    void chooseGuitar();
    /// Binds chooseGuitar to the choose button's click.
    void addBtListener();
    /// Goes to page `index` (clamped) as a swipe ending there would: the old page's look fades,
    /// the view snaps to the page, its look fades in and its sample plays. For a click on a
    /// neighbouring page, a wheel notch and the arrow keys.
    void goToPage(int index);
    /// Shows `text` in `txt`: fades in 0.5 s, stays `duration` s, fades out 0.5 s.
    void showToast(const std::string& text, int duration);

  private:
    void onDragEnd();
    engine::Routine toast(std::string text, int duration);
    /// Fades `targetText` in (0 to 1) or out (1 to 0) over `duration` s, one step per frame.
    engine::Routine fadeInAndOut(engine::Text* targetText, bool fadeIn, float duration);
    /// Shows page `page` at once, its skin, name and light with it (the screen start).
    void openOn(int page);
    /// Shows "GtInUse" while the page of the instrument in use is showing.
    void markInUse();
};

}  // namespace Controller
