/*
 * Asks the store's review service for a rating once the profile shows enough use. The static hooks
 * fetch the single manager and call RequestAppReview(), which checks the reviewed flag, the
 * one-day gap and then the strategies in order; the first that holds writes the profile and starts
 * a coroutine for the two-step exchange with the service. Set-up runs from Instance() or awake(),
 * whichever comes first, and the shared `instance` pointer is dropped when its element is
 * destroyed or the statics are reset.
 */
#include "review/ReviewStrategyManager.h"

#include "foundation/UserDao.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace Util {

const bool ReviewStrategyManager::staticsRegistered_ =
    engine::registerStaticReset([] { instance = nullptr; });

namespace {

constexpr std::int64_t kOneDaySeconds = 24 * 60 * 60;

engine::Screens& screens() {
    return engine::Engine::current().screens();
}

// The shared profile, loaded on first need.
UserPortrait& profile() {
    if (!Dao::UserPortraitDao::portrait)
        Dao::UserPortraitDao::GetPortraitFromFile();
    return *Dao::UserPortraitDao::portrait;
}

void writeProfile() {
    Dao::UserPortraitDao::WritePortraitFile(profile());
}

}  // namespace

ReviewStrategyManager* ReviewStrategyManager::Instance() {
    // The pointer may still lead to a destroyed element; forgetting it first lets the search below
    // run.
    if (instance != nullptr && instance->element().isDestroyed())
        instance = nullptr;
    if (instance == nullptr)
        instance = screens().findComponent<ReviewStrategyManager>();
    if (instance == nullptr) {
        engine::Element& holder = screens().persistentRoot().createChild(kElementName);
        instance = &holder.addComponent<ReviewStrategyManager>();
    }
    // Made while a screen is being built, its awake() waits: set it up now.
    instance->setUp();
    return instance;
}

void ReviewStrategyManager::atGuitarLibStart() {
    Instance()->RequestAppReview();
}

void ReviewStrategyManager::atSongGameQuit() {
    Instance()->RequestAppReview();
}

void ReviewStrategyManager::atSongResultsOpen() {
    Instance()->RequestAppReview();
}

void ReviewStrategyManager::atProgressionStart() {
    Instance()->RequestAppReview();
}

void ReviewStrategyManager::awake() {
    if (instance != nullptr && instance != this && !instance->element().isDestroyed()) {
        // A second manager placed in a screen: the first one stays.
        element().destroy();
        return;
    }
    setUp();
}

void ReviewStrategyManager::setUp() {
    // Both Instance() and awake() come here; the flag makes the second call do nothing.
    if (setUp_)
        return;
    setUp_ = true;
    instance = this;
    screens().keepAlive(element());
    _reviewManager = engine::Engine::current().storeReview();
    InitializeStrategies();
}

void ReviewStrategyManager::onDestroy() {
    // A rejected second manager also ends here, and must not clear the pointer to the first.
    if (instance == this)
        instance = nullptr;
}

ReviewStrategyManager::~ReviewStrategyManager() {
    if (instance == this)
        instance = nullptr;
}

void ReviewStrategyManager::InitializeStrategies() {
    strategyMap.clear();
    // Order matters: RequestAppReview() stops at the first entry that holds, so later ones are
    // tried only when the earlier ones fail.
    strategyMap.emplace_back("SongPlayTime", &ReviewStrategyManager::SongPlayTimeStrategy);
    strategyMap.emplace_back("PageFuncReview", &ReviewStrategyManager::PageFuncViewStrategy);
    strategyMap.emplace_back("ChordPlayCountStrategy",
                             &ReviewStrategyManager::ChordPlayCountStrategy);
    strategyMap.emplace_back("ProgressionPlayCountStrategy",
                             &ReviewStrategyManager::ProgressionPlayCountStrategy);
}

bool ReviewStrategyManager::SongPlayTimeStrategy() {
    return profile().SongPlayTimes > 3;
}

