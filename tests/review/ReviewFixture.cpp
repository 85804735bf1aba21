/*
 * Passes a profile through the real profile file: `useProfile` writes it and has the DAO read it
 * back, while `storedProfile` parses the same file by itself, so checks see what reached the disk
 * and not the object in memory.
 */
#include "ReviewFixture.h"

#include <nlohmann/json.hpp>

#include "foundation/UserDao.h"
#include "platform/Log.h"

void ReviewTest::SetUp() {
    HeadlessAppTest::SetUp();
    h->screens().registerScreen("Other", [](engine::Element&) {});
    h->load("Blank");
}

void ReviewTest::useProfile(const UserPortrait& p) const {
    Dao::UserPortraitDao::WritePortraitFile(p);
    Dao::UserPortraitDao::GetPortraitFromFile();
}

std::string ReviewTest::profileText() const {
    return readData("userPortrait.json");
}

UserPortrait ReviewTest::storedProfile() const {
    const auto j = nlohmann::json::parse(profileText());
    // Absent keys fall back to the given defaults, but text that is not JSON makes `parse` throw.
    // Fields not copied here, such as `playChordsCount`, keep their initial values.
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
