// Checks the built chords.db row by row: every shape sounds its named chord, fingers agree with
// frets, the chord bar's defaults sit at their fixed ids, and the filter's root and name lists stay
// within what the chord library shows.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads every row of the Chord table once, in id order, and lets each test walk that shared list
// or query the open database for what it needs. Fret and finger texts go through one parser that
// yields six numbers, index 0 being string 6 and index 5 string 1. Notes are compared as semitones
// above the root, so octave and doubling do not matter. A root's index in the list below serves
// both as its pitch class (C = 0) and as the number of its id block, so the order of the names
// must not change.
const std::array<std::string, 12> kRoots = {"C",  "C#", "D",  "D#", "E",  "F",
                                            "F#", "G",  "G#", "A",  "A#", "B"};
// Open strings 6..1 as MIDI notes (E2 A2 D3 G3 B3 E4) and as the app's tone numbers.
const std::array<int, 6> kOpenMidi = {40, 45, 50, 55, 59, 64};
// Each tone number is the MIDI note less 37, as in 40 - 37 = 3 and 64 - 37 = 27. Change both
// arrays together.
const std::array<int, 6> kOpenTone = {3, 8, 13, 18, 22, 27};
// Highest tone the clip renderer covers.
constexpr int kMaxTone = 42;

// A shape fails if it sounds anything outside `allowed` or lacks anything in `required`, so a tone
// found only in `allowed` is optional. C7 without its G passes, since 7 is allowed but not
// required. `required` has to stay a subset of `allowed`, or no shape could pass.
struct Quality {
    std::string suffix;      // appended to the root in `full`
    std::set<int> allowed;   // semitones above the root the shape may sound
    std::set<int> required;  // root and characteristic tones it must sound
};

// Chord tones per `mod`; the 5th (and in 11/13 chords the 3rd) may be left out.
const std::map<std::string, Quality>& qualities() {
    // The key is the database's `mod`, which may differ from the printed suffix: "aug7" prints as
    // "7#5" and "69" as "6/9". An altered fifth counts as a characteristic tone and is required.
    // Being static, the table is one object, so an iterator from one call can be compared with
    // end() from another.
    static const std::map<std::string, Quality> table = {
        {"major", {"", {0, 4, 7}, {0, 4}}},
        {"minor", {"m", {0, 3, 7}, {0, 3}}},
        {"7", {"7", {0, 4, 7, 10}, {0, 4, 10}}},
        {"maj7", {"maj7", {0, 4, 7, 11}, {0, 4, 11}}},
        {"m7", {"m7", {0, 3, 7, 10}, {0, 3, 10}}},
        {"sus2", {"sus2", {0, 2, 7}, {0, 2}}},
        {"sus4", {"sus4", {0, 5, 7}, {0, 5}}},
        {"7sus4", {"7sus4", {0, 5, 7, 10}, {0, 5, 10}}},
        {"6", {"6", {0, 4, 7, 9}, {0, 4, 9}}},
        {"m6", {"m6", {0, 3, 7, 9}, {0, 3, 9}}},
        {"add9", {"add9", {0, 2, 4, 7}, {0, 2, 4}}},
        {"madd9", {"madd9", {0, 2, 3, 7}, {0, 2, 3}}},
        {"9", {"9", {0, 2, 4, 7, 10}, {0, 2, 4, 10}}},
        {"maj9", {"maj9", {0, 2, 4, 7, 11}, {0, 2, 4, 11}}},
        {"m9", {"m9", {0, 2, 3, 7, 10}, {0, 2, 3, 10}}},
        {"dim", {"dim", {0, 3, 6}, {0, 3, 6}}},
        {"dim7", {"dim7", {0, 3, 6, 9}, {0, 3, 6, 9}}},
        {"m7b5", {"m7b5", {0, 3, 6, 10}, {0, 3, 6, 10}}},
        {"aug", {"aug", {0, 4, 8}, {0, 4, 8}}},
        {"aug7", {"7#5", {0, 4, 8, 10}, {0, 4, 8, 10}}},
        {"7b5", {"7b5", {0, 4, 6, 10}, {0, 4, 6, 10}}},
        {"7b9", {"7b9", {0, 1, 4, 7, 10}, {0, 1, 4, 10}}},
        {"7#9", {"7#9", {0, 3, 4, 7, 10}, {0, 3, 4, 10}}},
        {"69", {"6/9", {0, 2, 4, 7, 9}, {0, 2, 4, 9}}},
        {"m69", {"m6/9", {0, 2, 3, 7, 9}, {0, 2, 3, 9}}},
        {"mmaj7", {"m(maj7)", {0, 3, 7, 11}, {0, 3, 11}}},
        {"mmaj9", {"m(maj9)", {0, 2, 3, 7, 11}, {0, 2, 3, 11}}},
        {"11", {"11", {0, 2, 4, 5, 7, 10}, {0, 5, 10}}},
        {"m11", {"m11", {0, 2, 3, 5, 7, 10}, {0, 3, 5, 10}}},
        {"maj11", {"maj11", {0, 2, 4, 5, 7, 11}, {0, 5, 11}}},
        {"13", {"13", {0, 2, 4, 5, 7, 9, 10}, {0, 9, 10}}},
        {"maj13", {"maj13", {0, 2, 4, 5, 7, 9, 11}, {0, 9, 11}}},
        {"9#11", {"9#11", {0, 2, 4, 6, 7, 10}, {0, 2, 6, 10}}},
        {"9b5", {"9b5", {0, 2, 4, 6, 10}, {0, 2, 4, 6, 10}}},
        {"aug9", {"9#5", {0, 2, 4, 8, 10}, {0, 2, 4, 8, 10}}},
        {"maj7#5", {"maj7#5", {0, 4, 8, 11}, {0, 4, 8, 11}}},
    };
    return table;
}

