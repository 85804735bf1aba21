#include "foundation/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace Util {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX

std::string errnoText(int err) {
    return std::strerror(err);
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

std::string folderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Makes the rename itself durable; failure here does not undo the write.
void syncFolder(const std::string& path) {
    const int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Folders whose last write failed: a folder that became unwritable is said once, not once per
// write, and said again only after it has worked in between.
std::mutex& failedMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& failedFolders() {
    static std::set<std::string> s;
    return s;
}

void reportFailure(const std::string& path, const std::string& why) {
    const std::string folder = folderOf(path);
    {
        std::lock_guard lock(failedMutex());
        if (!failedFolders().insert(folder).second) {
            return;
        }
    }
    engine::Log::error("Cannot write " + Escaped(path) + ": " + why +
                       " (further failed writes in this folder are not logged)");
}

void reportSuccess(const std::string& path) {
    const std::string folder = folderOf(path);
    bool wasFailing = false;
    {
        std::lock_guard lock(failedMutex());
        wasFailing = failedFolders().erase(folder) > 0;
    }
    if (wasFailing) {
        engine::Log::info("Writing in " + folder + " works again");
    }
}

bool isOurTemporaryName(const std::string& name) {
    // name.json.tmp-Ab12Cd from WriteFileAtomic; name.json.tmp from builds before it.
    const size_t mark = name.rfind(kTempMark);
    if (mark != std::string::npos && mark > 0 &&
        name.size() == mark + kTempMark.size() + kTempRandom) {
        for (size_t i = mark + kTempMark.size(); i < name.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (!std::isalnum(c)) {
                return false;
            }
        }
        return true;
    }
    return name.ends_with(".json.tmp") || name.ends_with(".db.tmp");
}

std::string utcStamp() {
    // A backup's name only; nothing is timed by it.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return engine::readFile(path);
}

namespace {

// The bytes in a flushed temporary file beside `path`, then put in place: renamed over it, or
// (keepExisting) linked to its name only if nothing is there yet, which another writer's file
// then wins. True when `path` holds whole content afterwards; *written says if it was ours.
bool writeThenPlace(const std::string& path, std::string_view bytes, bool keepExisting,
                    bool* written) {
    if (path.empty()) {
        engine::Log::error("Cannot write a file without a path");
        return false;
    }
    // A name of our own, created exclusively: two writers of one folder never share it.
    std::string tmp = path + std::string(kTempMark) + std::string(kTempRandom, 'X');
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reportFailure(path, errnoText(errno));
        return false;
    }
    tmp.assign(name.data());
    // mkostemp makes the file private; a user file is readable like any other.
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, bytes);
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    bool existed = false;
    if (ok && keepExisting) {
        if (::link(tmp.c_str(), path.c_str()) != 0) {
            existed = errno == EEXIST;
            ok = existed;
            err = errno;
        }
        ::unlink(tmp.c_str());
    } else if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        reportFailure(path, errnoText(err));
        return false;
    }
    syncFolder(path);
    reportSuccess(path);
    if (written != nullptr) {
        *written = !existed;
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    return writeThenPlace(path, bytes, false, nullptr);
}

bool WriteFileIfAbsent(const std::string& path, std::string_view bytes, bool* written) {
    return writeThenPlace(path, bytes, true, written);
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (!isOurTemporaryName(name) || !it->is_regular_file(fileEc)) {
            continue;
        }
        if (fs::remove(it->path(), fileEc)) {
            ++removed;
            engine::Log::info("Removed a temporary file left by an interrupted write: " +
                              Escaped(it->path().string()));
        }
    }
    return removed;
}

std::optional<std::string> KeepDamagedCopy(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        engine::Log::error("Cannot keep a copy of the unreadable " + path);
        return std::nullopt;
    }
    // Files read on every use would otherwise leave a new copy each time.
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".damaged-";
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code sizeEc;
        if (name.starts_with(prefix) && !isOurTemporaryName(name) &&
            it->file_size(sizeEc) == bytes->size() && !sizeEc &&
            ReadWholeFile(it->path().string()) == bytes) {
            return it->path().string();
        }
    }
    const std::string base = path + ".damaged-" + utcStamp();
    std::string copy = base;
    for (int n = 2; fs::exists(copy, ec) && n < 1000; ++n) {
        copy = base + "-" + std::to_string(n);
    }
    if (!WriteFileAtomic(copy, *bytes)) {
        engine::Log::error("Cannot keep a copy of the unreadable " + path);
        return std::nullopt;
    }
    engine::Log::warning("Unreadable " + path + " kept as " + copy);
    return copy;
}

std::string Escaped(std::string_view text, std::size_t maxBytes) {
    return engine::Log::escaped(text, maxBytes);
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
