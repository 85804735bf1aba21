#pragma once

#include <memory>

#include "platform/Math.h"

namespace engine {
struct Picture;
}

/// Colours and note sprites shared by the screens; one per run through `Instance()`.
class ColorBank {
  public:
    /// The bank, created on first use (needs the running engine for its sprites).
    static ColorBank& Instance();
    /// Builds a bank and loads its sprites; normally reached through `Instance()`.
    ColorBank();

    engine::Color uiOpacity = engine::Color::fromRgba255(255, 255, 255, 0);      ///< clear white
    engine::Color uiShow = engine::Color::fromRgba255(255, 255, 255, 255);       ///< opaque white
    engine::Color uiGrayLight{0.75f, 0.75f, 0.75f, 1.0f};                        ///< light grey
    engine::Color uiWhite = engine::Color::fromRgba255(255, 255, 255, 255);      ///< white
    engine::Color uiRed = engine::Color::fromRgba255(242, 138, 128, 255);        ///< soft red
    engine::Color uiGrayDark = engine::Color::fromRgba255(38, 38, 38, 255);      ///< dark grey
    engine::Color uiGrayDeep = engine::Color::fromRgba255(65, 65, 65, 255);      ///< deep grey
    engine::Color uiBlue = engine::Color::fromRgba255(117, 255, 255, 255);       ///< light blue
    engine::Color uiTin = engine::Color::fromRgba255(0, 255, 255, 255);          ///< cyan
    engine::Color btGreenDeep = engine::Color::fromRgba255(3, 144, 144, 255);    ///< gradient end
    engine::Color btGreenLight = engine::Color::fromRgba255(77, 244, 219, 255);  ///< gradient start
    engine::Color textGreen = engine::Color::fromRgba255(181, 254, 252, 255);    ///< song text
    engine::Color uiOrange = engine::Color::fromRgba255(255, 161, 70, 255);      ///< lit star
    engine::Color uiBlack = engine::Color::fromRgba255(0, 0, 0, 255);            ///< unlit star
    engine::Color uiDimOrange{64 / 255.0f, 50 / 255.0f, 37 / 255.0f, 0.8f};      ///< dim orange

    std::shared_ptr<engine::Picture> KeyNoteSprite;     ///< "Images/KeyTone_Note", null if missing
    std::shared_ptr<engine::Picture> NormalNoteSprite;  ///< "Images/Solo_Note", null if missing
};
