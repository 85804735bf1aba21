#pragma once
// The tuner screen: the note heard, the nearest string, a needle over ±50 cents, the reference
// pitch of A4 and the input listened to.

#include <string>
#include <vector>

#include "listening/Tuner.h"
#include "platform/Component.h"
#include "platform/Text.h"

namespace engine {
class Element;
}

namespace Controller {

/// Reads the capture once a frame into the tuner and shows its reading.
class TunerController : public engine::Component {
  public:
    engine::Text* noteText = nullptr;           ///< The note heard ("E2").
    engine::Text* stringText = nullptr;         ///< The nearest string.
    engine::Text* centsText = nullptr;          ///< The offset in cents, or "in tune".
    engine::Element* needle = nullptr;          ///< Moved over the scale by the offset.
    engine::Text* a4Text = nullptr;             ///< The reference pitch.
    engine::Text* inputText = nullptr;          ///< The input listened to.
    engine::Text* problemText = nullptr;        ///< Why nothing is heard, when so.
    static constexpr float kScaleWidth = 1200;  ///< Needle travel from -50 to +50 cents, units.

    /// Moves the reference A4 by `hz` (kept within 415..466 Hz).
    void changeA4(double hz);
    /// Listens to the next of the system's inputs (wrapping round to the default).
    void nextInput();
    const Logic::Tuner& tuner() const { return tuner_; }  ///< The tuner's state.

    void start() override;
    void update(float dt) override;
    void onDisable() override;

  private:
    void refresh();
    void showInput();
    Logic::Tuner tuner_;
    std::vector<float> buffer_;
    std::string shownNote_ = "?";
};

}  // namespace Controller

namespace screens {

/// Builds the "Tuner" screen on `root`.
void buildTunerScreen(engine::Element& root);

}  // namespace screens
