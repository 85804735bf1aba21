/*
 * Drives the review manager with stored profiles and judges it by three traces: the log, the
 * store's list of calls and the profile file. A test usually stores a profile with `useProfile`,
 * fires `RequestAppReview` or one of the static entries, then reads the traces. The manager is one
 * shared instance, and log lines and store calls pile up within a test. Loops therefore clear the
 * log for each row and compare the number of calls with one taken just before.
 */
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ReviewFixture.h"
#include "foundation/UserDao.h"
#include "platform/Log.h"
#include "review/ReviewStrategyManager.h"

using Util::ReviewStrategyManager;

namespace {

std::vector<std::string> strategyLines() {
    std::vector<std::string> out;
    // `rfind` with position 0 matches only at the start of a line. The prefix is 14 characters
    // long, so "hit strategy: SongPlayTime" yields "SongPlayTime".
    for (const engine::LogLine& l : engine::Log::lines())
        if (l.text.rfind("hit strategy: ", 0) == 0)
            out.push_back(l.text.substr(14));
    return out;
}

// One row: `set` changes a default profile, and `hit` names the one strategy that must be logged
// for it.
struct StrategyCase {
    const char* what;
    std::function<void(UserPortrait&)> set;
    const char* hit;  // "" = no strategy holds
};

}  // namespace

TEST_F(ReviewTest, StrategiesAreTriedInTableOrderAndOnlyTheFirstHitCounts) {
    // Rows sit on both sides of each limit: three songs or progressions are too few, four are
    // enough. The page strategy needs all three viewed flags and a song as well, so each part is
    // left out once.
    const std::vector<StrategyCase> cases = {
        {"new profile", [](UserPortrait&) {}, ""},
        {"three songs", [](UserPortrait& p) { p.SongPlayTimes = 3; }, ""},
        {"four songs", [](UserPortrait& p) { p.SongPlayTimes = 4; }, "SongPlayTime"},
        {"all pages seen, one song",
         [](UserPortrait& p) {
             // One song is below the limit of four, so `SongPlayTime` cannot be the hit here.
             p.ChordLibViewed = p.GuitarLibViewd = p.PatLibViewed = true;
             p.SongPlayTimes = 1;
         },
         "PageFuncReview"},
        {"all pages seen, no song",
         [](UserPortrait& p) { p.ChordLibViewed = p.GuitarLibViewd = p.PatLibViewed = true; }, ""},
        {"pattern panel never opened",
         [](UserPortrait& p) {
             // Two songs would satisfy the page strategy, which leaves the missing `PatLibViewed`
             // as the sole reason for no hit.
             p.ChordLibViewed = p.GuitarLibViewd = true;
             p.SongPlayTimes = 2;
         },
         ""},
        {"stored chord count 4", [](UserPortrait& p) { p.playChordsCount = 4; },
         "ChordPlayCountStrategy"},
        {"three progressions", [](UserPortrait& p) { p.playProgressionCount = 3; }, ""},
        {"four progressions", [](UserPortrait& p) { p.playProgressionCount = 4; },
         "ProgressionPlayCountStrategy"},
        {"songs and progressions both hold",
         [](UserPortrait& p) {
             // Both counters are past their limits, so a manager that went on after the first hit
             // would log two names.
             p.SongPlayTimes = 9;
             p.playProgressionCount = 9;
         },
         "SongPlayTime"},
    };
    for (const StrategyCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::clear();
        // A new profile for each row also drops the reviewed flag set by an earlier hit; with that
        // flag kept, later rows would be skipped before any strategy was tried.
        UserPortrait p;
        c.set(p);
        useProfile(p);
        const size_t callsBefore = h->storeReview().calls().size();
        ReviewStrategyManager::Instance()->RequestAppReview();
        const std::vector<std::string> hits = strategyLines();
        if (std::string(c.hit).empty()) {
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(h->storeReview().calls().size(), callsBefore);
            EXPECT_FALSE(storedProfile().isReviewed);
        } else {
            // Comparing the whole list checks the name and also that no second strategy was
            // logged.
            EXPECT_EQ(hits, std::vector<std::string>{c.hit});
            EXPECT_EQ(h->storeReview().calls().size(), callsBefore + 2);  // request + launch
            EXPECT_TRUE(storedProfile().isReviewed);
        }
    }
}

TEST_F(ReviewTest, OneDayMustPassSinceTheLastRequest) {
    struct Row {
        std::int64_t ago;  // seconds before now; -1 = never asked (timestamp 0)
        bool asks;
    };
    // The limit is inclusive: 86399 s is one second short of a day and is skipped, 86400 s is
    // exactly a day and asks.
    for (const Row r : {Row{-1, true}, Row{3600, false}, Row{86399, false}, Row{86400, true}}) {
        SCOPED_TRACE(r.ago);
        engine::Log::clear();
        UserPortrait p;
        // Four songs make a strategy hold in every row, so the elapsed time alone decides.
        p.SongPlayTimes = 4;
        p.lastReviewTimestamp = r.ago < 0 ? 0 : wallNow() - r.ago;
        useProfile(p);
        const size_t before = h->storeReview().calls().size();
        ReviewStrategyManager::Instance()->RequestAppReview();
        EXPECT_EQ(logCount("less than 1 day, skip"), r.asks ? 0 : 1);
        EXPECT_EQ(h->storeReview().calls().size() > before, r.asks);
    }
}

