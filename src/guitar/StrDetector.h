#pragma once
// Optional strum detector: logs "Strum" when two string touches fall into one 0.2 s window.

#include "platform/Component.h"

namespace Controller {

/// Counts string touches inside a short window opened by `startDetec()`.
class StrDetector : public engine::Component {
  public:
    float detecDur = 0.2f;     ///< Length of a window, s.
    float timer = 0;           ///< Time spent in the current window, s.
    int count = 0;             ///< Touches recorded in the current window.
    bool isDetecting = false;  ///< A window is open.
    bool isLogged = false;     ///< "Strum" was logged in this window.

    /// Opens a 0.2 s window.
    void startDetec();
    /// Counts one string touch.
    void recordStrum();
    /// Advances the window by the frame time; closes it when over.
    void update(float dt) override;
};

}  // namespace Controller
