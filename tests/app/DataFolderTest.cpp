// The data folder of a run: checked before use, held by one instance, cleaned at start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DataFolder.h"
#include "app/HeadlessSession.h"
#include "app/WindowState.h"
#include "foundation/DataFolderMove.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int code = -1;
    std::string output;
};

// Runs the program with `env` before it and `args` after it (quoted), capturing both streams.
ProgramRun runApp(const std::string& env, const std::vector<std::string>& args) {
    std::string cmd = env + " timeout 60 '" + SIX_APP_EXE + "'";
    for (const std::string& a : args) {
        cmd += " '" + a + "'";
    }
    cmd += " 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) {
        r.output.append(buf, n);
    }
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(dir.path() / "s.txt") << "wait 0.5\ntap @acceptBtn\nwait 1\n";
        script = (dir.path() / "s.txt").string();
    }
    app::TempFolder dir;
    std::string script;
};

// A data folder that cannot be written is said once, clearly, with exit code 2, in every mode.
TEST_F(DataFolder, UnusableFolderIsRefusedWithExitCode2) {
    const fs::path file = dir.path() / "a-file";
    std::ofstream(file) << "x";
    std::vector<std::string> folders = {file.string(), (file / "sub").string(), "/proc",
                                        "/proc/self"};
    // Permissions stop everyone but root.
    if (geteuid() != 0) {
        const fs::path ro = dir.path() / "read-only";
        fs::create_directories(ro);
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(ro.string());
    }
    for (const std::string& folder : folders) {
        for (const std::vector<std::string>& mode :
             {std::vector<std::string>{"--script", script},
              std::vector<std::string>{"--screenshot", (dir.path() / "shots").string()}}) {
            std::vector<std::string> args = mode;
            args.insert(args.end(), {"--data-dir", folder});
            const ProgramRun r = runApp("", args);
            EXPECT_EQ(r.code, 2) << folder << " " << mode[0] << "\n" << r.output;
            EXPECT_EQ(count(r.output, "cannot use " + folder + " as the data folder"), 1)
                << r.output;
            EXPECT_EQ(count(r.output, "Cannot write"), 0) << r.output;
        }
    }
    EXPECT_EQ(app::dataFolderProblem(dir.path() / "new" / "folder"), "");
    EXPECT_TRUE(fs::is_directory(dir.path() / "new" / "folder"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "new" / "folder"));
}

// One instance per data folder: the lock is refused while held, named by the holder's process,
// and free again once the holder lets go (or dies).
TEST_F(DataFolder, SecondInstanceIsRefusedWhileTheFirstHoldsTheFolder) {
    const fs::path data = dir.path() / "data";
    std::string why;
    std::unique_ptr<app::DataFolderLock> first =
        app::openDataFolder(data, std::chrono::milliseconds(0), why);
    ASSERT_TRUE(first) << why;
    EXPECT_FALSE(app::DataFolderLock::acquire(data, std::chrono::milliseconds(100), why));
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    EXPECT_NE(why.find(std::to_string(getpid())), std::string::npos) << why;

    // A window on the same folder is refused at once; it opens no second writer.
    const ProgramRun r =
        runApp("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", {"--data-dir", data.string()});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("in use by another Six Strings"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(data / "userPortrait.json"));

    first.reset();
    EXPECT_TRUE(app::DataFolderLock::acquire(data, std::chrono::milliseconds(0), why)) << why;

    // A holder killed with -9 leaves no lock behind.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string w;
        // The parent probes the lock until this child holds it, so this child may have to wait.
        auto held = app::DataFolderLock::acquire(data, std::chrono::seconds(30), w);
        if (held) {
            pause();
        }
        _exit(0);
    }
    // Wait (on the lock itself, not on time) until the child holds it.
    std::unique_ptr<app::DataFolderLock> probe;
    while ((probe = app::DataFolderLock::acquire(data, std::chrono::milliseconds(0), why))) {
        probe.reset();
        sched_yield();
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(app::DataFolderLock::acquire(data, std::chrono::milliseconds(0), why)) << why;
}

