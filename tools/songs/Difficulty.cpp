/*
 * Measures an arrangement and grades it. difficultyParts() walks the strings track once, moving an
 * index through the tone track in step, and treats single strings as picks and wider ranges as
 * strums; difficultyOf() adds up threshold points from the result. Without notes or a positive
 * sample rate the parts stay zero, which grades as 1.
 */
#include "Difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ChordShapes.h"

namespace songtool {

DifficultyParts difficultyParts(const Logic::SongTracks& t, int sampleRate) {
    DifficultyParts p;
    const auto& notes = t.strings.events;
    if (notes.empty() || sampleRate <= 0)
        return p;
    size_t k = 0;
    int changes = 0, lastPick = 0, jumps = 0, pairs = 0;
    std::vector<int> lastShape;
    for (const auto& n : notes) {
        const auto c = Logic::coveredStrings(n.payload);
        if (!c)
            continue;
        std::vector<int> frets;
        // Relies on one tone event per covered string, highest string number first; k runs on
        // across notes, so a mismatch would shift later frets. Payload 48 on string 5 gives 48 -
        // 37 - 8 = fret 3.
        for (int s = c->second; s >= c->first && k < t.tone.events.size(); --s, ++k) {
            const int fret = t.tone.events[k].payload - 37 - openTone(s);
            p.highestFret = std::max(p.highestFret, fret);
            frets.push_back(fret);
        }
        if (c->first == c->second) {
            if (lastPick) {
                jumps += std::abs(c->first - lastPick);
                ++pairs;
            }
            lastPick = c->first;
            continue;
        }
        // The lowest string tells apart equal frets played on different strings.
        frets.push_back(c->first);
        if (!lastShape.empty() && frets != lastShape)
            ++changes;
        lastShape = frets;
    }
    // The playing time plus one mean note's length, so a single note is not infinitely fast.
    const double span = double(notes.back().startSample - notes.front().startSample) / sampleRate;
    // Five notes starting over 4 s count as 4 + 4 / 4 = 5 s, so 1 note/s.
    const double seconds =
        std::max(1.0, notes.size() > 1 ? span + span / double(notes.size() - 1) : 1.0);
    p.notesPerSecond = double(notes.size()) / seconds;
    p.changesPerMinute = changes * 60.0 / seconds;
    p.stringJump = pairs ? double(jumps) / pairs : 0;
    return p;
}

int difficultyOf(const DifficultyParts& p) {
    auto steps = [](double v, std::initializer_list<double> limits) {
        int points = 0;
        for (double l : limits)
            points += v >= l;
        return points;
    };
    const int points = steps(p.notesPerSecond, {1.5, 1.9, 2.4, 2.8}) +
                       steps(p.highestFret, {5, 7, 9}) + steps(p.changesPerMinute, {15, 25}) +
                       steps(p.stringJump, {0.3, 0.6});
    // Five points give 1 + 5 / 2 = 3; all eleven would give 6, hence the cap.
    return std::min(5, 1 + points / 2);
}

}  // namespace songtool
