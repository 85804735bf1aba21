#include "app/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/FileIo.h"
#include "songgame/SongStore.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

// The pid the holder wrote into the lock file, for the message; "" when unknown.
std::string holderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
        pid.pop_back();
    }
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

std::string dataFolderProblem(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        return "it is not a folder";
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return "it cannot be created (" + (ec ? ec.message() : std::string("not a folder")) + ")";
    }
    // A real write, as the user files will be written: permissions alone do not tell
    // (read-only mounts, /proc, a folder owned by someone else).
    std::string probe = (dir / ".sixstrings-probe-XXXXXX").string();
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return "no file can be written in it (" + errnoText(errno) + ")";
    }
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int err = errno;
    ::close(fd);
    ::unlink(name.data());
    if (!wrote) {
        return "no file can be written in it (" + errnoText(err) + ")";
    }
    return {};
}

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const fs::path& dir,
                                                        std::chrono::milliseconds wait,
                                                        std::string& why) {
    const fs::path file = dir / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create the lock file " + file.string() + " (" + errnoText(errno) + ")";
        return nullptr;
    }
    // Polled rather than blocking, so a run that waits still gives up in the end.
    constexpr std::chrono::milliseconds kPoll(50);
    long triesLeft = static_cast<long>(wait / kPoll);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = "cannot lock " + file.string() + " (" + errnoText(errno) + ")";
            ::close(fd);
            return nullptr;
        }
        if (triesLeft-- <= 0) {
            const std::string pid = holderOf(fd);
            why = "the data folder " + dir.string() + " is in use by another Six Strings" +
                  (pid.empty() ? std::string() : " (process " + pid + ")") +
                  "; close it first, or pass another --data-dir";
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(kPoll);
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::unique_ptr<DataFolderLock> openDataFolder(const fs::path& dir, std::chrono::milliseconds wait,
                                               std::string& why) {
    if (std::string problem = dataFolderProblem(dir); !problem.empty()) {
        why = "cannot use " + dir.string() + " as the data folder: " + problem;
        return nullptr;
    }
    std::unique_ptr<DataFolderLock> lock = DataFolderLock::acquire(dir, wait, why);
    if (lock) {
        // Only the lock holder writes here, so every temporary file found is a dead one.
        Util::RemoveStaleTemporaryFiles(dir.string());
        // An import killed part-way left its staging folder; one running now keeps its own.
        Logic::sweepSongStoreIfIdle(dir);
    }
    return lock;
}

}  // namespace app
