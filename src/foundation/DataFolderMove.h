#pragma once
// The data folder's one move: from ".../SixStrings/SixStrings" up to ".../SixStrings".

#include <filesystem>
#include <string>

namespace Util {

/// What moveDataFolder() did.
struct DataFolderMoveResult {
    int moved = 0;      ///< Entries moved into the new folder.
    int renamed = 0;    ///< Entries the new folder had already: moved beside them as NAME.previous.
    bool busy = false;  ///< The old folder is in use by a running instance: nothing moved.
    std::string error;  ///< Why an entry could not move ("" if all did); it stays where it was.
};

/// Moves every entry of `oldDir` into `newDir` (which may be oldDir's parent), keeping both of
/// any name that exists in both (the old one as NAME.previous, NAME.previous-2, ...), then
/// removes `oldDir` once it is empty. Nothing happens when `oldDir` does not exist, or while
/// another process holds its "sixstrings.lock". Renames only: nothing is copied or deleted.
DataFolderMoveResult moveDataFolder(const std::filesystem::path& oldDir,
                                    const std::filesystem::path& newDir);

}  // namespace Util
