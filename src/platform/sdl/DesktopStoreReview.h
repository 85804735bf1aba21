#pragma once
// Review service and wall clock of the desktop build.

#include "platform/StoreReview.h"

namespace engine::sdl {

/// The desktop has no app store: both steps complete at once without error, nothing is shown,
/// and one log line says so. No rating is ever reported as given.
class DesktopStoreReview : public StoreReview {
  public:
    /// Completes at once with a ticket and logs that no store is there.
    std::shared_ptr<ReviewOperation> requestReviewFlow() override;
    /// Completes at once; nothing is shown.
    std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket) override;
};

/// The system's calendar clock.
class SystemWallClock : public WallClock {
  public:
    /// The system clock's UTC time, whole seconds.
    std::chrono::sys_seconds now() const override;
};

}  // namespace engine::sdl
