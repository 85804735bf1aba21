/*
 * Turns the play history into the progress screen. The builder lays out empty bars, rows and texts
 * and stores pointers to them in the view; start() then sums up the history once and fills them
 * in. Some elements are reached through those pointers and others by name, so the names used in
 * the builder and in start() must agree. Records written later do not show until the screen is
 * started again.
 */
#include "practice/ProgressView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "foundation/flow/SceneController.h"
#include "platform/Engine.h"
#include "platform/StoreReview.h"
#include "platform/Text.h"
#include "practice/PracticeUi.h"

namespace Practice {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr float kChartW = 1500, kChartH = 330;
constexpr float kSongBarW = 700;

// Null at any step gives null, so callers can skip a text that is not there.
engine::Text* textOf(engine::Element* e, const char* child) {
    engine::Element* c = e != nullptr ? e->find(child) : nullptr;
    return c != nullptr ? c->getComponent<engine::Text>() : nullptr;
}

}  // namespace

std::int64_t calendarNow() {
    // The engine's wall clock wins when one is set, otherwise the system clock is used.
    // PracticeBar stamps its history entries with this same function, so ages are measured against
    // the same clock.
    if (engine::WallClock* w = engine::Engine::current().wallClock())
        return w->now().time_since_epoch().count();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One pass fills both the minutes per day and the song lines. Pattern entries add minutes but
// neither plays nor songs.
ProgressSummary ProgressSummary::of(const std::vector<PlayRecord>& plays, std::int64_t now) {
    ProgressSummary s;
    s.minutes.assign(kDays, 0);
    // Whole-day division compares day numbers, not elapsed hours: a play one minute before the day
    // boundary has age 1 two minutes later.
    const std::int64_t today = now / kDay;
    std::map<std::pair<int, std::string>, SongLine> songs;
    for (const PlayRecord& p : plays) {
        const std::int64_t age = today - p.time / kDay;
        // A negative age is a record dated after today, for instance when the clock was set back.
        // Skipping it also keeps the index below in range.
        if (age < 0 || age >= kDays)
            continue;
        // Oldest day first: age 0 lands in the last slot and age kDays - 1 in slot 0.
        s.minutes[size_t(kDays - 1 - age)] += p.seconds / 60;
        if (p.ID == PlayRecord::kPatternsID)
            continue;  // practice time, not a song
        ++s.plays;
        // Keyed by ID and name together, so songs that share only one of them stay on separate
        // lines. The first play creates the line.
        SongLine& line = songs[{p.ID, p.name}];
        line.name = p.name;
        ++line.plays;
        line.best = std::max(line.best, p.accuracy);
    }
    for (auto& [key, line] : songs)
        s.songs.push_back(line);
    // A stable sort leaves songs with equal plays in the map's order, by ID and then name, so ties
    // do not shuffle between visits.
    std::stable_sort(s.songs.begin(), s.songs.end(),
                     [](const SongLine& a, const SongLine& b) { return a.plays > b.plays; });
    return s;
}

void ProgressView::start() {
    summary_ = ProgressSummary::of(PlayHistory::All(), calendarNow());
    // The floor of 1 keeps the scale from becoming 0 with an empty history, which would divide by
    // zero below; the scale is then 5 minutes.
    const double most =
        std::max(1.0, *std::max_element(summary_.minutes.begin(), summary_.minutes.end()));
    // The scale rounds up to whole 5 minutes, so the top line reads as a plain number.
    const double top = std::ceil(most / 5) * 5;
    // Each bar keeps a 2-unit stub even on a day without practice. With a busiest day of 12
    // minutes the scale is 15, and that bar is 2 + 12 / 15 * 310 = 250 high.
    for (size_t i = 0; i < dayBars.size() && i < summary_.minutes.size(); ++i)
        dayBars[i]->rect().sizeDelta.y = 2 + float(summary_.minutes[i] / top) * (kChartH - 20);
    if (auto* t = textOf(chart, "ChartTop"))
        t->text = std::to_string(int(top)) + " min";
    double total = 0;
    for (double m : summary_.minutes)
        total += m;
    if (engine::Element* screen = element().find("ProgressSummary")) {
        char b[96];
        std::snprintf(b, sizeof b, "%d play%s, %.0f minute%s in the last 30 days", summary_.plays,
                      summary_.plays == 1 ? "" : "s", total, std::lround(total) == 1 ? "" : "s");
        screen->getComponent<engine::Text>()->text = b;
    }
    // There is a fixed number of rows: spare ones are hidden, and songs past the last row are left
    // out, which are the least played after the sort.
    for (size_t i = 0; i < songRows.size(); ++i) {
        engine::Element* row = songRows[i];
        const bool has = i < summary_.songs.size();
        row->setActive(has);
        if (!has)
            continue;
        const auto& line = summary_.songs[i];
        if (auto* t = textOf(row, "SongName"))
            t->text = line.name;
        if (auto* t = textOf(row, "SongBest")) {
            char b[48];
            std::snprintf(b, sizeof b, "%.0f %% · %d play%s", line.best * 100, line.plays,
                          line.plays == 1 ? "" : "s");
            t->text = b;
        }
        // A best of 0.8 gives 560 of the track's 700 units; the minimum of 2 leaves a visible mark
        // at zero accuracy.
        if (engine::Element* bar = row->find("SongBar"))
            bar->rect().sizeDelta.x = std::max(2.0f, float(line.best) * kSongBarW);
    }
}

void buildProgressScreen(engine::Element& root) {
    ui::image(root, "ProgressBackground", "Images/PanelBackground", {0, 0}, {1924, 1084});
    auto& view = root.addComponent<ProgressView>();
    ui::text(root, "ProgressTitle", "Progress", 56, {0, 480}, {800, 80}, ui::kTeal, true);
    ui::text(root, "ProgressSummary", "", 28, {0, 420}, {1200, 44}, ui::kMuted);
    ui::button(root, "ProgressBack", "Images/ButtonDark", "Back", {-800, 480}, {200, 80})
        .addListener([] { Util::SceneController::Instance()->loadRightNow("Guitar"); });

    // Minutes per day: one bar a day, today on the right, a line at the top of the scale.
    ui::text(root, "MinutesTitle", "Minutes practised per day", 30, {-560, 360}, {600, 44});
    auto& box =
        ui::image(root, "MinutesChart", "", {0, 170}, {kChartW, kChartH}, {0.05f, 0.12f, 0.14f, 1});
    view.chart = &box.element();
    ui::image(box.element(), "TopLine", "", {0, kChartH / 2 - 10}, {kChartW, 2}, {1, 1, 1, 0.25f});
    ui::text(box.element(), "ChartTop", "", 22, {kChartW / 2 - 60, kChartH / 2 + 14}, {120, 30},
             ui::kMuted);
    const float slot = kChartW / ProgressSummary::kDays;
    for (int d = 0; d < ProgressSummary::kDays; ++d) {
        // Centre of slot d, counted from the chart's left edge; the bar takes 70 % of the slot,
        // leaving gaps between days.
        const float x = -kChartW / 2 + slot * (float(d) + 0.5f);
        auto& bar =
            ui::image(box.element(), "Day_" + std::to_string(d), "", {x, -kChartH / 2},
                      {slot * 0.7f, 2}, d == ProgressSummary::kDays - 1 ? ui::kOrange : ui::kTeal);
        // Moves the pivot to the bottom edge so that the bar grows upwards from the chart's base
        // when start() sets its height. It has to follow ui::image(), which sets a centred pivot.
        bar.element().rect().pivot = {0.5f, 0};
        view.dayBars.push_back(&bar.element());
        // Labels count back from today in whole weeks, so the rightmost bar is labelled whatever
        // kDays is.
        const int daysAgo = ProgressSummary::kDays - 1 - d;
        if (daysAgo % 7 == 0)
            ui::text(box.element(), "DayLabel_" + std::to_string(d),
                     daysAgo == 0 ? "today" : std::to_string(daysAgo) + " days ago", 20,
                     {x, -kChartH / 2 - 18}, {160, 28}, ui::kMuted);
    }

    // Songs: best accuracy as a bar, most played first.
    ui::text(root, "SongsTitle", "Songs played and their best accuracy", 30, {-480, -50},
             {760, 44});
    for (int i = 0; i < ProgressView::kSongRows; ++i) {
        // Rows are 52 apart and 46 high, leaving a gap of 6.
        const float y = -110 - 52.0f * float(i);
        engine::Element& row = root.createChild("ProgressSong_" + std::to_string(i));
        ui::place(row, {0, y}, {kChartW, 46});
        ui::text(row, "SongName", "", 26, {-kChartW / 2 + 250, 0}, {480, 40}).alignment =
            engine::TextAlign::MiddleLeft;
        ui::image(row, "SongTrack", "", {kSongBarW / 2 - 200, 0}, {kSongBarW, 30},
                  {0.05f, 0.12f, 0.14f, 1});
        auto& bar = ui::image(row, "SongBar", "", {-200, 0}, {2, 30}, ui::kTeal);
        // With its pivot on the left edge at x = -200 the bar grows rightwards. That is also where
        // the track begins: centre 150 minus half of 700.
        bar.element().rect().pivot = {0, 0.5f};
        ui::text(row, "SongBest", "", 24, {kSongBarW - 200 + 170, 0}, {300, 40}, ui::kLight);
        // Pushed in order from the top, since start() matches row i to song i.
        view.songRows.push_back(&row);
    }
}

}  // namespace Practice