// Field order matches the column order of the SELECT that fills the rows, because they are
// initialised by position. In `frets`, -1 is a string that does not sound and 0 an open one.
struct Row {
    int id;
    std::string root, mod, full, alt, frets, fingers;
};

// Splits a fret or finger text at its commas; fields that are not plain integers fail the test.
std::vector<int> parseSix(const std::string& text, const std::string& what, int id) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, ',')) {
        // stoi stops quietly at the first character it cannot use, so "3x" gives 3 with `used` at
        // 1. Comparing `used` with the field's length exposes the leftover.
        size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(field, &used);
        } catch (const std::exception&) {
            // Text without a number, or one too large for int, ends here; `used` at 0 makes the
            // check below report it.
            used = 0;
        }
        EXPECT_TRUE(!field.empty() && used == field.size())
            << "id " << id << " " << what << " field '" << field << "'";
        // A bad field is still stored, as 0 or its leading number, so the fields after it keep
        // their string positions.
        out.push_back(value);
    }
    EXPECT_EQ(out.size(), 6u) << "id " << id << " " << what << " '" << text << "'";
    // The checks above do not stop the test, so the result is cut or padded to six and callers can
    // index 0 to 5 even after a failure.
    out.resize(6, 0);
    return out;
}

class ChordDbTest : public ::testing::Test {
  protected:
    // Runs once before the suite's first test. The tests share the connection and rows, so they
    // must leave both unchanged.
    static void SetUpTestSuite() {
        const char* dir = std::getenv("SIX_ASSETS_DIR");
        ASSERT_NE(dir, nullptr) << "SIX_ASSETS_DIR not set";
        // Read-only mode also keeps SQLite from creating an empty database when the file is
        // missing; the constructor throws instead.
        db_ = new SQLite::Database(std::string(dir) + "/chords.db", SQLite::OPEN_READONLY);
        // The id order matters later: the order of roots among added voicings and the first shape
        // of each name are both read from it.
        SQLite::Statement q(
            *db_, "SELECT id, root, mod, full, alt, frets, fingers FROM Chord ORDER BY id");
        while (q.executeStep()) {
            rows_.push_back({q.getColumn(0).getInt(), q.getColumn(1).getString(),
                             q.getColumn(2).getString(), q.getColumn(3).getString(),
                             q.getColumn(4).getString(), q.getColumn(5).getString(),
                             q.getColumn(6).getString()});
        }
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
        // Without this, running the suite again in one process would append a second copy of every
        // row.
        rows_.clear();
    }

    // The query must name its result column `str`. An empty `bind` means that no parameter is set,
    // so it cannot be used to search for an empty text.
    static std::vector<std::string> strings(const std::string& sql, const std::string& bind = "") {
        SQLite::Statement q(*db_, sql);
        if (!bind.empty())
            q.bind(1, bind);
        std::vector<std::string> out;
        while (q.executeStep())
            out.push_back(q.getColumn("str").getString());
        return out;
    }

