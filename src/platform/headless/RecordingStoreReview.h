#pragma once
// Review service and wall clock of the headless backend: tests see and steer every call.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/StoreReview.h"

namespace engine {

/// Records each call; completes at once unless held, with the error code the test chose.
class RecordingStoreReview : public StoreReview {
  public:
    /// Records "request"; completes (unless held) with the chosen error, or a new ticket.
    std::shared_ptr<ReviewOperation> requestReviewFlow() override;
    /// Records "launch <ticket id>"; completes (unless held) without error.
    std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket) override;

    /// "request" and "launch <ticket id>", in call order.
    const std::vector<std::string>& calls() const { return calls_; }
    /// Error code the next requests complete with (0 = a ticket is handed out).
    void setRequestError(int code) { requestError_ = code; }
    /// While held, operations stay pending until completePending().
    void setHold(bool hold) { hold_ = hold; }
    /// Completes every pending operation now; returns how many.
    int completePending();
    /// Operations not completed yet.
    int pendingCount() const { return int(pending_.size()); }

  private:
    std::shared_ptr<ReviewOperation> begin(std::string call, int error, bool withTicket);
    std::vector<std::string> calls_;
    std::vector<std::shared_ptr<ReviewOperation>> pending_;
    std::vector<int> pendingError_;
    std::vector<bool> pendingTicket_;
    int requestError_ = 0;
    bool hold_ = false;
    std::uint64_t nextTicket_ = 1;
};

/// A wall clock that starts at a fixed instant and runs with the engine's virtual clock;
/// shift() jumps it (a day passes without simulating its frames).
class VirtualWallClock : public WallClock {
  public:
    /// Starts at `start` (default 2026-01-01 00:00:00 UTC) at virtual time 0.
    explicit VirtualWallClock(std::chrono::sys_seconds start = defaultStart());
    /// The start plus the engine's unscaled virtual time plus every shift, whole seconds.
    std::chrono::sys_seconds now() const override;
    void shift(std::chrono::seconds by) { offset_ += by; }  ///< Moves the clock by `by`.
    /// 2026-01-01 00:00:00 UTC.
    static std::chrono::sys_seconds defaultStart();

  private:
    std::chrono::sys_seconds start_;
    std::chrono::seconds offset_{0};
};

}  // namespace engine
