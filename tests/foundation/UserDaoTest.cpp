/*
 * Checks the user's files in the data folder through the Dao classes that read and write them. A
 * missing file is created with start values, an unreadable one gives a default record and stays in
 * place, and its content is first copied to a ".damaged-" file so that a later save cannot lose
 * it. Most checks compare the bytes on disk with what the Dao returns, using the fixture's path
 * and file helpers. Because the calls go back to the file each time, the tests can change or
 * remove files between calls.
 */
#include <functional>

#include "FoundationFixture.h"
#include "foundation/ChordDao.h"
#include "foundation/JsonRecord.h"
#include "foundation/UserDao.h"
#include "platform/Log.h"

namespace {

using namespace Dao;

// The profile of a first start, with first_Open and isBeginner true. It differs from a default
// UserPortrait, where both are false, and that is what a damaged profile gives.
const char* const kNewProfile =
    R"({"first_Open":true,"isBeginner":true,"isReviewed":false,"lastReviewTimestamp":0,)"
    R"("PatLibViewed":false,"GuitarLibViewd":false,"ChordLibViewed":false,"SongPlayTimes":0,)"
    R"("isTermAccept":false,"playChordsCount":0,"playProgressionCount":0})";

using UserDaoTest = FoundationTest;

TEST_F(UserDaoTest, FirstStartCreatesProfile) {
    // Null because the fixture resets static state before each test; the first load fills it.
    EXPECT_EQ(UserPortraitDao::portrait, nullptr);
    const auto p = UserPortraitDao::GetPortraitFromFile();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, UserPortraitDao::portrait);
    EXPECT_TRUE(p->first_Open);
    EXPECT_TRUE(p->isBeginner);
    EXPECT_EQ(slurp(dataFile("/userPortrait.json")), kNewProfile);

    // A change goes through the shared field; each load puts a new record there.
    UserPortraitDao::portrait->SongPlayTimes = 3;
    UserPortraitDao::WritePortraitFile(*UserPortraitDao::portrait);
    const auto again = UserPortraitDao::GetPortraitFromFile();
    // The first record is not updated by a later load, so a pointer kept across
    // GetPortraitFromFile() no longer leads to the shared record.
    EXPECT_NE(again, p);
    EXPECT_EQ(again->SongPlayTimes, 3);
}

// Every file a user operation creates or writes, byte for byte.
TEST_F(UserDaoTest, WrittenFilesAreCompact) {
    struct Case {
        const char* file;
        std::function<void()> run;
        std::string bytes;
    };
    // The cases run in this order in one data folder. For each file the case that creates it comes
    // before the one that writes it: with the two song cases swapped, GetUserSongList() would find
    // "Ode" already there and the empty list would not match.
    const Case cases[] = {
        {"/user_guitar.json", [] { UserGuitarDao::GetUserGuitar(); },
         R"({"name":"Acoustic","bgPath":"Images/SkinAcoustic"})"},
        {"/user_guitar.json",
         [] {
             UserGuitarDao::SetUserGuitar({"Nylon", "Images/SkinNylon"});
         },
         R"({"name":"Nylon","bgPath":"Images/SkinNylon"})"},
        {"/UserPattern.json", [] { UserPatternDao::GetUserPatternFromFile(); },
         R"({"PatIdx":[0,1,2,3,4]})"},
        {"/UserPattern.json",
         [] {
             // In spite of its name this WritePortraitFile() writes the pattern file, not the
             // profile.
             UserPatternDao::WritePortraitFile({4, 2});
         },
         R"({"PatIdx":[4,2]})"},
        {"/user_song.json", [] { UserSongDao::GetUserSongList(); }, R"({"userSongList":[]})"},
        {"/user_song.json",
         [] {
             UserSongDao::AddUserSong({7, "Ode", 3});
         },
         R"({"userSongList":[{"ID":7,"name":"Ode","rank":3}]})"},
        {"/userPortrait.json", [] { UserPortraitDao::GetPortraitFromFile(); }, kNewProfile},
        {"/chord_collection.json",
         [] {
             UserChordDao::WriteChordsFile(
                 {{1, "C", "major", "C", "Cmaj", "-1,3,2,0,1,0", "0,3,2,0,1,0"}});
         },
         R"({"chordCollectionList":[{"id":1,"root":"C","mod":"major","full":"C","alt":"Cmaj",)"
         R"("frets":"-1,3,2,0,1,0","fingers":"0,3,2,0,1,0"}]})"},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(slurp(dataFile(c.file)), c.bytes) << c.file;
    }
    // The pattern writer never touches the profile.
    const std::string profile = slurp(dataFile("/userPortrait.json"));
    UserPatternDao::WritePortraitFile({1});
    EXPECT_EQ(slurp(dataFile("/userPortrait.json")), profile);
}

