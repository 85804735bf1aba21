/*
 * Turns fret text from the SQLite chord table into shapes and picks one to strum for a root and
 * mod. Rows are parsed and kept by all(), then shape() filters them and asks holdsChord() which is
 * complete. Both keep their answers in maps keyed by root and mod, so a pair answered once is not
 * queried again.
 */
#include "ChordShapes.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <sstream>

#include "MidiSource.h"

namespace songtool {

int openTone(int string) {
    static constexpr int open[7] = {0, 27, 22, 18, 13, 8, 3};
    return string >= 1 && string <= 6 ? open[string] : 3;
}

std::optional<Shape> parseShape(const std::string& frets) {
    Shape s;
    s.frets = frets;
    std::stringstream in(frets);
    std::string field;
    int string = 6, count = 0;
    while (std::getline(in, field, ',')) {
        if (string < 1)
            return std::nullopt;
        try {
            size_t used = 0;
            s.fret[string] = std::stoi(field, &used);
            // std::stoi stops at the first character it cannot use, so "3x" would pass as 3
            // without this length check.
            if (used != field.size())
                return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
        --string;
        ++count;
    }
    if (count != 6)
        return std::nullopt;
    s.high = 0;
    // Stops at the first sounding string from 6 down: "-1,3,2,0,1,0" gives high = 5. Muted strings
    // between it and string 1 stay in the range, so users of the shape must check them.
    for (int k = 6; k >= 1 && !s.high; --k)
        if (s.fret[k] >= 0)
            s.high = k;
    s.low = 1;
    return s.high ? std::optional(s) : std::nullopt;
}

bool holdsChord(const Shape& s, int lo, int hi, int rootPc, const std::string& mod) {
    const unsigned mask = chordMaskOf(mod);
    unsigned have = 0;
    for (int k = lo; k <= hi; ++k) {
        if (k < 1 || k > 6 || s.fret[k] < 0 || s.fret[k] > 12)
            return false;
        // Adding 37 gives a MIDI number: string 5 at fret 3 is 8 + 3 + 37 = 48, pitch class 0 (C).
        // The + 12 keeps the difference from going negative.
        have |= 1u << (((openTone(k) + s.fret[k] + 37) % 12 - rootPc + 12) % 12);
    }
    // Equality also turns down shapes with a tone foreign to the chord.
    return mask != 0 && have == mask;
}

namespace {

int pcOfName(const std::string& root) {
    for (int pc = 0; pc < 12; ++pc)
        if (pitchName(pc) == root)
            return pc;
    return -1;
}

}  // namespace

ChordShapes::ChordShapes(const std::filesystem::path& db) : db_(db) {
    SQLite::Database probe(db_.string(), SQLite::OPEN_READONLY);  // throws when unreadable
}

std::optional<Shape> ChordShapes::shape(const std::string& root, const std::string& mod) {
    const std::string key = root + " " + mod;
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    const int rootPc = pcOfName(root);
    std::optional<Shape> found, partial;
    for (const Shape& s : all(root, mod)) {
        if (s.high < 4)
            continue;
        bool ok = true;
        for (int k = s.low; k <= s.high; ++k)
            ok = ok && s.fret[k] >= 0 && s.fret[k] <= 12;
        if (!ok)
            continue;
        if (holdsChord(s, s.low, s.high, rootPc, mod)) {
            found = s;
            break;
        }
        if (!partial)
            partial = s;
    }
    // A kind whose table shapes all leave a tone out still gets strummed.
    cache_[key] = found ? found : partial;
    return cache_[key];
}

const std::vector<Shape>& ChordShapes::all(const std::string& root, const std::string& mod) {
    const std::string key = root + " " + mod;
    if (auto it = all_.find(key); it != all_.end())
        return it->second;
    SQLite::Database db(db_.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT frets FROM Chord WHERE root = ? AND mod = ? ORDER BY id");
    q.bind(1, root);
    q.bind(2, mod);
    std::vector<Shape> out;
    while (q.executeStep())
        if (auto s = parseShape(q.getColumn(0).getString()))
            out.push_back(*s);
    // A std::map never moves its entries and none is erased here, so the returned reference
    // outlives later calls.
    return all_[key] = std::move(out);
}

}  // namespace songtool
