/*
 * Keeps the finished plays as one JSON object whose "plays" array runs from oldest to newest.
 * Nothing is cached: All() parses the file on each call, and Append() reads it all, adds one play,
 * trims the list and writes it back. Best() works only on a list the caller already has.
 */
#include "practice/PlayHistory.h"

#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "foundation/Util.h"
#include "platform/Log.h"

namespace Practice {
namespace {

using Json = nlohmann::ordered_json;

std::string path() {
    return Util::datapath::instance()->persistentPath + "/practice_history.json";
}

// The keys must match those read in All(): a mismatch raises no error, the field just keeps its
// default.
Json toJson(const PlayRecord& p) {
    return Json{{"ID", p.ID},          {"name", p.name},
                {"time", p.time},      {"tempo", p.tempo},
                {"wait", p.wait},      {"hits", p.hits},
                {"total", p.total},    {"accuracy", p.accuracy},
                {"meanMs", p.meanMs},  {"spreadMs", p.spreadMs},
                {"seconds", p.seconds}};
}

// A missing key or a value of the wrong type leaves the field as it was, so one bad value does not
// cost the whole record.
template <class T>
void take(const Json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            field = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string())
            field = it->get<std::string>();
    } else if (it->is_number()) {
        field = it->get<T>();
    }
}

}  // namespace

std::vector<PlayRecord> PlayHistory::All() {
    std::vector<PlayRecord> plays;
    const auto text = Util::ReadWholeFile(path());
    if (!text)
        return plays;
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object
    // and so takes the branch for damaged files below.
    const Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("plays") || !j["plays"].is_array()) {
        engine::Log::warning("Unreadable " + Util::Escaped(path()) + "; kept aside");
        // The copy matters because the next Append() starts from the empty list returned here and
        // overwrites the file.
        Util::KeepDamagedCopy(path());
        return plays;
    }
    for (const Json& e : j["plays"]) {
        // Skips only the broken entry; the next Append() then writes the file without it.
        if (!e.is_object())
            continue;
        PlayRecord p;
        take(e, "ID", p.ID);
        take(e, "name", p.name);
        take(e, "time", p.time);
        take(e, "tempo", p.tempo);
        take(e, "wait", p.wait);
        take(e, "hits", p.hits);
        take(e, "total", p.total);
        take(e, "accuracy", p.accuracy);
        take(e, "meanMs", p.meanMs);
        take(e, "spreadMs", p.spreadMs);
        take(e, "seconds", p.seconds);
        plays.push_back(std::move(p));
    }
    return plays;
}

void PlayHistory::Append(const PlayRecord& play) {
    std::vector<PlayRecord> plays = All();
    plays.push_back(play);
    // The front holds the oldest plays: with 20001 in the list, one is erased.
    if (plays.size() > kMaxPlays)
        plays.erase(plays.begin(), plays.begin() + std::ptrdiff_t(plays.size() - kMaxPlays));
    Json list = Json::array();
    for (const PlayRecord& p : plays)
        list.push_back(toJson(p));
    Util::WriteFileAtomic(path(), Json{{"plays", list}}.dump());
}

// The result points into `plays`, so it is valid only while that vector lives unchanged. On equal
// accuracy the earlier play wins, because a later one must be strictly better.
const PlayRecord* PlayHistory::Best(const std::vector<PlayRecord>& plays, const PlayRecord& like) {
    const PlayRecord* best = nullptr;
    for (const PlayRecord& p : plays)
        if (p.ID == like.ID && p.name == like.name && p.tempo == like.tempo &&
            p.wait == like.wait && (best == nullptr || p.accuracy > best->accuracy))
            best = &p;
    return best;
}

}  // namespace Practice
