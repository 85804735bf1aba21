#pragma once
// Each song's difficulty 1..5, kept beside Songs.json by the song tool (packaged songs in the
// assets folder, imported ones in the data folder), keyed by the song's path.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Logic {

/// File name of the difficulty list, in the assets folder and in the data folder.
inline constexpr const char* kDifficultyFile = "SongDifficulty.json";

/// Song path -> difficulty 1..5 from a difficulty file's text; damaged entries are skipped.
std::map<std::string, int> parseDifficulties(std::string_view text);
/// Reads a difficulty file; empty if it is absent or damaged.
std::map<std::string, int> readDifficulties(const std::filesystem::path& file);
/// Writes a difficulty file atomically; false on failure.
bool writeDifficulties(const std::filesystem::path& file, const std::map<std::string, int>& d);
/// The difficulties the app knows: the packaged file, then the data folder's (imported songs).
std::map<std::string, int> loadDifficulties();

}  // namespace Logic
