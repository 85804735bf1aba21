/*
 * Keeps one cached copy of the practice settings and maps it to and from a JSON file. The first
 * Get() reads the file, checking each field by itself; callers then change the returned object in
 * place and call Write() to save all of it. The reset function drops the cache and clears the
 * static hooks and flags of the players, so the next use starts afresh.
 */
#include "practice/PracticeSettings.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "foundation/FileIo.h"
#include "foundation/Util.h"
#include "platform/Log.h"

namespace Practice {
namespace {

using Json = nlohmann::ordered_json;

std::unique_ptr<PracticeSettings>& cache() {
    static std::unique_ptr<PracticeSettings> s;
    return s;
}

std::string path() {
    return Util::datapath::instance()->persistentPath + "/practice_settings.json";
}

// A value of the wrong type or range keeps its default.
template <class T>
void take(const Json& j, const char* key, T& field, T lo, T hi) {
    // A missing key also keeps the default, so a file that lacks some settings still loads.
    auto it = j.find(key);
    if (it == j.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            field = it->get<bool>();
    } else {
        if (it->is_number()) {
            const double v = it->get<double>();
            // Both bounds are inclusive. For an int field a fraction is cut off, so 96.7 becomes
            // 96.
            if (v >= double(lo) && v <= double(hi))
                field = T(v);
        }
    }
}

PracticeSettings read() {
    PracticeSettings s;
    const auto text = Util::ReadWholeFile(path());
    if (!text)
        return s;
    // With exceptions turned off, a syntax error yields a discarded value, which fails the object
    // check below just as a bare array or number does.
    const Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::warning("Unreadable " + Util::Escaped(path()) + "; defaults used");
        Util::KeepDamagedCopy(path());
        return s;
    }
    take(j, "patternBpm", s.patternBpm, 0, PracticeSettings::kMaxBpm);
    // The range above starts at 0 because 0 means the pattern's own tempo. Other low values are
    // raised to the slowest mark: 25 becomes 40, while 250 was already refused and leaves 0.
    if (s.patternBpm != 0)
        s.patternBpm = std::max(s.patternBpm, PracticeSettings::kMinBpm);
    take(j, "songTempo", s.songTempo, PracticeSettings::kMinSongTempo, 100);
    take(j, "metronome", s.metronome, false, true);
    take(j, "metronomeVolume", s.metronomeVolume, 0, 100);
    take(j, "loopProgressions", s.loopProgressions, false, true);
    take(j, "waitMode", s.waitMode, false, true);
    take(j, "audioLatencyMs", s.audioLatencyMs, -200.0f, 500.0f);
    take(j, "visualLatencyMs", s.visualLatencyMs, -200.0f, 500.0f);
    return s;
}

}  // namespace

PracticeSettings& PracticeSettingsDao::Get() {
    auto& c = cache();
    if (!c)
        c = std::make_unique<PracticeSettings>(read());
    return *c;
}

void PracticeSettingsDao::Write() {
    // Going through Get() loads the file first if nothing is cached, so an early write does not
    // replace stored values with defaults.
    const PracticeSettings& s = Get();
    Json j;
    j["patternBpm"] = s.patternBpm;
    j["songTempo"] = s.songTempo;
    j["metronome"] = s.metronome;
    j["metronomeVolume"] = s.metronomeVolume;
    j["loopProgressions"] = s.loopProgressions;
    j["waitMode"] = s.waitMode;
    j["audioLatencyMs"] = s.audioLatencyMs;
    j["visualLatencyMs"] = s.visualLatencyMs;
    Util::WriteFileAtomic(path(), j.dump());
}

void PracticeSettingsDao::ResetForTests() {
    // References obtained from Get() dangle after this; fetch them again.
    cache().reset();
}

}  // namespace Practice

#include "desktop/KeyBindings.h"
#include "guitar/PlayPatternLogic.h"
#include "patterns/ProgressionLogic.h"
#include "platform/StaticState.h"

namespace Practice {

namespace {
// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset(ResetPracticeStatics);
}  // namespace

// Sets the flags to plain off values, not the stored ones; PracticeBar::awake() applies the
// settings again.
void ResetPracticeStatics() {
    PracticeSettingsDao::ResetForTests();
    Logic::PlayPatternLogic::tempoOverride = 0;
    Logic::PlayPatternLogic::onBeat = nullptr;
    Logic::PlayPatternLogic::countInBars = nullptr;
    Logic::PlayPatternLogic::onStart = nullptr;
    Logic::PlayPatternLogic::runningPlayers = 0;
    Controller::ProgressionLogic::loopPlay = false;
    desktop::KeyBindings::songSpace = nullptr;
}

}  // namespace Practice
