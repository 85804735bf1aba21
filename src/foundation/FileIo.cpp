#include "foundation/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace Util {
namespace {

std::string errnoText() {
    return std::strerror(errno);
}

// Retries short writes and interrupted calls.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; failure here does not undo the write.
void syncFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return engine::readFile(path);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        engine::Log::error("Cannot write a file without a path");
        return false;
    }
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Log::error("Cannot write " + path + ": " + errnoText());
        return false;
    }
    bool ok = writeAll(fd, bytes);
    std::string why = ok ? "" : errnoText();
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = errnoText();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText();
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = errnoText();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        engine::Log::error("Cannot write " + path + ": " + why);
        return false;
    }
    syncFolder(path);
    return true;
}

bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    // Any ".." segment could climb out of the folder.
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string_view seg =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (seg == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace Util
