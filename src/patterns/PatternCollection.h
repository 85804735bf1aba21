#pragma once
// The chosen patterns: up to five, in slot order, saved by their `idx`.

#include <memory>
#include <vector>

#include "foundation/Records.h"

namespace ObjectPool {

/// One plain object for the whole run; entries are the pattern list's own records.
class PatternCollection {
  public:
    /// Most patterns the group holds.
    static constexpr size_t kMaxChosen = 5;
    /// Returned by deletPattern when the pattern is not chosen.
    static constexpr int kNotFound = 99;

    /// The collection, created on first use.
    static PatternCollection& Instance();

    /// The chosen patterns in slot order (compared by identity).
    std::vector<std::shared_ptr<Pattern>> chosenPats;

    /// Appends `pattern` and rewrites the user file; false (no change) when five are chosen.
    bool addPattern(const std::shared_ptr<Pattern>& pattern);
    /// Removes this very record and rewrites the file; its former position, or kNotFound.
    int deletPattern(const std::shared_ptr<Pattern>& pattern);
    /// Writes the `idx` of each chosen pattern to "/UserPattern.json" and returns them.
    std::vector<int> writeUserFile() const;
};

}  // namespace ObjectPool