// Empty and damaged user files read as the default record and are left as they are.
// A damaged profile is kept beside itself before accepting the terms again replaces it, and
// one bad field costs only that field.
TEST_F(UserDaoTest, DamagedProfileIsKeptBeforeItIsReplaced) {
    const std::string path = dataFile("/userPortrait.json");
    // The text breaks off inside "true", so none of it can be read, and even the complete
    // SongPlayTimes of 42 is lost to the record. Only the copy still holds it.
    const std::string damaged = R"({"SongPlayTimes":42,"playChordsCount":17,"isReviewed":tr)";
    put(path, damaged);
    const auto p = UserPortraitDao::GetPortraitFromFile();
    EXPECT_FALSE(p->isTermAccept);
    p->isTermAccept = true;
    UserPortraitDao::WritePortraitFile(*p);
    const std::vector<std::string> copies = damagedCopies("/userPortrait.json");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(slurp(copies[0]), damaged);
    // rfind() with position 0 can match only at the start, so this tests that the copy's path
    // begins with the original path and ".damaged-".
    EXPECT_EQ(copies[0].rfind(path + ".damaged-", 0), 0u) << copies[0];

    // This text is whole JSON, but 3000000000 does not fit a 32-bit int. One refused value is
    // enough for a copy, which brings the count from one to two.
    put(path, R"({"SongPlayTimes":3000000000,"playChordsCount":17,"isTermAccept":true})");
    const auto q = UserPortraitDao::GetPortraitFromFile();
    EXPECT_EQ(q->SongPlayTimes, 0);
    EXPECT_EQ(q->playChordsCount, 17);
    EXPECT_TRUE(q->isTermAccept);
    EXPECT_EQ(damagedCopies("/userPortrait.json").size(), 2u);
}

// Chords of a damaged chord-bar file whose frets or fingers no neck has are refused, with a
// line in the log; the others stay in the bar.
TEST_F(UserDaoTest, ChordBarRefusesChordsOffTheNeck) {
    // Chord 2 has a fret of -2147483648, which fits an int and so passes the JSON reader; the
    // chord check has to catch it. Chord 3 fails on finger 9. The -1 in chord 1 is a valid fret.
    put(dataFile("chord_collection.json"),
        R"({"chordCollectionList":[)"
        R"({"id":1,"full":"C","frets":"-1,3,2,0,1,0","fingers":"0,3,2,0,1,0"},)"
        R"({"id":2,"full":"Bad","frets":"-2147483648,0,0,0,0,0","fingers":"0,0,0,0,0,0"},)"
        R"({"id":3,"full":"Bad","frets":"0,0,0,0,0,0","fingers":"0,0,9,0,0,0"},)"
        R"({"id":4,"full":"G","frets":"3,2,0,0,0,3","fingers":"2,1,0,0,0,3"}]})");
    std::vector<int> ids;
    for (const Chord& c : UserChordDao::GetChordsFromFile()) {
        ids.push_back(c.Id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "Chord 2 of"));
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "Chord 3 of"));
    // The next save writes the two left: the file as it was stays in a copy.
    EXPECT_EQ(damagedCopies("/chord_collection.json").size(), 1u);
}

TEST_F(UserDaoTest, EmptyOrDamagedFilesReadAsDefaultsUntouched) {
    struct Case {
        const char* file;
        // Valid JSON in which a field has the wrong type, so it parses but does not fit the
        // record.
        const char* wrongType;
        std::function<bool()> readsDefault;
    };
    const Case cases[] = {
        {"/chord_collection.json", R"({"chordCollectionList":[{"frets":0}]})",
         [] { return UserChordDao::GetChordsFromFile().empty(); }},
        {"/user_guitar.json", R"({"name":5})",
         [] {
             const Guitar g = UserGuitarDao::GetUserGuitar();
             return g.name == "Acoustic" && g.bgPath == "Images/SkinAcoustic";
         }},
        {"/UserPattern.json", R"({"PatIdx":"0,1"})",
         [] { return UserPatternDao::GetUserPatternFromFile().PatIdx.empty(); }},
        {"/user_song.json", R"({"userSongList":"x"})",
         [] { return UserSongDao::GetUserSongList().empty(); }},
        {"/userPortrait.json", R"({"isBeginner":"yes"})",
         [] {
             const auto p = UserPortraitDao::GetPortraitFromFile();
             return p && Util::ToJson(*p) == Util::ToJson(UserPortrait{});
         }},
    };
    for (const Case& c : cases) {
        // Four kinds of damage: no bytes, a cut object, a wrong type and a file one byte over the
        // size limit. The last is all spaces, which the JSON reader alone would pass over quietly
        // as empty text, so the warning and the copy expected below depend on the size check.
        for (const std::string& text :
             {std::string(), std::string("{\"cut"), std::string(c.wrongType),
              std::string(kMaxUserFileBytes + 1, ' ')}) {
            // Copies from the text before are removed, so the single copy expected below belongs
            // to this text.
            removeDamagedCopies(c.file);
            put(dataFile(c.file), text);
            engine::Log::clear();
            EXPECT_TRUE(c.readsDefault()) << c.file << " " << text.substr(0, 40);
            // Reading must not repair or replace the file; only a write may do that.
            EXPECT_EQ(slurp(dataFile(c.file)), text) << c.file;
            // An empty file is said like any other unreadable one.
            EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, c.file))
                << c.file << " " << text.substr(0, 40);
            // What could not be read is kept before any write can replace it; an empty file
            // holds nothing to keep.
            const std::vector<std::string> copies = damagedCopies(c.file);
            if (text.empty()) {
                EXPECT_TRUE(copies.empty()) << c.file;
            } else {
                ASSERT_EQ(copies.size(), 1u) << c.file << " " << text.substr(0, 40);
                EXPECT_EQ(slurp(copies[0]), text);
                EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, copies[0]));
                // Reading the same damage again keeps no second copy.
                c.readsDefault();
                EXPECT_EQ(damagedCopies(c.file).size(), 1u) << c.file;
            }
        }
    }
}

