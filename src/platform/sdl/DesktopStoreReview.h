#pragma once
// Review service and wall clock of the desktop build.

#include "platform/StoreReview.h"

namespace engine::sdl {

/// The desktop has no app store: both steps complete at once without error, nothing is shown,
/// and one log line says so. No rating is ever reported as given.
class DesktopStoreReview : public StoreReview {
  public:
    std::shared_ptr<ReviewOperation> requestReviewFlow() override;
    std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket) override;
};

/// The system's calendar clock.
class SystemWallClock : public WallClock {
  public:
    std::chrono::sys_seconds now() const override;
};

}  // namespace engine::sdl
