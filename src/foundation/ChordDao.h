#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Chord.h"
#include "foundation/DataService.h"

namespace Dao {

/// Chord lookups over "chords.db", opened on first use and kept open for the run.
class ChordDao {
  public:
    ChordDao() = delete;
    /// The default chords: ids 1355, 305, 1051, 1, 751, 605, in the database's order.
    static std::vector<Chord> GetHotChords();
    /// The chord with id `id`, or nothing.
    static std::optional<Chord> GetChordById(int id);
    /// All roots, in query order.
    static std::vector<std::string> GetChordRootNames();
    /// The full names ("modes") of `rootName`, in query order; empty for an unknown root.
    static std::vector<std::string> GetModesByRootName(const std::string& rootName);
    /// The chords of `rootName` whose `full` is `mode`, in the database's order.
    static std::vector<Chord> GetChordsByRootAndMode(const std::string& rootName,
                                                     const std::string& mode);
    /// Every chord of the table that the root and mode listings reach, in one query.
    static std::vector<Chord> GetAllChords();
    /// Closes the database; the next use opens it again. For tests and a change of the data
    /// folder.
    static void Reset();
    /// Opens `name` in the data folder instead of "chords.db" until the next Reset(): a table of
    /// a test's own (the app keeps its "chords.db" copy equal to the packaged table).
    static void UseDatabase(const std::string& name);
    /// Changes with every Reset() and UseDatabase() (never 0), so a cache of the table's
    /// contents knows when to read it again.
    static unsigned TableGeneration() { return Generation; }

  private:
    static ::Dao::DataService& service();
    static inline std::unique_ptr<::Dao::DataService> DataService;
    static inline unsigned Generation = 1;
};

}  // namespace Dao
