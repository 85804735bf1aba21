#include "FoundationFixture.h"
#include "foundation/FileIo.h"
#include "foundation/UserDao.h"
#include "platform/Log.h"

namespace {

using FileIoTest = FoundationTest;

TEST_F(FileIoTest, ReplacesWholeFile) {
    const std::string path = dataFile("a.json");
    ASSERT_TRUE(Util::WriteFileAtomic(path, "{\"long\":\"content\"}"));
    ASSERT_TRUE(Util::WriteFileAtomic(path, "{}"));
    EXPECT_EQ(slurp(path), "{}");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A crash after writing the temporary file but before the rename leaves it behind: the real
// file is still the old one, and the next write cleans up.
TEST_F(FileIoTest, StaleTemporaryFileLeavesOldFileWhole) {
    Dao::UserSongDao::AddUserSong({7, "Ode", 3});
    const std::string path = dataFile("/user_song.json");
    const std::string old = slurp(path);
    put(path + ".tmp", R"({"userSongList":[{"ID":7,"na)");
    EXPECT_EQ(Dao::UserSongDao::GetUserSongList().at(0).rank, 3);
    EXPECT_EQ(slurp(path), old);

    Dao::UserSongDao::AddUserSong({7, "Ode", 2});
    EXPECT_EQ(slurp(path), R"({"userSongList":[{"ID":7,"name":"Ode","rank":2}]})");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(FileIoTest, FailedWriteLeavesOldFileWhole) {
    Dao::UserPortraitDao::GetPortraitFromFile();
    const std::string path = dataFile("/userPortrait.json");
    const std::string old = slurp(path);
    // Something in the way of the temporary file makes the write fail before any rename.
    std::filesystem::create_directories(path + ".tmp/blocker");
    engine::Log::clear();
    Dao::UserPortraitDao::portrait->isTermAccept = true;
    Dao::UserPortraitDao::WritePortraitFile(*Dao::UserPortraitDao::portrait);
    EXPECT_EQ(slurp(path), old);
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "userPortrait.json"));

    // A rename onto something that is not a file fails too, and nothing is lost.
    const std::string dir = dataFile("folder.json");
    std::filesystem::create_directories(dir + "/inner");
    EXPECT_FALSE(Util::WriteFileAtomic(dir, "{}"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/inner"));
    EXPECT_FALSE(std::filesystem::exists(dir + ".tmp"));
}

TEST(FileIo, SafeRelativeNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"Songs.json", true}, {"sub/a.json", true}, {"a..b.json", true},
        {"", false},          {"/abs.json", false}, {"../x", false},
        {"a/../../x", false}, {"a/..", false},      {"a\\b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::IsSafeRelativeName(c.name), c.safe) << c.name;
    }
}

}  // namespace
