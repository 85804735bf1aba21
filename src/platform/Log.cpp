#include "platform/Log.h"

#include <iostream>
#include <mutex>

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = true;
};
State& state() {
    static State s;
    return s;
}
void add(LogLevel level, std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.push_back({level, std::string(text)});
    if (s.echo) {
        static constexpr const char* tags[] = {"info", "warning", "error"};
        std::cerr << '[' << tags[int(level)] << "] " << text << '\n';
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

void Log::setEcho(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

}  // namespace engine
