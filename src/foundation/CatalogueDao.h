#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Records.h"

namespace Dao {

/// Largest catalogue file read, bytes.
inline constexpr std::size_t kMaxCatalogueBytes = 2u << 20;
/// Most songs Songs.json may list (imports included).
inline constexpr std::size_t kMaxCatalogueSongs = 2000;
/// Most entries of any other catalogue's list (patterns, progressions, scales, instruments).
inline constexpr std::size_t kMaxCatalogueEntries = 1000;

/// Reads catalogue `fileName` (copied into the persistent folder on first use) as record R.
/// A damaged or oversized copy is kept as NAME.damaged-... and the packaged catalogue is used
/// (and written in its place). Lists are cut to the bounds above
/// with one log line. Nothing when neither can be read. Defined for every record type.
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
