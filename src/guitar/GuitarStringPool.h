#pragma once
// The six string elements of the "Guitar" screen and the tone each string plays.

#include <map>

#include "platform/Element.h"

namespace ObjectPool {

/// One per run; its element map is refilled at each "Guitar" screen start.
class GuitarStringPool {
  public:
    /// The pool, created on first use.
    static GuitarStringPool& Instance();
    /// String number (1..6) to its element "String_n" of the loaded screen.
    std::map<int, engine::Element*> guitarStringDic;
    /// String number to the tone it plays outside the song game (the string tone table).
    std::map<int, int> guitarStringNoteDic;

    /// Empties both maps and enters "String_1".."String_6" of the loaded screen.
    void InitGuitarStringObject();
    /// The element of string `stringPos`, or null when outside 1..6 or not entered.
    engine::Element* GetGuitarStringItemByName(int stringPos) const;
    /// Sets the tone of string `stringNum`, replacing any earlier one.
    void SetGuitarStringNote(int stringNum, int note);
    /// The tone of string `stringNum`, or -1 when none was set.
    int GetGuitarStringNote(int stringNum) const;
    /// Drops `e` from the element map (called when a string element goes away).
    void forget(const engine::Element* e);

  private:
    static GuitarStringPool* guitarStringPool;
};

}  // namespace ObjectPool
