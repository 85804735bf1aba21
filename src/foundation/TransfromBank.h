#pragma once

#include "platform/Math.h"

/// Scales, rotations, positions and sizes shared by the screens; one per run.
class TransfromBank {
  public:
    /// The bank, created on first use.
    static TransfromBank& Instance();

    engine::Vec3 scaleOrigin{1, 1, 1};         ///< natural scale
    engine::Vec3 scaleLittle{1.15f, 1.3f, 1};  ///< play-button pulse scale
    float angle0 = 0;                          ///< rotation, degrees about the viewer axis
    float angle45 = 45;                        ///< rotation by 45 degrees
    float angle180 = 180;                      ///< rotation by 180 degrees
    engine::Vec2 songFree{19, 20};             ///< song button icon size, canvas units
    engine::Vec2 anchorTopLeft{0, 1};          ///< top-left anchor
    engine::Vec2 posStr1{0, -438};             ///< note position on string 1
    engine::Vec2 posStr2{0, -347};             ///< note position on string 2
    engine::Vec2 posStr3{0, -257};             ///< note position on string 3
    engine::Vec2 posStr4{0, -166};             ///< note position on string 4
    engine::Vec2 posStr5{0, -75};              ///< note position on string 5
    engine::Vec2 posStr6{0, 16};               ///< note position on string 6
    engine::Vec2 strumRectSize2{120, 215};     ///< strum note spanning 2 strings
    engine::Vec2 strumRectSize3{120, 313};     ///< strum note spanning 3 strings
    engine::Vec2 strumRectSize4{120, 405};     ///< strum note spanning 4 strings
    engine::Vec2 strumRectSize5{120, 476};     ///< strum note spanning 5 strings
    engine::Vec2 strumRectSize6{120, 616};     ///< strum note spanning 6 strings

    /// Note position of string `str` (1..5); every other value gives `posStr6`.
    engine::Vec2 getPosStr(int str) const;
    /// Strum note size for a first-to-last string difference `delta` (1..4); every other
    /// value, 0 included, gives `strumRectSize6`.
    engine::Vec2 getStrumRectSize(int delta) const;
};
