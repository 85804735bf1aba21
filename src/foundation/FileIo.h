#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Util {

/// True when something exists at `path`.
bool FileExists(const std::string& path);

/// The whole content of the file at `path`, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Replaces the file at `path` with `bytes` atomically: the bytes go to `path` + ".tmp" in the
/// same folder, are flushed to disk, and the temporary file is renamed over `path`. On any
/// failure the old file stays whole, the temporary file is removed and an error is logged.
/// Returns true when the new content is in place.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

/// True when `name` is a plain relative file name that stays inside its folder
/// (not empty, not absolute, no "..", no backslash).
bool IsSafeRelativeName(std::string_view name);

}  // namespace Util