    static inline SQLite::Database* db_ = nullptr;
    static inline std::vector<Row> rows_;
};

TEST_F(ChordDbTest, EveryShapeSoundsItsNamedChord) {
    // The loop below would pass on an empty table, so the row count is checked first.
    ASSERT_GT(rows_.size(), 1000u);
    for (const Row& r : rows_) {
        const auto rootIt = std::find(kRoots.begin(), kRoots.end(), r.root);
        ASSERT_NE(rootIt, kRoots.end()) << "id " << r.id << " root " << r.root;
        const int rootPc = static_cast<int>(rootIt - kRoots.begin());
        const auto q = qualities().find(r.mod);
        // Fatal, unlike the checks after it, because the entry is dereferenced from here on.
        ASSERT_NE(q, qualities().end()) << "id " << r.id << " mod " << r.mod;
        EXPECT_EQ(r.full, r.root + q->second.suffix) << "id " << r.id;
        EXPECT_FALSE(r.alt.empty()) << "id " << r.id;

        const auto frets = parseSix(r.frets, "frets", r.id);
        // For C as -1,3,2,0,1,0 the sounding notes are 48, 52, 55, 60 and 64, which reduce to the
        // set 0, 4, 7.
        std::set<int> sounding;
        for (int s = 0; s < 6; ++s) {
            EXPECT_GE(frets[s], -1) << "id " << r.id;
            if (frets[s] >= 0)
                sounding.insert(((kOpenMidi[s] + frets[s] - rootPc) % 12 + 12) % 12);
        }
        for (int pc : sounding)
            EXPECT_TRUE(q->second.allowed.count(pc))
                << "id " << r.id << " " << r.full << " [" << r.frets << "] sounds interval " << pc;
        // This loop also catches a shape with every string muted, whose empty set passes the loop
        // above.
        for (int pc : q->second.required)
            EXPECT_TRUE(sounding.count(pc))
                << "id " << r.id << " " << r.full << " [" << r.frets << "] lacks interval " << pc;
    }
}

TEST_F(ChordDbTest, FingersAgreeWithFrets) {
    for (const Row& r : rows_) {
        const auto frets = parseSix(r.frets, "frets", r.id);
        const auto fingers = parseSix(r.fingers, "fingers", r.id);
        for (int s = 0; s < 6; ++s) {
            // A muted or open string takes no finger, and a fretted one needs a finger from 1 to
            // 4.
            if (frets[s] <= 0)
                EXPECT_EQ(fingers[s], 0) << "id " << r.id << " string " << 6 - s;
            else
                EXPECT_TRUE(fingers[s] >= 1 && fingers[s] <= 4)
                    << "id " << r.id << " string " << 6 - s << " finger " << fingers[s];
        }
        // One finger holds one fret; several strings under it form a barre.
        for (int a = 0; a < 6; ++a) {
            for (int b = a + 1; b < 6; ++b) {
                // Finger 0 is left out because open and muted strings share it. In F, finger 1 is
                // on strings 6, 2 and 1, all at fret 1.
                if (fingers[a] != 0 && fingers[a] == fingers[b]) {
                    EXPECT_EQ(frets[a], frets[b]) << "id " << r.id << " finger " << fingers[a];
                }
            }
        }
    }
}

TEST_F(ChordDbTest, TonesStayWithinTheRenderedClips) {
    int highest = 0;
    for (const Row& r : rows_) {
        const auto frets = parseSix(r.frets, "frets", r.id);
        for (int s = 0; s < 6; ++s)
            if (frets[s] >= 0)
                highest = std::max(highest, kOpenTone[s] + frets[s]);
    }
    EXPECT_LE(highest, kMaxTone);
}

TEST_F(ChordDbTest, DefaultChordsHaveTheirFirstPositionShapes) {
    struct Expected {
        int id;
        const char* full;
        const char* frets;
        const char* fingers;
    };
    // The ids are fixed, so renumbering the table breaks this even when the shapes are unchanged.
    // Each lies in its root's block of 150: D is root 2, its block starts at 301, and 305 falls
    // inside.
    const Expected table[] = {
        {1, "C", "-1,3,2,0,1,0", "0,3,2,0,1,0"},   {305, "D", "-1,-1,0,2,3,2", "0,0,0,1,3,2"},
        {605, "Em", "0,2,2,0,0,0", "0,2,3,0,0,0"}, {751, "F", "1,3,3,2,1,1", "1,3,4,2,1,1"},
        {1051, "G", "3,2,0,0,0,3", "2,1,0,0,0,3"}, {1355, "Am", "-1,0,2,2,1,0", "0,0,2,3,1,0"},
    };
    for (const Expected& e : table) {
        SQLite::Statement q(*db_, "SELECT full, frets, fingers FROM Chord WHERE id = ?");
        q.bind(1, e.id);
        // Fatal because the columns can only be read while the statement stands on a row.
        ASSERT_TRUE(q.executeStep()) << "no chord " << e.id;
        EXPECT_EQ(q.getColumn(0).getString(), e.full) << e.id;
        EXPECT_EQ(q.getColumn(1).getString(), e.frets) << e.id;
        EXPECT_EQ(q.getColumn(2).getString(), e.fingers) << e.id;
    }
}

