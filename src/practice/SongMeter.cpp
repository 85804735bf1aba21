#include "practice/SongMeter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Practice {
namespace {

// The commonest gap between successive onsets within [lo, hi] s, in 10 ms steps; 0 if none.
double commonestGap(const std::vector<engine::TrackEvent>& events, int sr, double lo, double hi) {
    std::map<long, int> counts;
    for (size_t i = 1; i < events.size(); ++i) {
        const double gap = double(events[i].startSample - events[i - 1].startSample) / sr;
        if (gap >= lo && gap <= hi)
            ++counts[std::lround(gap * 100)];
    }
    long best = 0;
    int bestCount = 0;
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
    m.firstBar = anchor - bars * m.bar();
    return m;
}

}  // namespace Practice
