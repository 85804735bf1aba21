#pragma once
// The user's imported songs in the data folder: one writer at a time, folders of tracks
// replaced so that a crash at any instant leaves every song playable, leftovers swept.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace Logic {

/// Folder of the data folder that holds one folder of tracks per imported song.
inline constexpr const char* kUserSongsFolder = "UserSongs";

/// An advisory lock (flock) on "songs.lock" in the data folder, held by whoever changes the
/// imported songs or Songs.json (the song tool) or sweeps them (the app at start). It is not
/// the app's own lock, so a song can be imported while the app runs. The system drops it when
/// its process dies.
class SongStoreLock {
  public:
    /// Name of the lock file inside the data folder.
    static constexpr const char* kFileName = "songs.lock";
    /// Takes the lock of `dataDir`, trying until `wait` has passed (zero: one try); null and
    /// `why` when another process holds it or the file cannot be made.
    static std::unique_ptr<SongStoreLock> acquire(const std::filesystem::path& dataDir,
                                                  std::chrono::milliseconds wait, std::string& why);
    /// Releases the lock.
    ~SongStoreLock();
    SongStoreLock(const SongStoreLock&) = delete;
    SongStoreLock& operator=(const SongStoreLock&) = delete;

  private:
    explicit SongStoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

/// Removes what interrupted imports left in dataDir/UserSongs (".import_*" staging folders,
/// ".work_*" scratch folders, ".old_*" replaced tracks); call while holding SongStoreLock.
/// Returns how many were removed.
int sweepSongStore(const std::filesystem::path& dataDir);

/// Takes the lock without waiting and sweeps; does nothing when an import holds it.
void sweepSongStoreIfIdle(const std::filesystem::path& dataDir);

/// Writes every file and the folder itself to the disk (fsync), so a rename that follows
/// publishes whole files; false if any cannot be synced.
bool syncFolderTree(const std::filesystem::path& folder);

/// Puts the complete folder `staged` in the place of `target` in one step: where `target`
/// exists the two are exchanged atomically (renameat2 RENAME_EXCHANGE), so the old tracks now
/// lie at `staged` until the caller removes them; else `staged` is renamed to `target`.
/// At no instant does `target` name a missing or partial folder. False and `why` on failure,
/// with `target` as it was.
bool replaceFolder(const std::filesystem::path& staged, const std::filesystem::path& target,
                   std::string& why);

}  // namespace Logic
