#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/Records.h"

namespace Dao {

/// Reads catalogue `fileName` (copied into the persistent folder on first use) as record R.
/// Nothing when the file is missing, empty or unreadable. Defined for every record type.
template <class R>
std::optional<R> ReadCatalogueFile(const std::string& fileName);

/// The pattern catalogue "Patterns.json".
class PatternDao {
  public:
    PatternDao() = delete;
    /// `data` of "Patterns.json"; empty when the file yields no record.
    static std::vector<Pattern> GetAllPatternsFromFile();
};

/// The song catalogue "Songs.json".
class SongDao {
  public:
    SongDao() = delete;
    /// `songList` of "Songs.json"; empty when the file yields no record.
    static std::vector<Song> GetAllSongsFromFile();
};

/// The progression catalogue "CrdProgression.json".
class ProgressionDao {
  public:
    ProgressionDao() = delete;
    /// `progressions` of "CrdProgression.json"; empty when the file yields no record.
    static std::vector<Progression> GetAllProgressionFromFile();
};

/// The scale catalogue "ScaleBank.json".
class ScaleDao {
  public:
    ScaleDao() = delete;
    /// `scaleList` of "ScaleBank.json"; empty when the file yields no record.
    static std::vector<Scale> GetAllScaleFromFile();
};

}  // namespace Dao
