// The arranger's rules on small inputs: reachable frets, no leaps, one string never twice
// within 0.1 s, chords named and shaped as the chord table has them.
#include <gtest/gtest.h>

#include "Arranger.h"
#include "Difficulty.h"
#include "songgame/SongCheck.h"

using namespace songtool;

namespace {

// Fret of a tone on a string, or -1 when the string cannot sound it.
int fretOf(int tone, int string) {
    const int f = tone - openTone(string);
    return f >= 0 && f <= kMaxFret ? f : -1;
}

void expectPlayable(const std::vector<int>& tones, const std::vector<double>& at,
                    const std::vector<int>& strings) {
    ASSERT_EQ(strings.size(), tones.size());
    for (size_t i = 0; i < tones.size(); ++i) {
        ASSERT_GE(strings[i], 1) << "note " << i << " not placed";
        EXPECT_GE(fretOf(tones[i], strings[i]), 0) << "note " << i;
        if (i == 0)
            continue;
        const int f0 = fretOf(tones[i - 1], strings[i - 1]), f1 = fretOf(tones[i], strings[i]);
        if (f0 > 0 && f1 > 0) {
            EXPECT_LE(std::abs(f1 - f0), kMaxFretMove) << "leap at note " << i;
        }
        if (strings[i] == strings[i - 1]) {
            EXPECT_GE(at[i] - at[i - 1], 0.1) << "string reused too soon at note " << i;
        }
    }
}

}  // namespace

TEST(Arranger, MelodiesLieWithinReach) {
    struct Case {
        const char* what;
        std::vector<int> tones;
        double spacing;  // seconds between notes
    };
    std::vector<int> chromatic;
    for (int t = kLowestTone; t <= kHighestTone; ++t)
        chromatic.push_back(t);
    std::vector<int> down(chromatic.rbegin(), chromatic.rend());
    const Case cases[] = {
        {"chromatic up the whole range", chromatic, 0.3},
        {"and down again", down, 0.3},
        {"lowest then highest tone", {3, 39, 3, 39}, 0.5},
        {"one tone repeated faster than a string allows", {20, 20, 20, 20, 20, 20}, 0.06},
        {"a trill", {30, 31, 30, 31, 30, 31}, 0.05},
        {"octave jumps", {15, 27, 16, 28, 17, 29}, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> at;
        for (size_t i = 0; i < c.tones.size(); ++i)
            at.push_back(double(i) * c.spacing);
        expectPlayable(c.tones, at, placeMelody(c.tones, at));
    }
}

TEST(Arranger, ChordsAreNamedLikeTheChordTable) {
    struct Case {
        std::vector<int> intervals;
        const char* mod;
    };
    const Case cases[] = {
        {{0, 4, 7}, "major"},    {{0, 3, 7}, "minor"}, {{0, 4, 7, 10}, "7"}, {{0, 3, 7, 10}, "m7"},
        {{0, 4, 7, 11}, "maj7"}, {{0, 3, 6}, "dim"},   {{0, 5, 7}, "sus4"},  {{0, 2, 7}, "sus2"},
        {{0, 4, 8}, "aug"},      {{0, 1, 2}, ""},      {{0, 7}, ""},
    };
    for (const auto& c : cases) {
        unsigned mask = 0;
        for (int i : c.intervals)
            mask |= 1u << i;
        EXPECT_EQ(chordModOf(mask), c.mod) << mask;
    }
    EXPECT_EQ(pitchName(10), "A#");
    EXPECT_EQ(pitchName(-1), "B");
}

TEST(Arranger, ShapesFromFretText) {
    auto c = parseShape("-1,3,2,0,1,0");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->high, 5);  // string 6 muted: the strum starts on string 5
    EXPECT_EQ(c->low, 1);
    EXPECT_EQ(c->fret[5], 3);
    EXPECT_EQ(c->fret[1], 0);
    for (const char* bad : {"", "0,0,0", "0,0,0,0,0,0,0", "a,0,0,0,0,0", "-1,-1,-1,-1,-1,-1"})
        EXPECT_FALSE(parseShape(bad)) << bad;
}

