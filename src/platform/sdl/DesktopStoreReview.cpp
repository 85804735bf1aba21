/*
 * Review operations are returned already done, so a caller that polls done never waits, and the
 * clock reads the system time.
 */
#include "platform/sdl/DesktopStoreReview.h"

#include "platform/Log.h"

namespace engine::sdl {

std::shared_ptr<ReviewOperation> DesktopStoreReview::requestReviewFlow() {
    Log::info("store review: no app store on the desktop, no rating sheet shown");
    auto op = std::make_shared<ReviewOperation>();
    op->ticket = ReviewTicket{1};
    op->done = true;
    return op;
}

std::shared_ptr<ReviewOperation> DesktopStoreReview::launchReviewFlow(const ReviewTicket&) {
    auto op = std::make_shared<ReviewOperation>();
    op->done = true;
    return op;
}

std::chrono::sys_seconds SystemWallClock::now() const {
    // The cast is needed because system_clock may tick finer than seconds; it drops the fraction.
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace engine::sdl
