/*
 * Guards the imported songs with a file lock, clears the remains of interrupted imports, and puts
 * a finished folder of tracks in place. A writer holds a SongStoreLock throughout, fills a staging
 * folder, calls syncFolderTree() on it and then replaceFolder(). The last two neither take the
 * lock nor check for it, and replaceFolder() does not sync the staged files, so that order is up
 * to the caller.
 */
#include "songgame/SongStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace Logic {

namespace fs = std::filesystem;

namespace {

// Syncing a file secures its contents; syncing a folder secures the names in it, which is why both
// kinds are needed.
bool syncPath(const fs::path& p, bool folder) {
    const int fd = ::open(p.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// rfind with position 0 matches only at the start: ".work_7" is a leftover, "my.work_7" is not.
bool isLeftover(const std::string& name) {
    return name.rfind(".import_", 0) == 0 || name.rfind(".work_", 0) == 0 ||
           name.rfind(".old_", 0) == 0;
}

}  // namespace

std::unique_ptr<SongStoreLock> SongStoreLock::acquire(const fs::path& dataDir,
                                                      std::chrono::milliseconds wait,
                                                      std::string& why) {
    std::error_code ec;
    // The error is not checked here, because without the folder the open below fails and reports
    // the reason.
    fs::create_directories(dataDir, ec);
    const fs::path file = dataDir / kFileName;
    // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would
    // hold the lock after the owner had closed its own.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create the lock file " + file.string() + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // Polled, so a waiting import still gives up in the end.
    constexpr std::chrono::milliseconds kPoll(20);
    // Counts the retries after the first try: a wait of 1000 ms gives 50, so 51 tries in all,
    // while anything under 20 ms gives a single try.
    long triesLeft = long(wait / kPoll);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || triesLeft-- <= 0) {
            why = errno == EWOULDBLOCK || errno == EINTR
                      ? "another import into " + dataDir.string() + " is still running"
                      : "cannot lock " + file.string() + " (" + std::strerror(errno) + ")";
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return std::unique_ptr<SongStoreLock>(new SongStoreLock(fd));
}

// Closing the descriptor drops the lock. The file itself stays, so that later processes lock the
// same file and not a new one beside it.
SongStoreLock::~SongStoreLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

int sweepSongStore(const fs::path& dataDir) {
    const fs::path folder = dataDir / kUserSongsFolder;
    std::error_code ec;
    // Names are gathered first and removed afterwards, so the folder does not change under the
    // iterator. If the folder is missing, ec ends the loop at once and the result is 0.
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isLeftover(it->path().filename().string()))
            found.push_back(it->path());
    int removed = 0;
    for (const fs::path& p : found) {
        // Each removal has its own error code, so one stubborn folder is left uncounted and the
        // rest are still tried.
        std::error_code rmEc;
        fs::remove_all(p, rmEc);
        if (!rmEc) {
            ++removed;
            engine::Log::info("Removed what an interrupted import left: " +
                              engine::Log::escaped(p.string()));
        }
    }
    return removed;
}

void sweepSongStoreIfIdle(const fs::path& dataDir) {
    std::string why;
    // The staging folder of a running import looks just like a leftover, so the sweep runs only
    // with the lock, which is held until the if statement ends.
    if (auto lock = SongStoreLock::acquire(dataDir, std::chrono::milliseconds(0), why))
        sweepSongStore(dataDir);
}

bool syncFolderTree(const fs::path& folder) {
    std::error_code ec;
    bool ok = true;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // syncPath() stands before ok so that it still runs for the remaining entries after one
        // has failed.
        ok = syncPath(it->path(), it->is_directory(typeEc)) && ok;
    }
    return !ec && syncPath(folder, true) && ok;
}

bool replaceFolder(const fs::path& staged, const fs::path& target, std::string& why) {
    std::error_code ec;
    const bool exists = fs::exists(target, ec);
    int rc = 0;
    if (exists) {
        // A plain rename cannot replace a folder that has files in it, hence the exchange. Where
        // the file system lacks it, the call fails rather than fall back on two renames, between
        // which the target would be missing.
        rc = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            why = "the file system cannot exchange folders in one step";
            return false;
        }
    } else {
        rc = ::rename(staged.c_str(), target.c_str());
    }
    if (rc != 0) {
        why = "cannot move the tracks to " + target.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    // Secures the new name on the disk. The result is ignored because the move has already
    // happened, and false would tell the caller that the target is unchanged.
    syncPath(target.parent_path(), true);
    return true;
}

}  // namespace Logic
