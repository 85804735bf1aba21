#pragma once
// Holder of the empty chord, the tuning of six open strings.

#include <memory>

#include "foundation/Chord.h"

namespace Util {

/// Plain singleton holding `emptyStr`, the one empty-chord record of the run.
class DataBank {
  public:
    /// The bank, created on first use.
    static DataBank& Instance();
    /// The empty chord: Id -1, "Emp", frets and fingers all 0. Same record for the whole run.
    std::shared_ptr<Chord> emptyStr = std::make_shared<Chord>();
    /// Fills `emptyStr` with the empty chord's values (in place, keeping the record).
    void initEmptyStr();
};

}  // namespace Util
