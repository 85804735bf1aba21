/*
 * Keeps one bank in a function-local static and picks its fields by string number or span; lookups
 * return copies, so they show the fields' values at the time of the call.
 */
#include "foundation/TransfromBank.h"

TransfromBank& TransfromBank::Instance() {
    static TransfromBank bank;
    return bank;
}

engine::Vec2 TransfromBank::getPosStr(int str) const {
    switch (str) {
        case 1:
            return posStr1;
        case 2:
            return posStr2;
        case 3:
            return posStr3;
        case 4:
            return posStr4;
        case 5:
            return posStr5;
        default:
            return posStr6;
    }
}

// `delta` is one less than the strings covered: strings 2 to 4 give 2, hence `strumRectSize3`.
engine::Vec2 TransfromBank::getStrumRectSize(int delta) const {
    switch (delta) {
        case 1:
            return strumRectSize2;
        case 2:
            return strumRectSize3;
        case 3:
            return strumRectSize4;
        case 4:
            return strumRectSize5;
        default:
            return strumRectSize6;
    }
}
