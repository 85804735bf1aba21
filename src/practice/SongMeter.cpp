/*
 * Turns note and beat onsets, given in samples, into a beat grid in seconds: the beat, the beats
 * per bar and the start of the bar that holds the first note. loadBeatTrack fetches a song's
 * written beats and meterFromBeats measures them; inferSongMeter estimates the grid from strings
 * and bass instead. No state is kept between calls, and input that can't be measured yields
 * nullopt or the SongMeter defaults.
 */
#include "practice/SongMeter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Engine.h"
#include "platform/Resources.h"

namespace Practice {
namespace {

// The commonest gap between successive onsets within [lo, hi] s, in 10 ms steps; 0 if none.
double commonestGap(const std::vector<engine::TrackEvent>& events, int sr, double lo, double hi) {
    std::map<long, int> counts;
    for (size_t i = 1; i < events.size(); ++i) {
        // Notes of a chord start together and give a gap of 0, which `lo` keeps out of the count.
        const double gap = double(events[i].startSample - events[i - 1].startSample) / sr;
        if (gap >= lo && gap <= hi)
            ++counts[std::lround(gap * 100)];
    }
    long best = 0;
    int bestCount = 0;
    // The map runs from short to long gaps and only a higher count replaces the best, so a tie
    // goes to the shorter gap.
    for (const auto& [g, c] : counts)
        if (c > bestCount) {
            best = g;
            bestCount = c;
        }
    return double(best) / 100;
}

}  // namespace

SongMeter inferSongMeter(const std::vector<engine::TrackEvent>& strings,
                         const std::vector<engine::TrackEvent>& bass, int sampleRate) {
    SongMeter m;
    if (strings.empty() || sampleRate <= 0)
        return m;
    const int sr = sampleRate;
    if (const double g = commonestGap(strings, sr, 0.1, 1.5); g > 0) {
        m.beat = g;
        // A gap of 0.25 s becomes 0.5 s; 0.12 s takes two doublings to 0.48 s.
        while (m.beat < 0.3)
            m.beat *= 2;
    }
    const double bassGap = commonestGap(bass, sr, 0.2, 6.0);
    if (bassGap > 0) {
        const double beats = bassGap / m.beat;
        if (std::abs(beats - 3) < 0.25 || std::abs(beats - 1.5) < 0.15)
            m.beatsPerBar = 3;
    }
    const double firstNote = double(strings.front().startSample) / sr;
    double anchor = bass.empty() ? firstNote : double(bass.front().startSample) / sr;
    // The bar line at or before the first note on the bass's grid.
    const double bars = std::ceil((anchor - firstNote) / m.bar() - 1e-6);
    // With the bass first at 4.0 s, the first note at 1.0 s and a 2.4 s bar, 1.25 bars round up to
    // 2 and the bar starts at -0.8 s; a negative start is valid.
    m.firstBar = anchor - bars * m.bar();
    return m;
}

std::optional<SongMeter> meterFromBeats(const std::vector<engine::TrackEvent>& beats,
                                        std::int64_t firstNote, int sampleRate) {
    if (beats.size() < 2 || sampleRate <= 0)
        return std::nullopt;
    std::vector<std::int64_t> gaps;
    for (size_t i = 1; i < beats.size(); ++i)
        gaps.push_back(beats[i].startSample - beats[i - 1].startSample);
    // The median keeps a few odd gaps from shifting the beat. nth_element leaves the rest
    // unsorted, so only the middle entry may be read afterwards.
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    SongMeter m;
    m.beat = double(gaps[gaps.size() / 2]) / sampleRate;
    // The beat is a divisor from here on, so zero has to stop here.
    if (!(m.beat > 0))
        return std::nullopt;
    std::vector<std::int64_t> downbeats;
    for (const auto& b : beats)
        if (b.payload == 1)
            downbeats.push_back(b.startSample);
    if (downbeats.size() >= 2)
        m.beatsPerBar = std::max(
            1, int(std::lround(double(downbeats[1] - downbeats[0]) / sampleRate / m.beat)));
    const double first = double(firstNote) / sampleRate;
    double bar = downbeats.empty() ? double(beats.front().startSample) / sampleRate
                                   : double(downbeats.front()) / sampleRate;
    bar -= std::ceil((bar - first) / m.bar() - 1e-6) * m.bar();
    while (bar + m.bar() <= first + 1e-6)
        bar += m.bar();
    m.firstBar = bar;
    return m;
}

std::optional<std::vector<engine::TrackEvent>> loadBeatTrack(const Song& song) {
    auto& engine = engine::Engine::current();
    const std::string path = song.path + "beats";
    std::shared_ptr<engine::EventTrack> t;
    if (engine.resources().resolve(path, {".mid", ".midi"})) {
        t = engine.resources().eventTrack(path, song.sampleRate);
    } else {
        // Imported songs live in the data folder, with the same path rules.
        engine::Resources user(engine.device().persistentDataPath());
        if (user.resolve(path, {".mid", ".midi"}))
            t = user.eventTrack(path, song.sampleRate);
    }
    if (!t)
        return std::nullopt;
    // A track without events still counts as found; meterFromBeats then turns it down.
    return t->events;
}

}  // namespace Practice
