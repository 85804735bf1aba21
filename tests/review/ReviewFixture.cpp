#include "ReviewFixture.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "platform/Log.h"
#include "review/ReviewStrategyManager.h"

namespace {
void resetStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::UserPortraitDao::portrait.reset();
    Util::ReviewStrategyManager::ResetForTests();
}
}  // namespace

void ReviewTest::SetUp() {
    engine::Log::setEcho(false);
    engine::Log::clear();
    resetStatics();
    h = std::make_unique<engine::HeadlessEngine>();
    h->screens().registerScreen("Blank", [](engine::Element&) {});
    h->screens().registerScreen("Other", [](engine::Element&) {});
    h->load("Blank");
}

void ReviewTest::TearDown() {
    h.reset();
    resetStatics();
}

void ReviewTest::useProfile(const UserPortrait& p) const {
    Dao::UserPortraitDao::WritePortraitFile(p);
    Dao::UserPortraitDao::GetPortraitFromFile();
}

std::string ReviewTest::profileText() const {
    std::ifstream in(h->dataDir() / "userPortrait.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

UserPortrait ReviewTest::storedProfile() const {
    const auto j = nlohmann::json::parse(profileText());
    UserPortrait p;
    p.isReviewed = j.value("isReviewed", false);
    p.lastReviewTimestamp = j.value("lastReviewTimestamp", std::int64_t{0});
    p.SongPlayTimes = j.value("SongPlayTimes", 0);
    p.GuitarLibViewd = j.value("GuitarLibViewd", false);
    p.playProgressionCount = j.value("playProgressionCount", 0);
    return p;
}

int ReviewTest::logCount(const std::string& text) {
    int n = 0;
    for (const engine::LogLine& l : engine::Log::lines())
        if (l.text.find(text) != std::string::npos)
            ++n;
    return n;
}

std::int64_t ReviewTest::wallNow() const {
    return h->wallClock().now().time_since_epoch().count();
}
