/*
 * Turns a song's string events into waits, taps and drags, set between the caller's opening and
 * closing steps. One counter holds the frame the script has reached: a note waits until its own
 * due frame, and each gesture adds the frames it takes. Due frames are counted from the start of
 * the game, so rounding doesn't build up over a long song.
 */
#include "SongScript.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace songtool {

namespace {

std::string seconds(long frames, int fps) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", double(frames) / fps);
    return buf;
}

std::string point(float x, float y) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f %.0f", x, y);
    return buf;
}

}  // namespace

std::string writeScript(const Logic::SongTracks& tracks, int sampleRate, const std::string& before,
                        const std::string& after, bool touch, const ScriptLayout& layout) {
    std::ostringstream out;
    out << before;
    if (!before.empty() && before.back() != '\n')
        out << '\n';
    out << "# " << (touch ? "Every note touched when it is due" : "No note touched") << ".\n";
    // y points up and string 1 lies lowest: by default 710 - 124 * 5 = 90.
    auto y = [&](int string) { return layout.string6Y - layout.stringGap * float(6 - string); };
    long frame = 0;  // frames run since the game started
    const auto& notes = tracks.strings.events;
    if (touch && sampleRate > 0) {
        for (const auto& n : notes) {
            const auto covered = Logic::coveredStrings(n.payload);
            if (!covered)
                continue;
            // By default a note at sample 0 is due at 2.24 * 60 = 134.4, so frame 134. A note
            // whose frame has already been reached gets no wait and is touched at once.
            const long due =
                std::lround((layout.leadIn + double(n.startSample) / sampleRate) * layout.fps);
            if (due > frame) {
                out << "wait " << seconds(due - frame, layout.fps) << '\n';
                frame = due;
            }
            if (covered->first == covered->second) {
                out << "tap " << point(layout.x, y(covered->first)) << '\n';
                frame += 1;
            } else {
                // Along the strum's direction: from string a to string b of 10a + b.
                const int from = n.payload / 10, to = n.payload % 10;
                out << "drag " << point(layout.x, y(from)) << ' ' << point(layout.x, y(to))
                    << " over " << seconds(1, layout.fps) << '\n';
                // The counter moves on two frames for a drag and one for a tap, which shortens the
                // next wait.
                frame += 2;
            }
        }
    }
    // Past the end of the game (a margin of half a second for the results to open).
    const std::int64_t last = notes.empty() ? 0 : notes.back().startSample;
    // Without notes this is 2.24 + 0 + 1.5 + 0.5 = 4.24 s, frame 254.
    const long end = std::lround((layout.leadIn + (sampleRate > 0 ? double(last) / sampleRate : 0) +
                                  layout.endSeconds + 0.5) *
                                 layout.fps);
    if (end > frame)
        out << "wait " << seconds(end - frame, layout.fps) << '\n';
    out << after;
    return out.str();
}

}  // namespace songtool
