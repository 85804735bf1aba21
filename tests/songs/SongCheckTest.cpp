// The song check: every fault a damaged or edited song can carry is refused with a reason.
#include <gtest/gtest.h>

#include "songgame/SongCheck.h"

using engine::EventTrack;
using engine::TrackEvent;
using Logic::checkSongTracks;
using Logic::SongTracks;

namespace {

EventTrack track(std::vector<TrackEvent> events) {
    return EventTrack{"", std::move(events)};
}

// Clips exist for the tones the clip renderer makes (3..52).
bool rendered(int tone) {
    return tone >= 3 && tone <= 52;
}

}  // namespace

TEST(SongCheck, CoveredStrings) {
    struct Case {
        int payload;
        std::optional<std::pair<int, int>> strings;
    };
    const Case cases[] = {
        {1, std::pair{1, 1}},  {6, std::pair{6, 6}},  {61, std::pair{1, 6}}, {16, std::pair{1, 6}},
        {33, std::pair{3, 3}}, {42, std::pair{2, 4}}, {0, std::nullopt},     {7, std::nullopt},
        {10, std::nullopt},    {17, std::nullopt},    {70, std::nullopt},    {67, std::nullopt},
        {-1, std::nullopt},    {166, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Logic::coveredStrings(c.payload), c.strings) << c.payload;
}

TEST(SongCheck, RefusesEachFaultWithItsReason) {
    // A good song at 1000 samples/s: a pick on string 1, a strum 4..1, a pick on string 6.
    const SongTracks good{track({{0, 1}, {100, 41}, {200, 6}}),
                          track({{0, 64}, {0, 50}, {0, 55}, {0, 59}, {0, 64}, {0, 40}}),
                          track({{0, 40}, {500, 45}})};
    ASSERT_TRUE(checkSongTracks(good, 1000, rendered))
        << checkSongTracks(good, 1000, rendered).reason;

    struct Case {
        const char* what;
        SongTracks tracks;
        int sampleRate;
        const char* reason;  // part of the reason
    };
    const Case cases[] = {
        {"no notes", {track({}), good.tone, good.bass}, 1000, "no notes"},
        {"digit 7", {track({{0, 7}}), good.tone, good.bass}, 1000, "outside 1..6"},
        {"digit 0 in a strum", {track({{0, 60}}), good.tone, good.bass}, 1000, "outside 1..6"},
        {"too few tones", {good.strings, track({{0, 64}, {0, 50}}), good.bass}, 1000, "needs 6"},
        {"tone without clip",
         {good.strings, track({{0, 64}, {0, 50}, {0, 55}, {0, 59}, {0, 64}, {0, 30}}), good.bass},
         1000,
         "tone -7 has no clip"},
        {"bass without clip",
         {good.strings, good.tone, track({{0, 120}})},
         1000,
         "tone 83 has no clip"},
        // String 1 is picked at 0 and strummed at 99: 0.099 s apart.
        {"same string too soon",
         {track({{0, 1}, {99, 41}, {200, 6}}), good.tone, good.bass},
         1000,
         "string 1 less than 0.1 s"},
        {"zero sample rate", good, 0, "not positive"},
    };
    for (const auto& c : cases) {
        const auto r = checkSongTracks(c.tracks, c.sampleRate, rendered);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason;
    }
    // Exactly 0.1 s apart on one string is allowed; extra tones are harmless.
    const SongTracks edge{track({{0, 3}, {100, 3}}), track({{0, 60}, {0, 61}, {0, 62}}), track({})};
    EXPECT_TRUE(checkSongTracks(edge, 1000, rendered));
}
