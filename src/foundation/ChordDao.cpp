/*
 * Forwards each chord lookup to one shared data service, which the first lookup creates on
 * "chords.db" and later ones reuse. Listings arrive as optional texts and leave as plain strings.
 * Reset and UseDatabase drop or replace the service and advance the generation number, so a cache
 * can compare numbers to notice a changed table.
 */
#include "foundation/ChordDao.h"

#include "platform/StaticState.h"

namespace Dao {
namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered =
    engine::registerStaticReset([] { ChordDao::Reset(); });

// Wraps past the largest value to 1: 0 stays free for "never read".
unsigned nextGeneration(unsigned g) {
    // The value after ~0u is 1, so a cache starting at 0 differs on its first comparison.
    return g == ~0u ? 1 : g + 1;
}

// Skips NULL rows, so the result can be shorter than the query's.
std::vector<std::string> strings(const std::vector<std::optional<StrVal>>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const std::optional<StrVal>& r : rows) {
        if (r) {
            out.push_back(r->Str);
        }
    }
    return out;
}

}  // namespace

::Dao::DataService& ChordDao::service() {
    // A service that failed to open is kept too; its lookups stay empty until Reset or
    // UseDatabase.
    if (!DataService) {
        DataService = std::make_unique<::Dao::DataService>("chords.db");
    }
    return *DataService;
}

std::vector<Chord> ChordDao::GetHotChords() {
    return service().GetChordsByIds({1355, 305, 1051, 1, 751, 605});
}

std::optional<Chord> ChordDao::GetChordById(int id) {
    return service().GetChordById(id);
}

std::vector<std::string> ChordDao::GetChordRootNames() {
    return strings(service().GetChordRootNames());
}

std::vector<std::string> ChordDao::GetModesByRootName(const std::string& rootName) {
    return strings(service().GetModesByRootName(rootName));
}

std::vector<Chord> ChordDao::GetChordsByRootAndMode(const std::string& rootName,
                                                    const std::string& mode) {
    return service().GetChordsByRootNameAndFull(rootName, mode);
}

std::vector<Chord> ChordDao::GetAllChords() {
    return service().GetAllChords();
}

void ChordDao::Reset() {
    DataService.reset();
    Generation = nextGeneration(Generation);
}

void ChordDao::UseDatabase(const std::string& name) {
    DataService = std::make_unique<::Dao::DataService>(name);
    Generation = nextGeneration(Generation);
}

}  // namespace Dao
