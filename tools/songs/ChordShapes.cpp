#include "ChordShapes.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <sstream>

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
    for (int k = 6; k >= 1 && !s.high; --k)
        if (s.fret[k] >= 0)
            s.high = k;
    s.low = 1;
    return s.high ? std::optional(s) : std::nullopt;
}

ChordShapes::ChordShapes(const std::filesystem::path& db) : db_(db) {
    SQLite::Database probe(db_.string(), SQLite::OPEN_READONLY);  // throws when unreadable
}

std::optional<Shape> ChordShapes::shape(const std::string& root, const std::string& mod) {
    const std::string key = root + " " + mod;
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    SQLite::Database db(db_.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT frets FROM Chord WHERE root = ? AND mod = ? ORDER BY id");
    q.bind(1, root);
    q.bind(2, mod);
    std::optional<Shape> found;
    while (!found && q.executeStep()) {
        auto s = parseShape(q.getColumn(0).getString());
        if (!s || s->high < 4)
            continue;
        bool ok = true;
        for (int k = s->low; k <= s->high; ++k)
            ok = ok && s->fret[k] >= 0 && s->fret[k] <= 12;
        if (ok)
            found = s;
    }
    cache_[key] = found;
    return found;
}

}  // namespace songtool
