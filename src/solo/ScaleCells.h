#pragma once
// The rows of the solo screen's key list and scale list.

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace Controller {

/// One row of the key list ("Free" and the twelve keys).
class ToneCell : public engine::Component {
  public:
    engine::Text* text = nullptr;  ///< The row's label.
    int idx = 0;                   ///< Key-list row, 0 = "Free".
    engine::Image* bg = nullptr;   ///< The row's background.
    engine::Button* bt = nullptr;  ///< The row's button.

    void chooseTone();  ///< The row's click: makes its key the chosen one.
    void CellOn();      ///< Highlighted look.
    void CellOff();     ///< Plain look.
};

/// One row of the scale list (an entry of the scale bank).
class ScaleCell : public engine::Component {
  public:
    engine::Text* text = nullptr;  ///< The row's label.
    int idx = 0;                   ///< Scale-bank entry, 0 = free play.
    engine::Image* bg = nullptr;   ///< The row's background.
    engine::Button* bt = nullptr;  ///< The row's button.

    void chooseScale();  ///< The row's click: makes its scale the chosen one.
    void CellOn();       ///< Highlighted look.
    void CellOff();      ///< Plain look.
};

}  // namespace Controller