// Two scripted runs on one folder take turns: both pass and the profile is whole.
TEST_F(DataFolder, ScriptRunsOnOneFolderTakeTurns) {
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // Temporary files of a write killed earlier are gone after the next start.
    std::ofstream(data / "userPortrait.json.tmp-Ab12Cd") << "{\"first_Op";
    std::ofstream(data / "user_song.json.tmp") << "{";
    // So is the staging folder of an import killed earlier; a song's own folder stays.
    fs::create_directories(data / "UserSongs" / ".import_tune");
    fs::create_directories(data / "UserSongs" / "tune");
    // One run accepts the terms, the other only looks; either may go first.
    const fs::path look = dir.path() / "look.txt";
    std::ofstream(look) << "wait 1\n";
    auto cmd = [&](const std::string& file) {
        return "'" + std::string(SIX_APP_EXE) + "' --script '" + file + "' --data-dir '" +
               data.string() + "' >/dev/null 2>&1";
    };
    const fs::path both = dir.path() / "both.sh";
    std::ofstream(both) << cmd(script) << " & a=$!\n"
                        << cmd(look.string()) << " & b=$!\nwait $a && wait $b\n";
    ASSERT_EQ(std::system(("sh '" + both.string() + "'").c_str()), 0);
    for (const auto& e : fs::directory_iterator(data)) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    EXPECT_FALSE(fs::exists(data / "UserSongs" / ".import_tune"));
    EXPECT_TRUE(fs::exists(data / "UserSongs" / "tune"));
    std::ifstream in(data / "userPortrait.json");
    const std::string profile((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(profile.find("\"isTermAccept\":true"), std::string::npos) << profile;
}

}  // namespace

namespace {

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Earlier builds kept their data in .../SixStrings/SixStrings: it moves up a folder, entry by
// entry, every file and folder kept, a name both have kept twice; a folder in use is not moved.
TEST_F(DataFolder, OldNestedFolderMovesUpWithNothingLost) {
    const fs::path top = dir.path() / "SixStrings";
    const fs::path old = top / "SixStrings";
    write(old / "userPortrait.json", "old profile");
    write(old / "UserSongs" / "Tune" / "strings.mid", "track");
    write(old / "SixStrings", "a file named like its folder");
    write(top / "window.json", "new window");
    write(old / "window.json", "old window");
    {
        // A running older instance holds its folder: nothing moves.
        const int fd = ::open((old / "sixstrings.lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            _exit(Util::moveDataFolder(old, top).busy ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(fd);
        EXPECT_TRUE(fs::exists(old / "userPortrait.json"));
    }
    const Util::DataFolderMoveResult r = Util::moveDataFolder(old, top);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.moved, 3);
    EXPECT_EQ(r.renamed, 1);
    EXPECT_EQ(read(top / "userPortrait.json"), "old profile");
    EXPECT_EQ(read(top / "UserSongs" / "Tune" / "strings.mid"), "track");
    EXPECT_EQ(read(top / "SixStrings"), "a file named like its folder");
    EXPECT_EQ(read(top / "window.json"), "new window");
    EXPECT_EQ(read(top / "window.json.previous"), "old window");
    EXPECT_FALSE(fs::exists(top / ".SixStrings-moving"));
    // Done once: a second start finds nothing to move.
    EXPECT_EQ(Util::moveDataFolder(old, top).moved, 0);
}

// The window's place survives a run; a damaged file costs only the place.
TEST_F(DataFolder, WindowPlaceIsKeptBetweenRuns) {
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    EXPECT_FALSE(app::loadWindowState(data));
    ASSERT_TRUE(app::saveWindowState(data, {40, 60, 1500, 900, true, false}));
    const std::optional<app::WindowState> s = app::loadWindowState(data);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 40);
    EXPECT_EQ(s->y, 60);
    EXPECT_EQ(s->width, 1500);
    EXPECT_EQ(s->height, 900);
    EXPECT_TRUE(s->maximized);
    EXPECT_FALSE(s->fullscreen);
    write(data / app::kWindowStateFile, R"({"x": "left", "y": 0, "width": 99999999, "height": 1})");
    EXPECT_FALSE(app::loadWindowState(data));
    bool kept = false;
    for (const auto& e : fs::directory_iterator(data))
        kept = kept || e.path().filename().string().starts_with("window.json.damaged-");
    EXPECT_TRUE(kept);
}

// Without a display the window run says so and ends with exit code 2 instead of running on a
// driver that shows nothing.
TEST_F(DataFolder, NoDisplayIsSaidWithExitCode2) {
    const ProgramRun r =
        runApp("env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy",
               {"--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("no display to open a window on"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "userPortrait.json"));
}
