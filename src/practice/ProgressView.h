#pragma once
// The "Progress" screen: minutes practised per day over the last 30 days, and the songs played
// with their best accuracy, drawn as charts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"
#include "practice/PlayHistory.h"

namespace Practice {

/// What the charts show, from the history.
struct ProgressSummary {
    static constexpr int kDays = 30;  ///< Days the chart covers, today last.
    std::vector<double> minutes;      ///< Minutes of songs and patterns per day, oldest first.
    /// One song played in those days: its title, plays, best accuracy (0..1).
    struct SongLine {
        std::string name;
        int plays = 0;
        double best = 0;
    };
    std::vector<SongLine> songs;  ///< Most played first.
    int plays = 0;                ///< Song plays in those days.

    /// The summary of `plays` for the kDays UTC days that end with the day of `now` (s since 1970).
    static ProgressSummary of(const std::vector<PlayRecord>& plays, std::int64_t now);
};

/// The calendar time now, s since 1970 (the engine's wall clock, else the system's).
std::int64_t calendarNow();

/// Controller of the screen: draws the charts when it starts.
class ProgressView : public engine::Component {
  public:
    static constexpr int kSongRows = 8;      ///< Songs listed.
    std::vector<engine::Element*> dayBars;   ///< One bar per day (set with the screen).
    std::vector<engine::Element*> songRows;  ///< One row per song (set with the screen).
    engine::Element* chart = nullptr;        ///< The day chart's box.

    /// Reads the history and sizes the bars.
    void start() override;
    /// What it drew.
    const ProgressSummary& summary() const { return summary_; }

  private:
    ProgressSummary summary_;
};

/// Builds the "Progress" screen under `root`.
void buildProgressScreen(engine::Element& root);

}  // namespace Practice
