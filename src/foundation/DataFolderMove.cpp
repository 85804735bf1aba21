#include "foundation/DataFolderMove.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace Util {

namespace fs = std::filesystem;

namespace {

// Holds the old folder's lock while its entries move, so no instance of an older build starts
// on it meanwhile; false when a running instance has it.
class OldLock {
  public:
    explicit OldLock(const fs::path& dir) {
        fd_ = ::open((dir / "sixstrings.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~OldLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OldLock(const OldLock&) = delete;
    OldLock& operator=(const OldLock&) = delete;
    bool held() const { return held_; }

  private:
    int fd_ = -1;
    bool held_ = false;
};

// A name in `dir` that is free: NAME.previous, NAME.previous-2, ...
fs::path freeName(const fs::path& dir, const std::string& name) {
    fs::path p = dir / (name + ".previous");
    for (int n = 2; fs::exists(fs::symlink_status(p)); ++n)
        p = dir / (name + ".previous-" + std::to_string(n));
    return p;
}

}  // namespace

DataFolderMoveResult moveDataFolder(const fs::path& oldDir, const fs::path& newDir) {
    DataFolderMoveResult r;
    std::error_code ec;
    // The old folder may sit inside the new one under a name it also holds: move it aside
    // first, so every entry comes out of a folder no entry can collide with. A move that was
    // interrupted is finished from there.
    const fs::path staging = newDir / ".SixStrings-moving";
    const bool resume = fs::is_directory(fs::symlink_status(staging, ec));
    if (!resume && !fs::is_directory(fs::symlink_status(oldDir, ec)))
        return r;
    if (!resume) {
        OldLock lock(oldDir);
        if (!lock.held()) {
            r.busy = true;
            return r;
        }
        fs::create_directories(newDir, ec);
        fs::rename(oldDir, staging, ec);
        if (ec) {
            r.error = "cannot move " + oldDir.string() + ": " + ec.message();
            return r;
        }
    }
    std::vector<fs::path> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(staging, ec))
        entries.push_back(e.path());
    for (const fs::path& from : entries) {
        const std::string name = from.filename().string();
        if (name == "sixstrings.lock") {
            fs::remove(from, ec);
            continue;
        }
        fs::path to = newDir / name;
        const bool taken = fs::exists(fs::symlink_status(to, ec));
        if (taken)
            to = freeName(newDir, name);
        fs::rename(from, to, ec);
        if (ec) {
            r.error = "cannot move " + from.string() + ": " + ec.message();
            continue;
        }
        ++(taken ? r.renamed : r.moved);
    }
    if (r.error.empty())
        fs::remove(staging, ec);
    engine::Log::info(
        "data folder moved from " + engine::Log::escaped(oldDir.string()) + " to " +
        engine::Log::escaped(newDir.string()) + ": " + std::to_string(r.moved) + " entries" +
        (r.renamed > 0 ? ", " + std::to_string(r.renamed) + " kept as .previous" : std::string()));
    return r;
}

}  // namespace Util
