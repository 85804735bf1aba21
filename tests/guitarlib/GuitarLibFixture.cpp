#include "GuitarLibFixture.h"

#include <fstream>
#include <sstream>

#include "app/screens/GuitarLibScreen.h"
#include "app/screens/GuitarScreen.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"
#include "review/ReviewStrategyManager.h"

namespace {

void resetStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::ChordDao::Reset();
    Dao::UserPortraitDao::portrait.reset();
    Logic::ResourceManager::ResetForTests();
    Logic::ChordCollectionLogic::ResetForTests();
    Util::ReviewStrategyManager::ResetForTests();
    auto& bar = ObjectPool::ChordCollectionPool::Instance();
    bar.chordCollections.clear();
    bar.chordItemCollections.clear();
    auto& strings = ObjectPool::GuitarStringPool::Instance();
    strings.guitarStringDic.clear();
    strings.guitarStringNoteDic.clear();
}

}  // namespace

void GuitarLibTest::SetUp() {
    engine::Log::setEcho(false);
    engine::Log::clear();
    resetStatics();
    h = std::make_unique<engine::HeadlessEngine>();
    ASSERT_TRUE(h->resources().clip("Audios/Electric/27"))
        << "clips missing under " << h->resources().assetsDir();
    h->screens().registerScreen("Guitar", buildGuitarScreen);
    h->screens().registerScreen("GuitarLib", app::buildGuitarLibScreen);
    h->screens().registerScreen("Blank", [](engine::Element&) {});
    h->load("Blank");
}

void GuitarLibTest::TearDown() {
    h.reset();
    resetStatics();
}

void GuitarLibTest::setInstrument(const std::string& name) const {
    std::ofstream out(h->dataDir() / "user_guitar.json", std::ios::binary | std::ios::trunc);
    out << R"({"name":")" << name << R"(","bgPath":"Images/Skin)" << name << R"("})";
}

std::string GuitarLibTest::instrumentFile() const {
    std::ifstream in(h->dataDir() / "user_guitar.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void GuitarLibTest::setProfile(int songs) const {
    UserPortrait p;
    p.isTermAccept = true;
    p.SongPlayTimes = songs;
    Dao::UserPortraitDao::WritePortraitFile(p);
}

void GuitarLibTest::openLibrary() {
    h->load("GuitarLib");
    h->step();
}

Controller::GtLibStyleContoller& GuitarLibTest::lib() const {
    auto* c = h->screens().findComponent<Controller::GtLibStyleContoller>();
    if (c == nullptr)
        throw std::runtime_error("no GtLibStyleContoller");
    return *c;
}

void GuitarLibTest::dragBy(float dx, float seconds) {
    const engine::Vec2 from = engine::HeadlessEngine::centerOf(el("GtLibRect"));
    h->swipe({from, {from.x + dx, from.y}}, seconds);
    h->step();
}

void GuitarLibTest::choose() {
    h->tap(engine::HeadlessEngine::centerOf(el("ChooseButton")));
    h->step();
}

engine::Element& GuitarLibTest::el(const std::string& name) const {
    engine::Element* e = h->screens().find(name);
    EXPECT_NE(e, nullptr) << name;
    if (e == nullptr)
        throw std::runtime_error("no element " + name);
    return *e;
}