// The converted table keeps each root in its block of 150 ids; the voicings added after it
// (ids from 1801) follow in root order.
TEST_F(ChordDbTest, RootsInOrderEachInItsIdBlock) {
    const std::vector<std::string> roots =
        strings("SELECT DISTINCT(root) AS str FROM Chord ORDER BY id");
    // Comparing whole lists catches a missing root, an extra one and a wrong order at once.
    EXPECT_EQ(roots, std::vector<std::string>(kRoots.begin(), kRoots.end()));
    int lastAddedRoot = 0;
    for (const Row& r : rows_) {
        const int block =
            static_cast<int>(std::find(kRoots.begin(), kRoots.end(), r.root) - kRoots.begin());
        // Twelve blocks of 150 end at 1800. Later ids have no block, so only their root order is
        // checked, and it may stay level or rise.
        if (r.id > 1800) {
            EXPECT_GE(block, lastAddedRoot) << "id " << r.id << " " << r.full;
            lastAddedRoot = block;
            continue;
        }
        // D# is root 3, so its ids run from 451 to 600. An unknown root gets index 12, whose block
        // starts at 1801, and fails here.
        EXPECT_GE(r.id, block * 150 + 1) << r.full;
        EXPECT_LE(r.id, block * 150 + 150) << r.full;
    }
}

// What a teacher checks on top of the notes: at least 2,500 shapes; a hand can hold each one
// (its fretted notes within four frets, at most four fingers, a barre only across strings it
// presses at its fret or higher); and each name opens on a root-position shape, with the
// inversions after every root-position shape of the converted table.
TEST_F(ChordDbTest, ShapesAreOnesAHandHoldsInTeachingOrder) {
    EXPECT_GE(rows_.size(), 2500u);
    // The pointers refer to elements of the shared rows, which must not be resized while this map
    // is in use. Each list keeps id order.
    std::map<std::string, std::vector<const Row*>> byName;
    for (const Row& r : rows_) {
        const auto frets = parseSix(r.frets, "frets", r.id);
        const auto fingers = parseSix(r.fingers, "fingers", r.id);
        // With no fretted string these values stay as they are, the difference is -100 and the
        // span check passes.
        int lo = 99, hi = -1;
        for (int f : frets)
            if (f > 0) {
                lo = std::min(lo, f);
                hi = std::max(hi, f);
            }
        // A difference of 3 covers four frets, such as 5 to 8. Open strings do not count.
        EXPECT_LE(hi - lo, 3) << "id " << r.id << " [" << r.frets << "] spans too far";
        for (int g = 1; g <= 4; ++g) {
            int first = -1, last = -1;
            for (int s = 0; s < 6; ++s)
                if (fingers[s] == g) {
                    first = first < 0 ? s : first;
                    last = s;
                }
            // Every string between a finger's outermost ones lies under it, so an open, muted or
            // lower-fretted string there fails: frets 2,0,2 with finger 1 on both 2s cannot be
            // held. An unused finger leaves `first` at -1 and the loop is skipped.
            for (int s = first; first >= 0 && s <= last; ++s)
                EXPECT_GE(frets[s], frets[first])
                    << "id " << r.id << " [" << r.frets << "] / [" << r.fingers << "]: finger " << g
                    << " lies across string " << 6 - s;
        }
        // The added voicings keep the third wherever the name has one.
        static const std::set<std::string> noThird = {"sus2", "sus4", "7sus4", "11", "maj11"};
        if (r.id > 1800 && noThird.count(r.mod) == 0) {
            const int root =
                static_cast<int>(std::find(kRoots.begin(), kRoots.end(), r.root) - kRoots.begin());
            bool third = false;
            for (int s = 0; s < 6; ++s) {
                const int iv =
                    frets[s] < 0 ? -1 : ((kOpenMidi[s] + frets[s] - root) % 12 + 12) % 12;
                // Either third is accepted here; which one fits the name is settled by the allowed
                // and required tones in the first test.
                third = third || iv == 3 || iv == 4;
            }
            EXPECT_TRUE(third) << "id " << r.id << " " << r.full << " [" << r.frets << "]";
        }
        byName[r.full].push_back(&r);
    }
    // The bass is the first sounding string counted from string 6. C as -1,3,2,0,1,0 starts on 48,
    // a C; with string 6 open it would start on 40, an E, and count as an inversion. A fully muted
    // shape gives false.
    auto rootInBass = [](const Row& r) {
        const auto frets = parseSix(r.frets, "frets", r.id);
        const int root =
            static_cast<int>(std::find(kRoots.begin(), kRoots.end(), r.root) - kRoots.begin());
        for (int s = 0; s < 6; ++s)
            if (frets[s] >= 0)
                return (kOpenMidi[s] + frets[s]) % 12 == root;
        return false;
    };
    for (const auto& [name, shapes] : byName) {
        EXPECT_TRUE(rootInBass(*shapes.front()))
            << name << " opens on [" << shapes.front()->frets << "]";
        // Once an inversion has appeared, a root-position shape later in the same name fails. The
        // walk stops at the first added voicing, since the rest of the list is added too.
        bool inversionSeen = false;
        for (const Row* r : shapes) {
            if (r->id > 1800)
                break;
            if (!rootInBass(*r))
                inversionSeen = true;
            else
                EXPECT_FALSE(inversionSeen) << name << " id " << r->id << " after an inversion";
        }
    }
}

