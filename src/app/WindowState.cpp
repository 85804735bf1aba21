/*
 * Stores the window's place as a small JSON object and reads it back. Loading is strict about the
 * four numbers, where one bad value rejects the whole file, and lenient about the two flags, which
 * fall back to false.
 */
#include "app/WindowState.h"

#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "platform/Log.h"

namespace app {

namespace {
// Sizes beyond any display are damage, not a window.
constexpr int kMaxSide = 16384;
}  // namespace

std::optional<WindowState> loadWindowState(const std::filesystem::path& dataDir) {
    const std::string path = (dataDir / kWindowStateFile).string();
    const std::optional<std::string> text = Util::ReadWholeFile(path);
    // A missing file is no damage, so it brings no warning and no kept copy.
    if (!text)
        return std::nullopt;
    // With exceptions off, broken JSON yields a value that is not an object, so number() fails for
    // each key and the damage path below handles it.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    const auto number = [&](const char* key, int lo, int hi) -> std::optional<int> {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer())
            return std::nullopt;
        // Read wide and range-checked before narrowing: 5000000000 is rejected instead of wrapping
        // into an int.
        const long long v = j[key].get<long long>();
        if (v < lo || v > hi)
            return std::nullopt;
        return int(v);
    };
    WindowState s;
    // Positions may be negative, as on a display left of the main one; sizes start at 1.
    const auto x = number("x", -kMaxSide, kMaxSide), y = number("y", -kMaxSide, kMaxSide);
    const auto w = number("width", 1, kMaxSide), h = number("height", 1, kMaxSide);
    if (!x || !y || !w || !h) {
        const std::optional<std::string> kept = Util::KeepDamagedCopy(path);
        engine::Log::warning(std::string("window place unreadable, default place used") +
                             (kept ? "; the file is kept as " + engine::Log::escaped(*kept) : ""));
        return std::nullopt;
    }
    s.x = *x;
    s.y = *y;
    s.width = *w;
    s.height = *h;
    const auto flag = [&](const char* key) {
        return j.contains(key) && j[key].is_boolean() && j[key].get<bool>();
    };
    s.maximized = flag("maximized");
    s.fullscreen = flag("fullscreen");
    return s;
}

bool saveWindowState(const std::filesystem::path& dataDir, const WindowState& s) {
    nlohmann::ordered_json j;
    j["x"] = s.x;
    j["y"] = s.y;
    j["width"] = s.width;
    j["height"] = s.height;
    j["maximized"] = s.maximized;
    j["fullscreen"] = s.fullscreen;
    return Util::WriteFileAtomic((dataDir / kWindowStateFile).string(), j.dump() + "\n");
}

}  // namespace app
