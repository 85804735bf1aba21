#pragma once
// The tutorial page: two hints, each ended by the confirm button, before the "Guitar" screen.

#include <memory>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Routine.h"
#include "platform/Screens.h"
#include "platform/Text.h"

namespace Controller {

/// Shows the jam hint (two tap marks and an arrow), then on the first click the add hint (two
/// add buttons and a caption); the second click enters the "Guitar" screen, loaded in the
/// background since the page opened. Stores nothing. Fields are set by the screen definition.
class Tutorial : public engine::Component {
  public:
    engine::Image* tap1 = nullptr;                    ///< First tap mark of the jam hint.
    engine::Image* tap2 = nullptr;                    ///< Second tap mark of the jam hint.
    engine::Image* arrow = nullptr;                   ///< Strum arrow of the jam hint.
    engine::Text* subTitle1 = nullptr;                ///< Caption of the jam hint.
    engine::Text* subTitle2 = nullptr;                ///< Caption of the add hint.
    engine::Image* addBt1 = nullptr;                  ///< First add-button picture.
    engine::Image* addBt2 = nullptr;                  ///< Second add-button picture.
    engine::Image* gotBt = nullptr;                   ///< Confirm button picture (faded).
    engine::Button* gotBt_bt = nullptr;               ///< Confirm button (takes the clicks).
    std::shared_ptr<engine::AsyncLoad> btOperationo;  ///< Held background load of "Guitar".

    /// Page start: loads "Guitar" held back, binds the add hint to the button, runs the jam hint.
    void start() override;
    /// Starts the jam hint routine.
    void showJamTutorial();
    /// Starts the add hint routine (the first click).
    void showAddTutorial();
    /// Lets the held "Guitar" screen take over as soon as it is loaded (the second click).
    void goGuitar();

    /// Timed routine of the jam hint: tap marks, arrow, then the confirm button (2.2 s).
    engine::Routine JamTutorial();
    /// Timed routine of the add hint: the jam hint fades out, add buttons, caption, button.
    engine::Routine AddTutorial();

  private:
    engine::RoutineHandle _jam;
};

}  // namespace Controller