TEST_F(ReviewTest, ARequestIsRecordedAndNeverRepeated) {
    UserPortrait p;
    p.SongPlayTimes = 4;
    useProfile(p);
    ReviewStrategyManager::Instance()->RequestAppReview();
    // Read from disk before the clock is shifted, so the timestamp can be compared with the very
    // second of the request.
    const UserPortrait stored = storedProfile();
    EXPECT_TRUE(stored.isReviewed);
    EXPECT_EQ(stored.lastReviewTimestamp, wallNow());
    EXPECT_EQ(h->storeReview().calls(), (std::vector<std::string>{"request", "launch 1"}));

    // A day later and with more use, every moment stops at the reviewed flag.
    h->wallClock().shift(std::chrono::hours(48));
    // Without this the first request's own line would be counted and the total below would be
    // three.
    engine::Log::clear();
    ReviewStrategyManager::atSongResultsOpen();
    ReviewStrategyManager::atSongGameQuit();
    // This line is logged before the reviewed flag is checked, so two of them show that both
    // entries reached the manager.
    EXPECT_EQ(logCount("request app review"), 2);
    EXPECT_EQ(logCount("user has reviewed, skip"), 2);
    EXPECT_TRUE(strategyLines().empty());
    // Still the request and launch of the first round; the two later moments added nothing.
    EXPECT_EQ(h->storeReview().calls().size(), 2u);
}

TEST_F(ReviewTest, AFailedFirstStepEndsSilentlyAndStillCountsAsMade) {
    h->storeReview().setRequestError(3);
    UserPortrait p;
    p.SongPlayTimes = 4;
    useProfile(p);
    ReviewStrategyManager* m = ReviewStrategyManager::Instance();
    m->RequestAppReview();
    // Gives the routine frames to run to its end, so a launch that wrongly followed the error
    // would show up in the calls.
    h->advance(0.5f);
    EXPECT_EQ(h->storeReview().calls(), std::vector<std::string>{"request"});
    EXPECT_FALSE(m->_playReviewInfo.has_value());
    EXPECT_TRUE(storedProfile().isReviewed);
    EXPECT_EQ(m->routineCount(), 0u);

    engine::Log::clear();
    // With the service working again and the day over, only the stored flag can stop the next
    // moment.
    h->storeReview().setRequestError(0);
    h->wallClock().shift(std::chrono::hours(48));
    ReviewStrategyManager::atProgressionStart();
    EXPECT_EQ(logCount("user has reviewed, skip"), 1);
    EXPECT_EQ(h->storeReview().calls().size(), 1u);
}

TEST_F(ReviewTest, TheExchangeWaitsForTheServiceBetweenItsSteps) {
    // While held, the service leaves each step pending until `completePending`, so the test can
    // look between the steps.
    h->storeReview().setHold(true);
    UserPortrait p;
    p.SongPlayTimes = 4;
    useProfile(p);
    ReviewStrategyManager* m = ReviewStrategyManager::Instance();
    m->RequestAppReview();
    // Both flags are written before the service answers.
    EXPECT_TRUE(storedProfile().isReviewed);
    // A full second of frames must not bring the launch forward: the routine waits for the answer,
    // not for time.
    h->advance(1.0f);
    EXPECT_EQ(h->storeReview().calls(), std::vector<std::string>{"request"});

    // The answer alone does not move the routine; the frame after it picks up the result and
    // launches.
    h->storeReview().completePending();
    h->step();
    EXPECT_EQ(h->storeReview().calls(), (std::vector<std::string>{"request", "launch 1"}));
    // Must be an assert, since the next line dereferences the optional.
    ASSERT_TRUE(m->_playReviewInfo.has_value());  // held while the sheet is up
    EXPECT_EQ(m->_playReviewInfo->id, 1u);

    // The second answer ends the launch step, after which the info is dropped and no routine is
    // left running.
    h->storeReview().completePending();
    h->step();
    EXPECT_FALSE(m->_playReviewInfo.has_value());
    EXPECT_EQ(m->routineCount(), 0u);
}

TEST_F(ReviewTest, EachMomentOfUseAsksThroughItsEntry) {
    const std::vector<std::pair<const char*, void (*)()>> moments = {
        {"guitar library start", &ReviewStrategyManager::atGuitarLibStart},
        {"song game quit", &ReviewStrategyManager::atSongGameQuit},
        {"results dialog", &ReviewStrategyManager::atSongResultsOpen},
        {"progression start", &ReviewStrategyManager::atProgressionStart},
    };
    for (const auto& [what, entry] : moments) {
        SCOPED_TRACE(what);
        engine::Log::clear();
        // Each entry needs an unreviewed profile, or the first one's request would block the other
        // three.
        UserPortrait p;
        p.SongPlayTimes = 4;
        useProfile(p);
        const size_t before = h->storeReview().calls().size();
        entry();
        EXPECT_EQ(logCount("request app review"), 1);
        EXPECT_EQ(strategyLines(), std::vector<std::string>{"SongPlayTime"});
        EXPECT_EQ(h->storeReview().calls().size(), before + 2);
    }
}

