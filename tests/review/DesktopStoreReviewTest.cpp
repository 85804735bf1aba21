/*
 * Checks that the desktop review service finishes both its request and its launch within the calls
 * themselves, and that the wall clock agrees with the system clock.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/sdl/DesktopStoreReview.h"

TEST(DesktopStoreReview, CompletesBothStepsAtOnceShowsNothingAndLogsOneLine) {
    engine::Log::setEcho(false);
    // The log is static, so lines left from earlier would spoil the count of one.
    engine::Log::clear();
    engine::sdl::DesktopStoreReview service;
    auto request = service.requestReviewFlow();
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, 0);
    ASSERT_TRUE(request->ticket.has_value());
    auto launch = service.launchReviewFlow(*request->ticket);
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(launch->error, 0);
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_NE(engine::Log::lines()[0].text.find("no app store"), std::string::npos);
}

TEST(DesktopStoreReview, TheWallClockIsTheSystemCalendar) {
    using namespace std::chrono;
    // Both bounds are cut to whole seconds: against a reading of 10 s, an uncut 10.9 s would fail
    // as lower bound.
    const auto before = time_point_cast<seconds>(system_clock::now());
    const auto now = engine::sdl::SystemWallClock().now();
    const auto after = time_point_cast<seconds>(system_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
