/*
 * Gives each test its own headless engine and helpers to reach its files and elements. SetUp
 * builds the engine on freshly reset statics and TearDown destroys it before resetting them again.
 * The helpers work through that engine, so a suite with its own SetUp must call this one before
 * using them.
 */
#include "support/HeadlessAppTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

void HeadlessAppTest::SetUp() {
    engine::Log::setEcho(std::getenv("SIX_LOG") != nullptr);
    engine::Log::clear();
    // Reset before the engine is made, so its construction can't pick up state from an earlier
    // test.
    engine::resetStatics();
    h = std::make_unique<engine::HeadlessEngine>();
    h->screens().registerScreen("Blank", [](engine::Element&) {});
}

void HeadlessAppTest::TearDown() {
    // The engine goes first, so nothing its destruction touches or leaves in the statics survives
    // the reset.
    h.reset();
    engine::resetStatics();
}

::testing::AssertionResult HeadlessAppTest::hasClip(const std::string& path) const {
    if (h->resources().clip(path))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "clip " << path << " missing under " << h->resources().assetsDir();
}

::testing::AssertionResult HeadlessAppTest::hasFile(const std::string& path) const {
    if (h->resources().file(path))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no " << path << " in " << h->resources().assetsDir();
}

UserPortrait HeadlessAppTest::returningUser() {
    UserPortrait p;
    p.isTermAccept = true;
    return p;
}

void HeadlessAppTest::storeProfile(const UserPortrait& p) {
    Dao::UserPortraitDao::WritePortraitFile(p);
}

void HeadlessAppTest::putData(const std::string& name, const std::string& text) const {
    const auto file = h->dataDir() / name;
    std::filesystem::create_directories(file.parent_path());
    // Existing content is replaced, and binary mode keeps the bytes as given. The stream closes on
    // return, so the file is complete for the next reader.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string HeadlessAppTest::readData(const std::string& name) const {
    std::ifstream in(h->dataDir() / name, std::ios::binary);
    // The marker tells an absent file from an empty one, which gives an empty string.
    if (!in)
        return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

engine::Element& HeadlessAppTest::el(const std::string& name) const {
    engine::Element* e = h->screens().find(name);
    // EXPECT records the failure but carries on, and ASSERT can't be used in a function that
    // returns a value. The throw therefore ends the test before a null pointer is dereferenced.
    EXPECT_NE(e, nullptr) << name;
    if (e == nullptr)
        throw std::runtime_error("no element " + name);
    return *e;
}
