#pragma once
// The persistent data folder of a run: checked before use, and held by one run at a time.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace app {

/// Why `dir` cannot be the data folder, or "" when it can: it must be (or be creatable as) a
/// folder in which a file can be created, written and removed. Leaves nothing behind.
std::string dataFolderProblem(const std::filesystem::path& dir);

/// An advisory lock on "sixstrings.lock" in a data folder, held for the lifetime of the object
/// (and released by the system if the process dies), so two instances never write one folder.
class DataFolderLock {
  public:
    /// Name of the lock file inside the data folder.
    static constexpr const char* kFileName = "sixstrings.lock";

    /// Takes the lock of `dir`, trying again until `wait` has passed (zero: one try). Null when
    /// the folder is in use or the lock file cannot be made; `why` then says so for the user.
    static std::unique_ptr<DataFolderLock> acquire(const std::filesystem::path& dir,
                                                   std::chrono::milliseconds wait,
                                                   std::string& why);
    /// Releases the lock.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

/// Checks `dir`, takes its lock and removes temporary files that interrupted writes left
/// there. Null with the message for the user in `why` when the folder cannot be used.
std::unique_ptr<DataFolderLock> openDataFolder(const std::filesystem::path& dir,
                                               std::chrono::milliseconds wait, std::string& why);

}  // namespace app
