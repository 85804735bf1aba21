#pragma once
// Guitar shapes of chords from the chord table (chords.db), for strum notes.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

/// True if strings lo..hi of `s` all sound, within fret 12, and together hold every pitch
/// class of the chord (root pitch class, `mod`'s intervals) with the root among them.
bool holdsChord(const Shape& s, int lo, int hi, int rootPc, const std::string& mod);

/// The chord table, asked once per chord kind.
class ChordShapes {
  public:
    /// Opens chords.db read-only; throws if it cannot be opened.
    explicit ChordShapes(const std::filesystem::path& db);
    /// The first shape of root and mod in table order whose sounding strings are adjacent (a
    /// strum cannot skip a string), at least four, all within fret 12; nullopt if none.
    /// Shapes that hold the whole chord (holdsChord) come first.
    std::optional<Shape> shape(const std::string& root, const std::string& mod);
    /// Every shape of root and mod in table order (each with its fret text), for voicings
    /// that strum only part of a shape.
    const std::vector<Shape>& all(const std::string& root, const std::string& mod);

  private:
    std::filesystem::path db_;
    std::map<std::string, std::optional<Shape>> cache_;
    std::map<std::string, std::vector<Shape>> all_;
};

}  // namespace songtool
