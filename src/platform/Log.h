#pragma once
// The developer log: information, warning and error lines, kept in memory so tests can read them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One line of the developer log.
struct LogLine {
    LogLevel level;    ///< Severity.
    std::string text;  ///< The message as logged.
};

/// Process-wide developer log (main thread; guarded anyway).
class Log {
  public:
    static void info(std::string_view text);     ///< Appends an information line.
    static void warning(std::string_view text);  ///< Appends a warning line.
    static void error(std::string_view text);    ///< Appends an error line.
    static std::vector<LogLine> lines();  ///< Copy of every line logged since the last clear().
    static void clear();                  ///< Forgets all lines (tests call it in set-up).
    static bool contains(std::string_view text);  ///< True if any line contains text.
    static bool contains(LogLevel level, std::string_view text);  ///< Same, for one severity.
    static void setEcho(bool echo);  ///< Also print lines to stderr (default on).
    /// Also appends every line, stamped, to `file` (its folder made if missing); the file is
    /// started afresh beside a copy of the previous one (NAME.1) once it passes 1 MB. "" stops.
    /// False if it cannot be opened.
    static bool setFile(const std::string& file);
    /// A line as printed: local date and time to the millisecond, the level, the text
    /// ("2026-12-24 17:20:01.123 [warning] ...").
    static std::string stamped(LogLevel level, std::string_view text);
    /// `text` made safe for one log line: printable ASCII and valid UTF-8 kept, quotes,
    /// backslashes and every other byte escaped (\n, \t, \xHH), cut after `maxBytes` input
    /// bytes with a note. For anything that comes from a file or the user.
    static std::string escaped(std::string_view text, std::size_t maxBytes = 160);
};

}  // namespace engine
