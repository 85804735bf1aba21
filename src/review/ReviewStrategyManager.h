#pragma once
// Decides when to ask the store for a rating: once per installation, after enough use.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/StoreReview.h"

namespace Util {

class ReviewStrategyManager;

/// A usage strategy: true = ask for a review now.
using StrategyDelegate = bool (ReviewStrategyManager::*)();

/// Tries the usage strategies at the moments of use and asks the store's review service once.
/// Lives on the element "ReviewStrategyManager", kept across screen changes for the whole run.
class ReviewStrategyManager : public engine::Component {
  public:
    /// Name of the element the manager lives on.
    static constexpr const char* kElementName = "ReviewStrategyManager";

    /// The single manager: the known one, else one in the loaded screens, else a new element.
    static ReviewStrategyManager* Instance();

    /// Moment of use: the "GuitarLib" screen has started (after `GuitarLibViewd` was set).
    static void atGuitarLibStart();
    /// Moment of use: a song game was left with its quit button.
    static void atSongGameQuit();
    /// Moment of use: a song game's results dialog has opened.
    static void atSongResultsOpen();
    /// Moment of use: a chord progression started playing (after `playProgressionCount` was
    /// raised by 1 and written by the progression player).
    static void atProgressionStart();

    /// Checks the profile and the strategies; asks the review service when one holds.
    void RequestAppReview();
    /// Fills `strategyMap` with the four strategies in evaluation order.
    void InitializeStrategies();
    /// `SongPlayTimes` > 3.
    bool SongPlayTimeStrategy();
    /// Chord library, guitar library and pattern panel all seen, and one song started.
    bool PageFuncViewStrategy();
    /// `playChordsCount` > 3.
    bool ChordPlayCountStrategy();
    /// `playProgressionCount` > 3.
    bool ProgressionPlayCountStrategy();
    /// Records the request in the profile and starts the exchange with the review service.
    void requestAppStoreReview();

    /// 1970-01-01 00:00:00 UTC plus `unixTimeStamp` seconds.
    static std::chrono::sys_seconds UnixTimeStampToDateTime(std::int64_t unixTimeStamp);
    /// Seconds from 1970-01-01 00:00:00 UTC to `dateTime`, truncated toward zero.
    static std::int64_t DateTimeToUnixTimeStamp(
        std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>> dateTime);

    /// The strategies by name, in insertion (= evaluation) order.
    std::vector<std::pair<std::string, StrategyDelegate>> strategyMap;

    /// The review service client; null when the backend has none (requests then fail).
    engine::StoreReview* _reviewManager = nullptr;
    /// The ticket between the two steps of a request; none otherwise.
    std::optional<engine::ReviewTicket> _playReviewInfo;

    /// Set-up when its element wakes: a second manager destroys its own element.
    void awake() override;
    /// Forgets the instance when its element goes.
    void onDestroy() override;
    /// Forgets the instance if the element is freed without onDestroy.
    ~ReviewStrategyManager() override;

  private:
    /// The exchange with the review service: request a flow, then launch it with the ticket.
    engine::Routine requestGoogleReview();
    /// Becomes the instance: kept across screens, service client made, strategies entered.
    void setUp();

    static inline ReviewStrategyManager* instance = nullptr;
    static const bool staticsRegistered_;  // the instance's reset, in engine::resetStatics()
    bool setUp_ = false;
};

}  // namespace Util