TEST_F(UserDaoTest, AddUserSongReplacesRank) {
    UserSongDao::AddUserSong({7, "Ode", 3});
    UserSongDao::AddUserSong({9, "Canon", 2});
    // The ID decides, not the name. The entry for 7 keeps its place and the name "Ode", and its
    // rank goes from 3 to 1, so a lower result replaces a higher one.
    UserSongDao::AddUserSong({7, "Renamed", 1});
    const std::vector<UserSong> list = UserSongDao::GetUserSongList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ID, 7);
    EXPECT_EQ(list[0].name, "Ode");
    EXPECT_EQ(list[0].rank, 1);
    EXPECT_EQ(list[1].ID, 9);
}

TEST_F(UserDaoTest, FilesAreReadAgainOnEveryCall) {
    EXPECT_EQ(UserGuitarDao::GetUserGuitar().name, "Acoustic");
    UserGuitarDao::SetUserGuitar({"Twelve", "Images/SkinTwelve"});
    EXPECT_EQ(UserGuitarDao::GetUserGuitar().name, "Twelve");
    // An instrument the catalogue does not know has no clips or skin: Acoustic plays instead.
    UserGuitarDao::SetUserGuitar({"Theremin", "Images/SkinTheremin"});
    // The fixture's catalogue knows only "Acoustic" and "Twelve". The setter writes unknown names
    // as given, as "Nylon" shows above, so the replacement happens on reading.
    EXPECT_EQ(UserGuitarDao::GetUserGuitar().name, "Acoustic");
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "Unknown instrument"));

    UserPatternDao::WritePortraitFile({3});
    EXPECT_EQ(UserPatternDao::GetUserPatternFromFile().PatIdx, std::vector<int>{3});
    // With the file gone the start values come back, which a list kept in memory would not give.
    std::filesystem::remove(dataFile("/UserPattern.json"));
    EXPECT_EQ(UserPatternDao::GetUserPatternFromFile().PatIdx, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(UserDaoTest, ChordBarStartsFromPackagedCopy) {
    const std::vector<Chord> chords = UserChordDao::GetChordsFromFile();
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].Id, 305);
    EXPECT_EQ(slurp(dataFile("chord_collection.json")), slurp(assetFile("chord_collection.json")));

    // Written chords come back as equal records, in order.
    std::vector<Chord> bar = ChordDao::GetHotChords();
    // Reversed, so that a reader that sorted the chords or fell back to the default bar would not
    // match.
    std::reverse(bar.begin(), bar.end());
    UserChordDao::WriteChordsFile(bar);
    const std::vector<Chord> back = UserChordDao::GetChordsFromFile();
    // Has to stop the test on a mismatch, since the loop indexes both lists up to the size of bar.
    ASSERT_EQ(back.size(), bar.size());
    for (size_t i = 0; i < bar.size(); ++i) {
        EXPECT_TRUE(back[i].Equals(bar[i])) << i;
    }
}

TEST_F(UserDaoTest, ChordBarWithoutAnyFileGetsDefaultChords) {
    // The data folder has no chord bar yet either, so with the packaged copy gone both sources are
    // missing.
    std::filesystem::remove(assetFile("chord_collection.json"));
    const std::vector<Chord> chords = UserChordDao::GetChordsFromFile();
    std::vector<int> ids;
    for (const Chord& c : chords) {
        ids.push_back(c.Id);
    }
    // The packaged bar holds only 305, so six chords can come only from the fallback.
    EXPECT_EQ(ids, (std::vector<int>{1, 305, 605, 751, 1051, 1355}));
    // The fallback is also saved, so the next read finds an ordinary file.
    EXPECT_EQ(slurp(dataFile("chord_collection.json")), Util::ToJson(ChordCollection(chords)));
    // A missing packaged file is logged as an error, whereas damage to a user's file is a warning.
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "chord_collection.json"));
}

}  // namespace
