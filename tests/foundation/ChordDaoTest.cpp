#include <SQLiteCpp/SQLiteCpp.h>

#include "FoundationFixture.h"
#include "foundation/ChordDao.h"
#include "platform/Log.h"

namespace {

using namespace Dao;
using ChordDaoTest = FoundationTest;

std::vector<int> idsOf(const std::vector<Chord>& chords) {
    std::vector<int> ids;
    for (const Chord& c : chords) {
        ids.push_back(c.Id);
    }
    return ids;
}

TEST_F(ChordDaoTest, OpeningCopiesThePackagedDatabase) {
    ASSERT_TRUE(ChordDao::GetChordById(1));
    EXPECT_EQ(logTexts(),
              (std::vector<std::string>{"chords.db", dataFile("chords.db"),
                                        "Database not in Persistent path", "Database written"}));
    EXPECT_EQ(slurp(dataFile("chords.db")), slurp(assetFile("chords.db")));

    // Deleted from the persistent folder, it is copied again on the next start.
    ChordDao::Reset();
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
}

TEST_F(ChordDaoTest, NullTextRowsAreSkipped) {
    ChordDao::GetChordById(1);  // makes the persistent copy
    {
        SQLite::Database db(dataFile("chords.db"), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO Chord (id, root, full) VALUES (2000, NULL, NULL), (2001, 'B', NULL)");
    }
    EXPECT_EQ(ChordDao::GetChordRootNames(),
              (std::vector<std::string>{"C", "D", "E", "F", "G", "A", "B"}));
    EXPECT_TRUE(ChordDao::GetModesByRootName("B").empty());
}

TEST_F(ChordDaoTest, MissingDatabaseGivesNoChordsAndCreatesNothing) {
    std::filesystem::remove(assetFile("chords.db"));
    EXPECT_TRUE(ChordDao::GetHotChords().empty());
    EXPECT_FALSE(ChordDao::GetChordById(1));
    EXPECT_TRUE(ChordDao::GetChordRootNames().empty());
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "chords.db"));
    EXPECT_FALSE(std::filesystem::exists(dataFile("chords.db")));
}

TEST_F(ChordDaoTest, ForeignDatabaseFailsQuietly) {
    put(dataFile("chords.db"), "");  // an empty database without the table
    EXPECT_TRUE(ChordDao::GetHotChords().empty());
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "Chord query failed"));
}

}  // namespace