TEST_F(ChordDbTest, FullNamesPerRootFitTheFilter) {
    const std::string sql = "SELECT DISTINCT(full) AS str FROM Chord WHERE root = ? ORDER BY id";
    for (const std::string& root : kRoots) {
        const std::vector<std::string> names = strings(sql, root);
        // The chord table above has 36 qualities, each with its own suffix, so adding more than
        // two could push a root over this limit.
        EXPECT_LE(names.size(), 38u) << root;
        // Fatal because the first two names are indexed below: plain major, whose suffix is empty,
        // then minor.
        ASSERT_GE(names.size(), 2u) << root;
        EXPECT_EQ(names[0], root);
        EXPECT_EQ(names[1], root + "m");
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << root;
    }
    // A root the table does not hold gives an empty list, not an error.
    EXPECT_TRUE(strings(sql, "H").empty());
}

TEST_F(ChordDbTest, NoShapeRepeatsWithinAName) {
    // The key leaves out the fingering, so the same frets with other fingers still count as a
    // repeat. The same frets under another name are fine: C6 and Am7 share all their notes.
    std::set<std::pair<std::string, std::string>> seen;
    for (const Row& r : rows_)
        EXPECT_TRUE(seen.insert({r.full, r.frets}).second) << "id " << r.id << " " << r.full;
}

}  // namespace

// The packaged starting chord bar holds full copies of table rows: a stale copy would show a
// shape the table no longer has.
TEST_F(ChordDbTest, StartingChordBarCopiesTableRows) {
    std::ifstream in(std::string(std::getenv("SIX_ASSETS_DIR")) + "/chord_collection.json");
    ASSERT_TRUE(in.good());
    const auto json = nlohmann::json::parse(in);
    std::vector<std::string> names;
    for (const auto& item : json.at("chordCollectionList")) {
        const int id = item.at("id").get<int>();
        auto row =
            std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == id; });
        // Fatal because the comparisons below dereference the row. They compare JSON values with
        // strings, so a field stored as a number fails as well.
        ASSERT_NE(row, rows_.end()) << "no chord " << id;
        EXPECT_EQ(item.at("root"), row->root);
        EXPECT_EQ(item.at("mod"), row->mod);
        EXPECT_EQ(item.at("full"), row->full);
        EXPECT_EQ(item.at("alt"), row->alt);
        EXPECT_EQ(item.at("frets"), row->frets);
        EXPECT_EQ(item.at("fingers"), row->fingers);
        names.push_back(row->full);
    }
    // Fixes the number and order of the bar's chords too. The extra parentheses keep the macro
    // from splitting the braced list at its commas.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "D", "Em", "F", "G", "Am"}));
}
