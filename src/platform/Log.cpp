/*
 * Keeps log lines in memory and copies them, stamped with time and level, to stderr and a file
 * when those are enabled. All severities pass through one function that holds a single mutex while
 * it stores, prints and, if needed, rotates the file. A separate escaping routine, which touches
 * no shared state, turns arbitrary bytes into text that stays on one line.
 */
#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {

namespace {
// The file copy starts afresh past this size, the previous one kept as NAME.1.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

struct State {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = true;
    std::string file;
    std::ofstream out;
    // Running size of the open file in bytes, kept so that rotation needs no file system query for
    // each line.
    std::uintmax_t written = 0;
};
// Indexed by the numeric value of LogLevel, so the order must match the enum.
constexpr const char* kTags[] = {"info", "warning", "error"};
State& state() {
    // Built on first use, so logging also works during static initialisation.
    static State s;
    return s;
}
void add(LogLevel level, std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.push_back({level, std::string(text)});
    // With no output enabled the line is only remembered, and the cost of stamping is avoided.
    if (!s.echo && !s.out.is_open()) {
        return;
    }
    // stamped() takes no lock, which matters because the mutex is already held and is not
    // recursive.
    const std::string line = Log::stamped(level, text);
    if (s.echo) {
        std::cerr << line << '\n';
    }
    if (s.out.is_open()) {
        // Checked before writing, so a file can exceed the limit by its last line. The stream is
        // closed before the rename and reopened under the original name.
        if (s.written > kMaxFileBytes) {
            s.out.close();
            std::error_code ec;
            std::filesystem::rename(s.file, s.file + ".1", ec);
            s.out.open(s.file, std::ios::trunc);
            s.written = 0;
        }
        s.out << line << '\n';
        // Flushed for each line so that the latest messages are not left in the stream's buffer if
        // the program crashes.
        s.out.flush();
        s.written += line.size() + 1;
    }
}
}  // namespace

void Log::info(std::string_view text) {
    add(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    add(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    add(LogLevel::Error, text);
}

std::vector<LogLine> Log::lines() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

void Log::clear() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

bool Log::contains(std::string_view text) {
    std::lock_guard lock(state().mutex);
    for (auto& l : state().lines)
        if (l.text.find(text) != std::string::npos)
            return true;
    return false;
}

bool Log::contains(LogLevel level, std::string_view text) {
    std::lock_guard lock(state().mutex);
    for (auto& l : state().lines)
        if (l.level == level && l.text.find(text) != std::string::npos)
            return true;
    return false;
}

std::string Log::stamped(LogLevel level, std::string_view text) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts agree: 1234567 ms since the
    // epoch gives .567.
    const long ms = long(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03ld", ms);
    return std::string(stamp) + millis + " [" + kTags[int(level)] + "] " + std::string(text);
}

bool Log::setFile(const std::string& file) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.out.close();
    s.file = file;
    s.written = 0;
    // Stopping the file copy leaves the lines in memory untouched.
    if (file.empty()) {
        return true;
    }
    std::error_code ec;
    // A failure here doesn't throw; it shows up in whether the file opens below.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // The file is opened for appending, so bytes from earlier runs count towards the rotation
    // limit.
    s.written = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    s.out.open(file, std::ios::app);
    return s.out.is_open();
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i] (2..4), or 0.
size_t utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    unsigned cp = 0;
    // C0 and C1 could only start overlong forms of ASCII, and leads above F4 would pass the
    // Unicode range, so neither is accepted.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    // C1 controls and the line/paragraph separators would still break a log line.
    if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
        return 0;
    }
    return n;
}

}  // namespace

std::string Log::escaped(std::string_view text, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The cut counts bytes, so it may split a character; its remaining bytes then fail the UTF-8
    // check and come out as \xHH.
    const std::string_view shown = text.substr(0, maxBytes);
    std::string out;
    out.reserve(shown.size() + 8);
    for (size_t i = 0; i < shown.size();) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const size_t n = utf8Length(shown, i); n > 0) {
            out.append(shown.substr(i, n));
            i += n;
            // The whole sequence has been consumed, so the single-byte step below is skipped.
            continue;
        } else {
            // Only this one byte is escaped, and decoding resumes at the next. Byte 1B becomes
            // \x1B.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        ++i;
    }
    if (text.size() > shown.size()) {
        // The note gives the full input length, not the number of bytes dropped.
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace engine
