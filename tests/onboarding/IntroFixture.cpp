#include "IntroFixture.h"

#include "app/screens/AppScreens.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "platform/Log.h"

namespace {

void resetStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::UserPortraitDao::portrait.reset();
}

}  // namespace

void IntroTest::SetUp() {
    engine::Log::setEcho(false);
    engine::Log::clear();
    resetStatics();
    h = std::make_unique<engine::HeadlessEngine>();
    ASSERT_TRUE(h->resources().clip("Audios/Intro1"))
        << "clips missing under " << h->resources().assetsDir();
    app::registerAppScreens(h->engine());
}

void IntroTest::TearDown() {
    h.reset();
    resetStatics();
}

void IntroTest::openIntro(const std::string& language) {
    h->device().setLanguage(language);
    h->load("IntroPage");
    c = h->screens().findComponent<Controller::IntroPageController>();
    ASSERT_NE(c, nullptr);
    h->step();  // start(): page 1 animation and the held background load
    h->audio().clear();
}

void IntroTest::next() {
    h->tap(engine::HeadlessEngine::centerOf(c->wizardBt->element()));
    h->step();
}

std::vector<std::string> IntroTest::block() const {
    return {c->Title->text, c->descT1->text, c->descT2->text, c->descT3->text};
}

engine::Element& IntroTest::el(const std::string& name) const {
    engine::Element* e = h->screens().find(name);
    EXPECT_NE(e, nullptr) << name;
    return *e;
}

std::vector<std::pair<std::string, double>> IntroTest::startsSince(size_t from) const {
    std::vector<std::pair<std::string, double>> out;
    const auto starts = h->audio().starts();
    for (size_t i = from; i < starts.size(); ++i) {
        out.emplace_back(starts[i].clip, starts[i].time);
    }
    return out;
}
