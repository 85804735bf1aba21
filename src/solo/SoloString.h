#pragma once
// One string of the solo fretboard: its thirteen notes and the marking of a scale on them.

#include <string>
#include <vector>

#include "foundation/Records.h"

namespace Controller {

class SoloNoteObj;

/// One fretboard row; plain data owned by the scale controller, its notes by the screen.
class SoloString {
  public:
    /// Fret given back when no note carries the key's name.
    static constexpr int kNoKeyTone = 99;

    std::vector<SoloNoteObj*> noteObjs;  ///< The thirteen notes, index = fret.

    /// Free play: every note semi-on.
    void SetFreeScale();
    /// Marks `scale` from every position of the key named `tone` ("C", "D#", ...).
    void SetScale(const Scale& scale, const std::string& tone);
    /// Notes named `tone` get the key picture and are on; returns the lowest such fret (or 99).
    int FindKeyTone(const std::string& tone);
    /// Turns on the scale's notes from fret keyToneIdx upwards.
    void FindHigherNote(int keyToneIdx, const std::vector<int>& mode);
    /// Turns on the scale's notes from fret keyToneIdx downwards.
    void FindLowerNote(int keyToneIdx, const std::vector<int>& mode);
};

}  // namespace Controller
