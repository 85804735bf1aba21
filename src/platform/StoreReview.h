#pragma once
// The store's in-app review service and the wall clock, as the app reaches them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

/// The store's permission to show one rating sheet.
struct ReviewTicket {
    std::uint64_t id = 0;  ///< Service-chosen identity of the ticket.
};

/// One operation of the review service; the service completes it later, on the main thread.
struct ReviewOperation {
    bool done = false;                   ///< True once the service has completed it.
    int error = 0;                       ///< 0 = no error; otherwise the service's error code.
    std::optional<ReviewTicket> ticket;  ///< A requested flow's ticket, when it had no error.
};

/// The store's in-app review service: two operations, each completing later with an error code.
/// The app never learns whether the user rated.
class StoreReview {
  public:
    virtual ~StoreReview() = default;
    /// Asks the store for a review flow; completes with an error code and, without error, a ticket.
    virtual std::shared_ptr<ReviewOperation> requestReviewFlow() = 0;
    /// Lets the store show (or skip) its rating sheet for `ticket`; completes when it is over.
    virtual std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket) = 0;
};

/// Calendar time of the device (UTC), for rules counted in days rather than frames.
class WallClock {
  public:
    virtual ~WallClock() = default;
    /// The current UTC time in whole seconds.
    virtual std::chrono::sys_seconds now() const = 0;
};

}  // namespace engine
