#include "GuitarFixture.h"

#include <fstream>

#include "app/screens/GuitarScreen.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"

namespace {

void resetStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::ChordDao::Reset();
    Dao::UserPortraitDao::portrait.reset();
    Logic::ResourceManager::ResetForTests();
    Logic::ChordCollectionLogic::ResetForTests();
    auto& bar = ObjectPool::ChordCollectionPool::Instance();
    bar.chordCollections.clear();
    bar.chordItemCollections.clear();
    auto& strings = ObjectPool::GuitarStringPool::Instance();
    strings.guitarStringDic.clear();
    strings.guitarStringNoteDic.clear();
}

}  // namespace

void GuitarTest::SetUp() {
    engine::Log::setEcho(false);
    engine::Log::clear();
    resetStatics();
    h = std::make_unique<engine::HeadlessEngine>();
    ASSERT_TRUE(h->resources().clip("Audios/Acoustic/27"))
        << "clips missing under " << h->resources().assetsDir();
    h->screens().registerScreen("Guitar", buildGuitarScreen);
    h->screens().registerScreen("Blank", [](engine::Element&) {});
    h->load("Blank");
}

void GuitarTest::TearDown() {
    h.reset();
    resetStatics();
}

void GuitarTest::loadGuitar() {
    h->load("Guitar");
    h->step();
}

void GuitarTest::putData(const std::string& name, const std::string& text) const {
    std::ofstream out(h->dataDir() / name, std::ios::binary | std::ios::trunc);
    out << text;
}

void GuitarTest::setInstrument(const std::string& name) const {
    putData("user_guitar.json",
            R"({"name":")" + name + R"(","bgPath":"Images/Skin)" + name + R"("})");
}

void GuitarTest::setProfile(bool beginner) const {
    UserPortrait p;
    p.isTermAccept = true;
    p.isBeginner = beginner;
    Dao::UserPortraitDao::WritePortraitFile(p);
}

engine::Element& GuitarTest::el(const std::string& name) const {
    engine::Element* e = h->screens().find(name);
    EXPECT_NE(e, nullptr) << name;
    if (e == nullptr)
        throw std::runtime_error("no element " + name);
    return *e;
}

engine::Vec2 GuitarTest::stringCentre(int n) const {
    return engine::HeadlessEngine::centerOf(el("String_" + std::to_string(n)));
}

std::vector<std::string> GuitarTest::startedClips() const {
    std::vector<std::string> out;
    for (const std::string& c : h->audio().startedClips()) {
        const size_t slash = c.rfind('/');
        out.push_back(slash == std::string::npos ? c : c.substr(slash + 1));
    }
    return out;
}

Chord GuitarTest::chord(const std::string& frets, const std::string& fingers, int id) {
    Chord c;
    c.Id = id;
    c.Root = c.Mod = c.Full = c.Alt = "T" + std::to_string(id);
    c.Frets = frets;
    c.Fingers = fingers;
    return c;
}
