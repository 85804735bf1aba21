/*
 * Checks the chord queries and the handling of the database file behind them. The first query
 * opens the database, copying the packaged file into the data folder or replacing a copy that
 * differs from it; later queries use the open connection. ChordDao::Reset() makes the next query
 * open again and so stands for a new start. Tests that alter a file therefore have to mind the
 * order: changes to the packaged table come before opening, and changes meant to survive in the
 * copy come after it.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <functional>

#include "FoundationFixture.h"
#include "foundation/ChordDao.h"
#include "platform/Log.h"

namespace {

using namespace Dao;
using ChordDaoTest = FoundationTest;

// Keeps the order of the list, so comparing ids also checks the order in which a query returns its
// rows.
std::vector<int> idsOf(const std::vector<Chord>& chords) {
    std::vector<int> ids;
    for (const Chord& c : chords) {
        ids.push_back(c.Id);
    }
    return ids;
}

TEST_F(ChordDaoTest, OpeningCopiesThePackagedDatabase) {
    // No explicit open is needed: the first query triggers it, and with it the copying logged
    // below.
    ASSERT_TRUE(ChordDao::GetChordById(1));
    EXPECT_EQ(logTexts(),
              (std::vector<std::string>{"chords.db", dataFile("chords.db"),
                                        "Database not in Persistent path", "Database written"}));
    EXPECT_EQ(slurp(dataFile("chords.db")), slurp(assetFile("chords.db")));

    // Deleted from the persistent folder, it is copied again on the next start.
    ChordDao::Reset();
    // Removed only after Reset(), so the next query has to open, and therefore copy, the file
    // again.
    std::filesystem::remove(dataFile("chords.db"));
    engine::Log::clear();
    EXPECT_EQ(ChordDao::GetHotChords().size(), 6u);
    EXPECT_TRUE(engine::Log::contains("Database written"));
}

TEST_F(ChordDaoTest, LookupsByIdKeepDatabaseOrder) {
    EXPECT_EQ(idsOf(ChordDao::GetHotChords()), (std::vector<int>{1, 305, 605, 751, 1051, 1355}));
    const auto am = ChordDao::GetChordById(1355);
    ASSERT_TRUE(am);
    EXPECT_EQ(am->ToString(),
              "Id: 1355, Root: A, Mod: minor, Full: Am, Alt: Am, Frets: -1,0,2,2,1,0, "
              "Fingers: 0,0,2,3,1,0");
    // An unknown id gives an empty result, not a placeholder chord.
    EXPECT_FALSE(ChordDao::GetChordById(9999));

    // Two separate queries give equal records with equal hashes.
    const Chord fromList = ChordDao::GetHotChords().back();
    EXPECT_TRUE(fromList.Equals(*am));
    EXPECT_EQ(fromList.GetHashCode(), am->GetHashCode());
    Chord other = *am;
    other.Fingers = "0,0,2,3,1,1";
    EXPECT_FALSE(other.Equals(*am));
}

TEST_F(ChordDaoTest, ListingQueries) {
    // The names come in neither alphabetical order nor with repeats: "A" stands last although C
    // and E have several chords each.
    EXPECT_EQ(ChordDao::GetChordRootNames(),
              (std::vector<std::string>{"C", "D", "E", "F", "G", "A"}));
    struct Case {
        const char* root;
        std::vector<std::string> modes;
    };
    const Case cases[] = {
        {"C", {"C", "C7"}}, {"E", {"Em", "E"}},   {"A", {"Am", "Am7"}},
        {"H", {}},          {"C' OR '1'='1", {}},  // bound as a value, never spliced into the SQL
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChordDao::GetModesByRootName(c.root), c.modes) << c.root;
    }
    EXPECT_EQ(idsOf(ChordDao::GetChordsByRootAndMode("C", "C7")), std::vector<int>{2});
    EXPECT_TRUE(ChordDao::GetChordsByRootAndMode("C", "Dm").empty());
    // The whole table in one query holds what every root's every name lists.
    std::vector<int> listed;
    for (const std::string& root : ChordDao::GetChordRootNames())
        for (const std::string& mode : ChordDao::GetModesByRootName(root))
            for (int id : idsOf(ChordDao::GetChordsByRootAndMode(root, mode)))
                listed.push_back(id);
    // The loops above group ids by root and name, while the full query returns them in ascending
    // order. Sorting does not remove repeats, so a name listed twice under one root would still
    // make the comparison fail.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(idsOf(ChordDao::GetAllChords()), listed);
}

TEST_F(ChordDaoTest, NullTextRowsAreSkipped) {
    ChordDao::GetChordById(1);  // makes the persistent copy
    {
        // Written to the copy through a second connection, which closes at the end of this block.
        // There is no Reset() afterwards: opening again would find that the copy differs from the
        // package and replace it, losing these rows.
        SQLite::Database db(dataFile("chords.db"), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO Chord (id, root, full) VALUES (2000, NULL, NULL), (2001, 'B', NULL)");
    }
    // Row 2001 has a root but no full name, so "B" is listed here and yet has no modes below. Row
    // 2000 has no root and adds nothing.
    EXPECT_EQ(ChordDao::GetChordRootNames(),
              (std::vector<std::string>{"C", "D", "E", "F", "G", "A", "B"}));
    EXPECT_TRUE(ChordDao::GetModesByRootName("B").empty());
    for (const Chord& c : ChordDao::GetAllChords())
        EXPECT_LT(c.Id, 2000);
}

TEST_F(ChordDaoTest, MissingDatabaseGivesNoChordsAndCreatesNothing) {
    std::filesystem::remove(assetFile("chords.db"));
    EXPECT_TRUE(ChordDao::GetHotChords().empty());
    EXPECT_FALSE(ChordDao::GetChordById(1));
    EXPECT_TRUE(ChordDao::GetChordRootNames().empty());
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "chords.db"));
    // SQLite can create an empty database when asked to open a missing file; none may appear here.
    EXPECT_FALSE(std::filesystem::exists(dataFile("chords.db")));
}

TEST_F(ChordDaoTest, ForeignPackagedDatabaseFailsQuietly) {
    put(assetFile("chords.db"), "");  // an empty database without the table
    // SQLite accepts a file of zero bytes as an empty database, so the failure comes from the
    // query and not from opening.
    EXPECT_TRUE(ChordDao::GetHotChords().empty());
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "Chord query failed"));
}

// The table is only read, so the copy follows the packaged one: a damaged copy is mended and
// a newer table is picked up on the next start.
TEST_F(ChordDaoTest, CopyIsReplacedWhenItDiffersFromThePackagedTable) {
    struct Case {
        const char* what;
        // The actions capture the fixture to reach its paths, which a plain function pointer could
        // not do.
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"empty copy", [&] { put(dataFile("chords.db"), ""); }},
        {"garbage copy", [&] { put(dataFile("chords.db"), std::string(4096, '\x07')); }},
        {"older table",
         [&] {
             // This copy is still a valid database that opens without error; only comparing it
             // with the packaged one shows that a row is gone.
             SQLite::Database db(dataFile("chords.db"), SQLite::OPEN_READWRITE);
             db.exec("DELETE FROM Chord WHERE id = 1355");
         }},
    };
    for (const Case& c : cases) {
        // Makes sure that an intact copy exists before it is damaged.
        ASSERT_EQ(ChordDao::GetHotChords().size(), 6u) << c.what;
        // Drops the open database before its file is changed, so that the next query has to look
        // at the file again.
        ChordDao::Reset();
        c.damage();
        engine::Log::clear();
        EXPECT_EQ(ChordDao::GetHotChords().size(), 6u) << c.what;
        EXPECT_EQ(slurp(dataFile("chords.db")), slurp(assetFile("chords.db"))) << c.what;
        EXPECT_TRUE(engine::Log::contains("differs from the packaged")) << c.what;
        // Ends the case with the database closed. The step after the loop needs this too, since it
        // changes the packaged table and expects the next query to open anew.
        ChordDao::Reset();
    }
    // A newer packaged table replaces an intact copy of the old one.
    {
        SQLite::Database db(assetFile("chords.db"), SQLite::OPEN_READWRITE);
        db.exec(
            "INSERT INTO Chord (id, root, mod, full, alt, frets, fingers) VALUES "
            "(4000, 'E', 'major', 'E', 'E', '0,2,2,1,0,0', '0,2,3,1,0,0')");
    }
    // Id 4000 exists only in the packaged table, so finding it proves that the old copy was
    // replaced.
    EXPECT_TRUE(ChordDao::GetChordById(4000));
    // The same copy again is opened as it is.
    ChordDao::Reset();
    engine::Log::clear();
    EXPECT_TRUE(ChordDao::GetChordById(4000));
    // With equal files the open must neither report a difference nor write a copy again.
    EXPECT_FALSE(engine::Log::contains("differs"));
    EXPECT_FALSE(engine::Log::contains("Database written"));
}

// Where no copy can be made the packaged table is read directly, never a missing copy.
TEST_F(ChordDaoTest, PackagedTableIsReadWhenNoCopyCanBeMade) {
    // A folder with something in it occupies the copy's path, so no file can be written there.
    std::filesystem::create_directories(dataFile("chords.db") + "/in-the-way");
    EXPECT_EQ(ChordDao::GetHotChords().size(), 6u);
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "directly"));
    // The obstacle must be left as it was, not deleted to make room.
    EXPECT_TRUE(std::filesystem::is_directory(dataFile("chords.db") + "/in-the-way"));
}

// Rows whose shapes cannot be played are refused with a log line; the others still come.
TEST_F(ChordDaoTest, RowsWithFretsOrFingersOutOfRangeAreRefused) {
    struct Case {
        int id;
        const char* frets;
        const char* fingers;
        bool kept;
    };
    // A row is kept if it has exactly six frets from -1 to 24 and six fingers from 0 to 4. Row
    // 5002 sits on both upper limits with 24 and 4, while 5004 with fret 25 and 5006 with finger 5
    // are one past them. The last row's number does not fit in an int and must be refused, not
    // wrapped into range.
    const Case cases[] = {
        {5001, "-1,3,2,0,1,0", "0,3,2,0,1,0", true},
        {5002, "0,0,0,0,0,24", "0,0,0,0,0,4", true},
        {5003, "-2147483648,0,0,0,0,0", "0,0,0,0,0,0", false},
        {5004, "0,0,0,0,0,25", "0,0,0,0,0,0", false},
        {5005, "-2,0,0,0,0,0", "0,0,0,0,0,0", false},
        {5006, "0,0,0,0,0,0", "0,0,0,0,0,5", false},
        {5007, "0,0,0,0,0,0", "0,0,0,-1,0,0", false},
        {5008, "0,0,0,0,0", "0,0,0,0,0,0", false},
        {5009, "0,0,0,0,0,0,0", "0,0,0,0,0,0", false},
        {5010, "0,0,x,0,0,0", "0,0,0,0,0,0", false},
        {5011, "0,0,99999999999,0,0,0", "0,0,0,0,0,0", false},
    };
    {
        // Added to the packaged table before the first query, so the rows arrive with the copy.
        // Added to the copy before it is opened, they would be lost when it is replaced.
        SQLite::Database db(assetFile("chords.db"), SQLite::OPEN_READWRITE);
        for (const Case& c : cases) {
            SQLite::Statement q(db,
                                "INSERT INTO Chord (id, root, mod, full, alt, frets, fingers) "
                                "VALUES (?, 'Q', 'm', 'Q', 'Q', ?, ?)");
            q.bind(1, c.id);
            q.bind(2, c.frets);
            q.bind(3, c.fingers);
            q.exec();
        }
    }
    std::vector<int> kept;
    for (const Case& c : cases) {
        // Cleared for each row, so that a warning can only belong to the row being looked up.
        engine::Log::clear();
        EXPECT_EQ(ChordDao::GetChordById(c.id).has_value(), c.kept) << c.frets << " " << c.fingers;
        EXPECT_EQ(engine::Log::contains(engine::LogLevel::Warning, "refused"), !c.kept) << c.id;
        if (c.kept) {
            kept.push_back(c.id);
        }
    }
    // The list query leaves out the refused rows and still returns 5001 and 5002. Its second
    // argument is not matched against the mod column, which holds 'm' in these rows.
    EXPECT_EQ(idsOf(ChordDao::GetChordsByRootAndMode("Q", "Q")), kept);
}

}  // namespace
