#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Util {

/// True when something exists at `path`.
bool FileExists(const std::string& path);

/// The whole content of the file at `path`, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Replaces the file at `path` with `bytes` atomically: the bytes go to a temporary file of a
/// name no other writer uses (`path` + ".tmp-" + six random characters, created exclusively in
/// the same folder), are flushed to disk, the temporary file is renamed over `path` and the
/// folder is synced. On any failure the old file stays whole and the temporary file is removed;
/// the error is logged once per folder until a write there succeeds again.
/// Returns true when the new content is in place.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

/// Like WriteFileAtomic, but puts the file in place only where none exists (a hard link of the
/// flushed temporary file): a file another process wrote meanwhile is never replaced. True when
/// `path` then exists whole; *written (if given) says whether these bytes were put there.
bool WriteFileIfAbsent(const std::string& path, std::string_view bytes, bool* written = nullptr);

/// Removes the temporary files that interrupted writes of `WriteFileAtomic` (and of older
/// builds, `name.tmp`) left in `folder`; call at start while holding the folder's lock.
/// Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

/// Copies the unreadable file at `path` to `path` + ".damaged-" + UTC date and time beside it
/// (a new name if that exists), logging where; the original is left as it is.
/// Returns the copy's path, or nothing when no copy could be made (logged).
std::optional<std::string> KeepDamagedCopy(const std::string& path);

/// `text` made safe for one log line: printable ASCII and valid UTF-8 kept, quotes, backslashes
/// and every other byte escaped (\n, \t, \xHH), cut after `maxBytes` input bytes with a note.
std::string Escaped(std::string_view text, std::size_t maxBytes = 160);

/// True when `name` is a plain relative file name that stays inside its folder
/// (not empty, not absolute, no "..", no backslash).
bool IsSafeRelativeName(std::string_view name);

}  // namespace Util
