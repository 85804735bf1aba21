/*
 * Creates the bank once and fills its empty chord before handing it out, writing into the existing
 * record so that pointers already shared stay valid.
 */
#include "guitar/DataBank.h"

namespace Util {

DataBank& DataBank::Instance() {
    static DataBank* bank = [] {
        auto* b = new DataBank();  // kept for the whole run
        b->initEmptyStr();
        return b;
    }();
    return *bank;
}

void DataBank::initEmptyStr() {
    Chord& c = *emptyStr;
    c.Id = -1;
    c.Root = "Emp";
    c.Mod = "Emp";
    c.Full = "Empty";
    c.Alt = "Emp";
    c.Frets = "0,0,0,0,0,0";
    c.Fingers = "0,0,0,0,0,0";
}

}  // namespace Util
