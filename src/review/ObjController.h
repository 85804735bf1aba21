#pragma once
// The rating dialog of the app's own: five stars, five faces, a review and a quit button.

#include <array>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Image.h"

namespace Controller {

class RManager;

/// Holds the dialog's elements; set up with the screen that carries the dialog.
class ObjController : public engine::Component {
  public:
    engine::Element* Mask = nullptr;         ///< The dimming layer behind the dialog.
    engine::Button* reviewBt = nullptr;      ///< The review button.
    RManager* rManager = nullptr;            ///< The dialog's logic.
    engine::Element* reviewPanel = nullptr;  ///< The dialog panel.
    engine::Button* reviewQuit = nullptr;    ///< The quit button.
};

/// A star picture's component; it has no behaviour of its own.
class Rstar : public engine::Component {};

/// The rating dialog's logic: opening sweep, star taps, closing. Stores no rating.
class RManager : public engine::Component {
  public:
    ObjController* objController = nullptr;  ///< The element holder.
    engine::Image* face1 = nullptr;          ///< Face for a 1-star rating.
    engine::Button* star1 = nullptr;         ///< Tap area of star 1.
    engine::Element* st1 = nullptr;          ///< Lit picture of star 1.
    engine::Image* face2 = nullptr;          ///< Face for 2 stars.
    engine::Button* star2 = nullptr;         ///< Tap area of star 2.
    engine::Element* st2 = nullptr;          ///< Lit picture of star 2.
    engine::Image* face3 = nullptr;          ///< Face for 3 stars (also the neutral face).
    engine::Button* star3 = nullptr;         ///< Tap area of star 3.
    engine::Element* st3 = nullptr;          ///< Lit picture of star 3.
    engine::Image* face4 = nullptr;          ///< Face for 4 stars.
    engine::Button* star4 = nullptr;         ///< Tap area of star 4.
    engine::Element* st4 = nullptr;          ///< Lit picture of star 4.
    engine::Image* face5 = nullptr;          ///< Face for 5 stars.
    engine::Button* star5 = nullptr;         ///< Tap area of star 5.
    engine::Element* st5 = nullptr;          ///< Lit picture of star 5.

    /// Seconds from opening to the first lit star of the sweep.
    static constexpr float kSweepFirst = 0.3f;
    /// Seconds between the sweep's stars.
    static constexpr float kSweepStep = 0.35f;
    /// Seconds the sweep holds five stars before the neutral face.
    static constexpr float kSweepHold = 0.7f;

    /// True when the profile shows enough use for the dialog (more than 4 songs started, or
    /// the three libraries seen and more than 1 song started).
    static bool usageHolds();
    /// Opens the dialog when usageHolds(); otherwise nothing happens.
    void checkReview();
    /// Opens the dialog unconditionally and marks the profile reviewed.
    void requestForReview();
    /// Shows the panel, starts the opening sweep and binds the star buttons.
    void displayStars();
    /// Binds clickStar1 ... clickStar5 to the star buttons.
    void addStarListener();
    void clickStar1();  ///< Shows a 1-star rating.
    void clickStar2();  ///< Shows a 2-star rating.
    void clickStar3();  ///< Shows a 3-star rating.
    void clickStar4();  ///< Shows a 4-star rating.
    void clickStar5();  ///< Shows a 5-star rating.
    /// The neutral state: the middle face, no star lit.
    void defaultStar();
    /// Review button: closes the dialog (no rating is stored or sent).
    void GoReview();
    /// Quit button: closes the dialog.
    void quitReview();

  private:
    /// The opening sweep: one to five stars in turn, then the neutral state; 2.4 s in all.
    engine::Routine courDisplay();
    void showRating(int n);
    std::array<engine::Image*, 5> faces() const;
    std::array<engine::Element*, 5> litStars() const;
    void close();
};

}  // namespace Controller
