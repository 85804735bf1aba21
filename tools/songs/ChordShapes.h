#pragma once
// Guitar shapes of chords from the chord table (chords.db), for strum notes.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace songtool {

/// A playable shape: the strings it strums and the fret on each.
struct Shape {
    int low = 1;                ///< lowest string number strummed (1 = highest pitch)
    int high = 6;               ///< highest string number strummed
    std::array<int, 7> fret{};  ///< fret per string 1..6 (index 0 unused), -1 = muted
    std::string frets;          ///< the table's text, string 6 first
};

/// Open-string tone of string 1..6 (27, 22, 18, 13, 8, 3).
int openTone(int string);

/// Reads a chord table's fret text ("-1,3,2,0,1,0"); nullopt unless six numbers. The shape
/// covers the strings from the lowest-pitched sounding one to string 1.
std::optional<Shape> parseShape(const std::string& frets);

/// The chord table, asked once per chord kind.
class ChordShapes {
  public:
    /// Opens chords.db read-only; throws if it cannot be opened.
    explicit ChordShapes(const std::filesystem::path& db);
    /// The first shape of root and mod in table order whose sounding strings are adjacent (a
    /// strum cannot skip a string), at least four, all within fret 12; nullopt if none.
    std::optional<Shape> shape(const std::string& root, const std::string& mod);

  private:
    std::filesystem::path db_;
    std::map<std::string, std::optional<Shape>> cache_;
};

}  // namespace songtool