bool ReviewStrategyManager::PageFuncViewStrategy() {
    const UserPortrait& p = profile();
    // One started song is enough here, against four in SongPlayTimeStrategy(), as the three views
    // must have been seen too.
    return p.ChordLibViewed && p.GuitarLibViewd && p.PatLibViewed && p.SongPlayTimes > 0;
}

bool ReviewStrategyManager::ChordPlayCountStrategy() {
    return profile().playChordsCount > 3;
}

bool ReviewStrategyManager::ProgressionPlayCountStrategy() {
    return profile().playProgressionCount > 3;
}

void ReviewStrategyManager::RequestAppReview() {
    engine::Log::info("request app review");
    if (profile().isReviewed) {
        engine::Log::info("user has reviewed, skip");
        return;
    }
    const engine::WallClock* wall = engine::Engine::current().wallClock();
    if (wall == nullptr) {
        // Without a calendar the one-day rule cannot be kept: ask nothing.
        engine::Log::warning("no wall clock, review request skipped");
        return;
    }
    const std::int64_t now = DateTimeToUnixTimeStamp(wall->now());
    // Exactly 86400 seconds passes and 86399 does not. If the clock was set back behind the stored
    // time, the difference is negative, which also skips.
    if (now - profile().lastReviewTimestamp < kOneDaySeconds) {
        engine::Log::info("less than 1 day, skip");
        return;
    }
    for (const auto& [name, strategy] : strategyMap) {
        if ((this->*strategy)()) {
            engine::Log::info("hit strategy: " + name);
            requestAppStoreReview();
            return;
        }
    }
}

void ReviewStrategyManager::requestAppStoreReview() {
    const engine::WallClock* wall = engine::Engine::current().wallClock();
    if (wall != nullptr)
        profile().lastReviewTimestamp = DateTimeToUnixTimeStamp(wall->now());
    // Stores the time before the exchange starts rather than after it, so an exchange cut short
    // still counts as an attempt.
    writeProfile();
    // The exchange can last beyond this call and its result is not read here, so the flag below is
    // stored whatever the service answers.
    startRoutine(requestGoogleReview());
    profile().isReviewed = true;
    writeProfile();
}

engine::Routine ReviewStrategyManager::requestGoogleReview() {
    if (_reviewManager == nullptr)
        co_return;
    // The shared_ptr lives in the coroutine frame across the wait, which keeps the object behind
    // the plain pointer alive.
    std::shared_ptr<engine::ReviewOperation> request = _reviewManager->requestReviewFlow();
    // The predicates hold plain pointers: GCC 12 destroys a co_await's temporaries twice, which
    // dropped a captured shared_ptr's count below the frame's own and freed the operation.
    const engine::ReviewOperation* asked = request.get();
    if (!request->done)
        co_await engine::waitUntil([asked] { return asked->done; });
    // Without a ticket there is nothing to launch, so a failed first step ends the routine.
    if (request->error != 0 || !request->ticket)
        co_return;
    _playReviewInfo = request->ticket;
    std::shared_ptr<engine::ReviewOperation> launch =
        _reviewManager->launchReviewFlow(*_playReviewInfo);
    const engine::ReviewOperation* launched = launch.get();
    if (!launch->done)
        co_await engine::waitUntil([launched] { return launched->done; });
    _playReviewInfo.reset();
}

std::chrono::sys_seconds ReviewStrategyManager::UnixTimeStampToDateTime(
    std::int64_t unixTimeStamp) {
    return std::chrono::sys_seconds{std::chrono::seconds{unixTimeStamp}};
}

// Fractions are dropped: 1.9 s after the epoch gives 1, and 1.9 s before it gives -1.
std::int64_t ReviewStrategyManager::DateTimeToUnixTimeStamp(
    std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>> dateTime) {
    // duration_cast truncates toward zero, also before 1970.
    return std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch()).count();
}

}  // namespace Util
