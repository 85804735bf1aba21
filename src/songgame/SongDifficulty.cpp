/*
 * Converts between a JSON list of song paths with difficulties and a map keyed by path. Reading is
 * forgiving: text that does not parse gives an empty map, and a bad entry costs only itself. For
 * the app, the data folder's entries are laid over the packaged ones.
 */
#include "songgame/SongDifficulty.h"

#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace Logic {

std::map<std::string, int> parseDifficulties(std::string_view text) {
    std::map<std::string, int> out;
    // With exceptions off, a parse error gives a discarded value, which is not an object, so the
    // next check also catches broken text.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("songs") || !j["songs"].is_array())
        return out;
    for (const auto& s : j["songs"]) {
        if (!s.is_object() || !s.contains("path") || !s["path"].is_string() ||
            !s.contains("difficulty") || !s["difficulty"].is_number_integer())
            continue;
        const int d = s["difficulty"].get<int>();
        // A 0 or 6 is dropped like a damaged entry; if a path occurs twice, the later valid value
        // wins.
        if (d >= 1 && d <= 5)
            out[s["path"].get<std::string>()] = d;
    }
    return out;
}

std::map<std::string, int> readDifficulties(const std::filesystem::path& file) {
    auto text = engine::readFile(file);
    return text ? parseDifficulties(*text) : std::map<std::string, int>{};
}

bool writeDifficulties(const std::filesystem::path& file, const std::map<std::string, int>& d) {
    // Made an array up front so that an empty map is written as an empty list, not as null.
    nlohmann::ordered_json songs = nlohmann::ordered_json::array();
    for (const auto& [path, value] : d)
        songs.push_back({{"path", path}, {"difficulty", value}});
    return Util::WriteFileAtomic(file.string(), nlohmann::ordered_json{{"songs", songs}}.dump());
}

std::map<std::string, int> loadDifficulties() {
    auto& engine = engine::Engine::current();
    std::map<std::string, int> out;
    if (auto text = engine.resources().readText(kDifficultyFile))
        out = parseDifficulties(*text);
    // A path in both files takes the data folder's value: packaged 2 and data folder 4 give 4.
    for (auto& [path, d] : readDifficulties(engine.device().persistentDataPath() / kDifficultyFile))
        out[path] = d;
    return out;
}

}  // namespace Logic
