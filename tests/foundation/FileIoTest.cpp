#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FoundationFixture.h"
#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "foundation/UserDao.h"
#include "platform/Log.h"

namespace {

using FileIoTest = FoundationTest;

// Temporary files of interrupted or running writes in the data folder.
std::vector<std::string> temporaries(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) {
        if (n.find(".tmp") != std::string::npos) {
            out.push_back(n);
        }
    }
    return out;
}

std::string profileWith(int who, int i) {
    UserPortrait p;
    p.SongPlayTimes = who;
    p.playChordsCount = i;
    return Util::ToJson(p);
}

TEST_F(FileIoTest, ReplacesWholeFile) {
    const std::string path = dataFile("a.json");
    ASSERT_TRUE(Util::WriteFileAtomic(path, "{\"long\":\"content\"}"));
    ASSERT_TRUE(Util::WriteFileAtomic(path, "{}"));
    EXPECT_EQ(slurp(path), "{}");
    EXPECT_TRUE(temporaries(dataFolderNames()).empty());
}

// Two processes writing one folder: every write gets a temporary file of its own, so a reader
// only ever sees one writer's whole file, and no write is lost or left behind.
TEST_F(FileIoTest, TwoProcessesWritingOneFolderLoseNothing) {
    const std::string path = dataFile("/userPortrait.json");
    ASSERT_TRUE(Util::WriteFileAtomic(path, profileWith(0, 0)));
    constexpr int kWrites = 200;
    pid_t children[2];
    for (int who = 1; who <= 2; ++who) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 1; i <= kWrites; ++i) {
                ok = Util::WriteFileAtomic(path, profileWith(who, i)) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        children[who - 1] = pid;
    }
    int garbled = 0, reads = 0, running = 2;
    while (running > 0) {
        const std::string text = slurp(path);
        Util::JsonReadReport report;
        const auto p = Util::FromJson<UserPortrait>(text, "p", &report);
        ++reads;
        if (!p || report.badValues > 0 || Util::ToJson(*p) != text) {
            ++garbled;
        }
        running = 0;
        for (pid_t c : children) {
            running += waitpid(c, nullptr, WNOHANG) == 0 ? 1 : 0;
        }
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
    }
    EXPECT_EQ(garbled, 0) << "of " << reads << " reads";
    const std::string last = slurp(path);
    EXPECT_TRUE(last == profileWith(1, kWrites) || last == profileWith(2, kWrites)) << last;
    EXPECT_TRUE(temporaries(dataFolderNames()).empty());
}

// kill -9 in the middle of writes: the file is the old or the new content, never a mix, and
// the next start removes the dead write's temporary file.
TEST_F(FileIoTest, KillDuringWriteLeavesOldOrNewAndNoStrayFileAfterStart) {
    const std::string path = dataFile("/user_song.json");
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    ASSERT_TRUE(Util::WriteFileAtomic(path, a));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        for (int i = 0;; ++i) {
            Util::WriteFileAtomic(path, i % 2 == 0 ? b : a);
            [[maybe_unused]] const ssize_t n = write(ready[1], "w", 1);
        }
    }
    close(ready[1]);
    // Killed right after a few whole writes, most likely in the middle of the next one.
    char c = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(read(ready[0], &c, 1), 1);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    const std::string after = slurp(path);
    EXPECT_TRUE(after == a || after == b) << after.size() << " bytes";

    // As at start: the leftovers of this and of older builds go, everything else stays.
    put(path + ".tmp", "{\"cut");
    put(dataFile("notes.tmp-abc"), "not ours");
    EXPECT_GE(Util::RemoveStaleTemporaryFiles(h->dataDir().string()), 1);
    EXPECT_EQ(temporaries(dataFolderNames()), (std::vector<std::string>{"notes.tmp-abc"}));
    EXPECT_EQ(slurp(path), after);
}

TEST_F(FileIoTest, FailedWriteLeavesOldFileWholeAndIsSaidOnce) {
    Dao::UserPortraitDao::GetPortraitFromFile();
    const std::string path = dataFile("/userPortrait.json");
    const std::string old = slurp(path);
    // A full disk, as far as this process can tell: writes past 16 bytes fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::Log::clear();
    Dao::UserPortraitDao::portrait->isTermAccept = true;
    for (int i = 0; i < 20; ++i) {
        Dao::UserPortraitDao::WritePortraitFile(*Dao::UserPortraitDao::portrait);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(slurp(path), old);
    EXPECT_TRUE(temporaries(dataFolderNames()).empty());
    int errors = 0;
    for (const engine::LogLine& l : engine::Log::lines()) {
        errors += l.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "userPortrait.json"));
    // Once writing works again it is said, and the next failure is said anew.
    Dao::UserPortraitDao::WritePortraitFile(*Dao::UserPortraitDao::portrait);
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Info, "works again"));
    EXPECT_NE(slurp(path), old);

    // A rename onto something that is not a file fails too, and nothing is lost.
    const std::string dir = dataFile("folder.json");
    std::filesystem::create_directories(dir + "/inner");
    EXPECT_FALSE(Util::WriteFileAtomic(dir, "{}"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/inner"));
    EXPECT_TRUE(temporaries(dataFolderNames()).empty());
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
