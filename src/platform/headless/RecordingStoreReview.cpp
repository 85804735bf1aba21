/*
 * Review calls are logged and queued by begin(), and completePending() fills in their results, at
 * once or when a held test asks. The caller and the queue share one operation object, so the
 * caller sees done change. The clock is recomputed on every read.
 */
#include "platform/headless/RecordingStoreReview.h"

#include "platform/Engine.h"

namespace engine {

std::shared_ptr<ReviewOperation> RecordingStoreReview::begin(std::string call, int error,
                                                             bool withTicket) {
    calls_.push_back(std::move(call));
    auto op = std::make_shared<ReviewOperation>();
    pending_.push_back(op);
    // The error is fixed here, so a later setRequestError() leaves held requests unchanged.
    pendingError_.push_back(error);
    pendingTicket_.push_back(withTicket);
    // Completes the whole queue, so the first call after a hold is lifted also finishes older
    // ones.
    if (!hold_)
        completePending();
    return op;
}

std::shared_ptr<ReviewOperation> RecordingStoreReview::requestReviewFlow() {
    return begin("request", requestError_, requestError_ == 0);
}

std::shared_ptr<ReviewOperation> RecordingStoreReview::launchReviewFlow(
    const ReviewTicket& ticket) {
    return begin("launch " + std::to_string(ticket.id), 0, false);
}

int RecordingStoreReview::completePending() {
    const int n = int(pending_.size());
    for (int i = 0; i < n; ++i) {
        ReviewOperation& op = *pending_[size_t(i)];
        op.error = pendingError_[size_t(i)];
        if (pendingTicket_[size_t(i)])
            op.ticket = ReviewTicket{nextTicket_++};
        op.done = true;
    }
    pending_.clear();
    pendingError_.clear();
    pendingTicket_.clear();
    return n;
}

VirtualWallClock::VirtualWallClock(std::chrono::sys_seconds start) : start_(start) {}

std::chrono::sys_seconds VirtualWallClock::defaultStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / January / 1};
}

std::chrono::sys_seconds VirtualWallClock::now() const {
    Engine* e = Engine::currentOrNull();
    // Fractions are dropped: 59.9 counts as 59; without an engine, run is 0.
    const auto run = std::chrono::seconds(e ? long(e->clock().unscaledTime()) : 0L);
    return start_ + offset_ + run;
}

}  // namespace engine