TEST(Arranger, LevelsShapeTheStringsTrack) {
    const char* assets = std::getenv("SIX_ASSETS_DIR");
    ASSERT_NE(assets, nullptr);
    ChordShapes shapes(std::string(assets) + "/chords.db");
    // A bar of C, then a bar of G, one beat a second; the tune C D E F, G F E D.
    SongSource src;
    const int tune[] = {60, 62, 64, 65, 67, 65, 64, 62};
    for (int i = 0; i < 8; ++i) {
        src.melody.push_back({double(i), tune[i]});
        src.strums.push_back({double(i), true});
    }
    src.chords = {{0, 0, "major"}, {4, 7, "major"}};
    src.bassTimes = {0, 2, 4, 6};

    auto count = [](const engine::EventTrack& t, bool strums) {
        return std::count_if(t.events.begin(), t.events.end(),
                             [&](auto& e) { return (e.payload >= 10) == strums; });
    };
    const auto pick = arrange(src, Level::Pick, shapes, 1000, 0.5);
    EXPECT_EQ(count(pick.strings, false), 8);
    EXPECT_EQ(count(pick.strings, true), 0);
    EXPECT_EQ(pick.strings.events.front().startSample, 500);  // the lead
    // Bass: C3 and G2 roots (tones 11 and 6) on the strong beats.
    std::vector<int> bass;
    for (auto& e : pick.bass.events)
        bass.push_back(e.payload - 37);
    EXPECT_EQ(bass, (std::vector<int>{11, 11, 6, 6}));

    const auto strum = arrange(src, Level::Strum, shapes, 1000, 0.5);
    EXPECT_EQ(count(strum.strings, true), 8);
    EXPECT_EQ(count(strum.strings, false), 0);
    // The first strum is the table's first C shape, x32010: strings 5..1, highest first.
    ASSERT_GE(strum.tone.events.size(), 5u);
    std::vector<int> first;
    for (size_t i = 0; i < 5; ++i)
        first.push_back(strum.tone.events[i].payload - 37);
    EXPECT_EQ(first, (std::vector<int>{11, 15, 18, 23, 27}));
    EXPECT_EQ(strum.strings.events.front().payload, 51);

    const auto both = arrange(src, Level::Both, shapes, 1000, 0.5);
    EXPECT_EQ(count(both.strings, true), 2);   // at each chord change
    EXPECT_EQ(count(both.strings, false), 6);  // the rest of the tune
    Logic::SongTracks tracks{both.strings, both.tone, both.bass};
    EXPECT_TRUE(Logic::checkSongTracks(tracks, 1000, [](int) { return true; }));
}

TEST(Arranger, DifficultyGrowsWithWhatTheHandsMustDo) {
    // (strings payload, frets per covered string from the highest string number down) at one
    // note per `spacing` seconds; the difficulty of each arrangement and of the harder one.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::vector<int>>> notes;
        double spacing;
        int lo, hi;  // expected difficulty range
    };
    const std::vector<std::pair<int, std::vector<int>>> openPicks = {{1, {0}}, {1, {1}}, {1, {3}},
                                                                     {1, {1}}, {1, {0}}, {2, {1}}};
    const std::vector<std::pair<int, std::vector<int>>> leaps = {{1, {10}}, {5, {9}},  {1, {12}},
                                                                 {6, {8}},  {2, {10}}, {5, {7}}};
    const std::vector<std::pair<int, std::vector<int>>> changes = {
        {61, {3, 2, 0, 0, 0, 3}}, {51, {3, 2, 0, 1, 0}}, {41, {0, 2, 3, 2}},
        {61, {3, 2, 0, 0, 0, 3}}, {51, {3, 2, 0, 1, 0}}, {41, {0, 2, 3, 2}}};
    const Case cases[] = {
        {"slow picks low on one string", openPicks, 1.0, 1, 1},
        {"fast leaps high on the neck", leaps, 0.25, 5, 5},
        {"a chord change every half second", changes, 0.5, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Logic::SongTracks t;
        for (size_t i = 0; i < c.notes.size(); ++i) {
            const auto at = std::int64_t(double(i) * c.spacing * 44100);
            t.strings.events.push_back({at, c.notes[i].first});
            const int high = c.notes[i].first < 10 ? c.notes[i].first : c.notes[i].first / 10;
            for (size_t k = 0; k < c.notes[i].second.size(); ++k)
                t.tone.events.push_back({at, openTone(high - int(k)) + c.notes[i].second[k] + 37});
        }
        const int d = difficultyOf(difficultyParts(t, 44100));
        EXPECT_GE(d, c.lo);
        EXPECT_LE(d, c.hi);
    }
}
