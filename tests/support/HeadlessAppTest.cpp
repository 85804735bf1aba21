#include "support/HeadlessAppTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "platform/Log.h"
#if SIX_HAS_GUITAR
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#endif
#if SIX_HAS_PATTERNS
#include "patterns/PatternCollection.h"
#endif
#if SIX_HAS_CHORDLIB
#include "chordlib/CrdLibController.h"
#endif
#if SIX_HAS_REVIEW
#include "review/ReviewStrategyManager.h"
#endif
#if SIX_HAS_SONGGAME
#include "songgame/CrdGameController.h"
#endif

void resetAppStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::ChordDao::Reset();
    Dao::UserPortraitDao::portrait.reset();
#if SIX_HAS_GUITAR
    Logic::ResourceManager::ResetForTests();
    Logic::ChordCollectionLogic::ResetForTests();
    auto& bar = ObjectPool::ChordCollectionPool::Instance();
    bar.chordCollections.clear();
    bar.chordItemCollections.clear();
    auto& strings = ObjectPool::GuitarStringPool::Instance();
    strings.guitarStringDic.clear();
    strings.guitarStringNoteDic.clear();
#endif
#if SIX_HAS_PATTERNS
    ObjectPool::PatternCollection::Instance().chosenPats.clear();
#endif
#if SIX_HAS_CHORDLIB
    Controller::CrdLibController::ResetForTests();
#endif
#if SIX_HAS_REVIEW
    Util::ReviewStrategyManager::ResetForTests();
#endif
#if SIX_HAS_SONGGAME
    Controller::CrdGameController::RequestAppReviewAtQuit = nullptr;
    Controller::CrdGameController::RequestAppReviewAtResults = nullptr;
#endif
}

void HeadlessAppTest::SetUp() {
    engine::Log::setEcho(std::getenv("SIX_LOG") != nullptr);
    engine::Log::clear();
    resetAppStatics();
    h = std::make_unique<engine::HeadlessEngine>();
    h->screens().registerScreen("Blank", [](engine::Element&) {});
}

void HeadlessAppTest::TearDown() {
    h.reset();
    resetAppStatics();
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
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string HeadlessAppTest::readData(const std::string& name) const {
    std::ifstream in(h->dataDir() / name, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

engine::Element& HeadlessAppTest::el(const std::string& name) const {
    engine::Element* e = h->screens().find(name);
    EXPECT_NE(e, nullptr) << name;
    if (e == nullptr)
        throw std::runtime_error("no element " + name);
    return *e;
}