TEST_F(ReviewTest, TheFourthSongStartHoldsAtTheNextMoment) {
    useProfile(UserPortrait{});
    for (int start = 1; start <= 4; ++start) {
        // What the song game does at each start: raise the counter and write the profile.
        Dao::UserPortraitDao::portrait->SongPlayTimes += 1;
        // The file has to follow the shared object, as the checks on disk read only the file.
        Dao::UserPortraitDao::WritePortraitFile(*Dao::UserPortraitDao::portrait);
        if (start < 4) {
            // After starts one to three the count is still below four, so these moments leave the
            // store untouched.
            ReviewStrategyManager::atSongResultsOpen();
            EXPECT_TRUE(h->storeReview().calls().empty()) << start;
        }
    }
    ReviewStrategyManager::atSongResultsOpen();
    EXPECT_EQ(strategyLines(), std::vector<std::string>{"SongPlayTime"});
    EXPECT_EQ(h->storeReview().calls().front(), "request");
}

TEST_F(ReviewTest, TheFourthProgressionStartAsksInTheSameAction) {
    useProfile(UserPortrait{});
    for (int start = 1; start <= 4; ++start) {
        // The progression player raises and writes the counter, then gives the moment.
        Dao::UserPortraitDao::portrait->playProgressionCount += 1;
        Dao::UserPortraitDao::WritePortraitFile(*Dao::UserPortraitDao::portrait);
        ReviewStrategyManager::atProgressionStart();
        // Starts one to three expect an empty list, the fourth a filled one.
        EXPECT_EQ(h->storeReview().calls().empty(), start < 4) << start;
    }
    EXPECT_EQ(storedProfile().playProgressionCount, 4);
    // The log is not cleared in the loop, so this covers all four moments: a single hit, on the
    // last.
    EXPECT_EQ(strategyLines(), std::vector<std::string>{"ProgressionPlayCountStrategy"});
}

TEST_F(ReviewTest, OneManagerOutlivesScreenChangesAndADuplicateRemovesItself) {
    ReviewStrategyManager* m = ReviewStrategyManager::Instance();
    EXPECT_EQ(m->element().name(), "ReviewStrategyManager");
    // Guards the fixed indices below; the order of this table is the order in which strategies are
    // tried.
    ASSERT_EQ(m->strategyMap.size(), 4u);
    EXPECT_EQ(m->strategyMap[0].first, "SongPlayTime");
    EXPECT_EQ(m->strategyMap[3].first, "ProgressionPlayCountStrategy");

    h->screens().registerScreen("WithManager", [](engine::Element& root) {
        // A second manager arrives with a screen while the first is alive; it must give way and
        // take its element with it.
        root.createChild("Second").addComponent<ReviewStrategyManager>();
    });
    h->load("WithManager");
    // The duplicate's element is looked up only after a frame has passed.
    h->step();
    EXPECT_EQ(ReviewStrategyManager::Instance(), m);
    EXPECT_EQ(h->screens().find("Second"), nullptr);
    h->load("Other");
    EXPECT_EQ(ReviewStrategyManager::Instance(), m);
    EXPECT_EQ(h->screens().findComponents<ReviewStrategyManager>().size(), 1u);
}

TEST_F(ReviewTest, UnixTimeConversionsAgreeWithTheCalendar) {
    using namespace std::chrono;
    struct Row {
        sys_days day;
        std::int64_t seconds;
    };
    // Known instants: the epoch, the 2000 leap day, the headless clock's start.
    for (const Row r :
         {Row{sys_days{1970y / January / 1}, 0}, Row{sys_days{2000y / February / 29}, 951782400},
          Row{sys_days{2026y / January / 1}, 1767225600}}) {
        // Each instant is checked in both directions, so two errors that cancel out in a round
        // trip would still show.
        EXPECT_EQ(ReviewStrategyManager::DateTimeToUnixTimeStamp(r.day), r.seconds);
        EXPECT_EQ(ReviewStrategyManager::UnixTimeStampToDateTime(r.seconds), r.day);
    }
    // Fractions are cut toward zero on both sides of the epoch.
    using dsec = time_point<system_clock, duration<double>>;
    // Rounding down would give the same 1 for 1.9 but -2 for -1.9, so the negative case tells the
    // two apart.
    EXPECT_EQ(ReviewStrategyManager::DateTimeToUnixTimeStamp(dsec(duration<double>(1.9))), 1);
    EXPECT_EQ(ReviewStrategyManager::DateTimeToUnixTimeStamp(dsec(duration<double>(-1.9))), -1);
}
