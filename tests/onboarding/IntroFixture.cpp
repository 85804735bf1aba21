#include "IntroFixture.h"

#include "app/AppScreens.h"

void IntroTest::SetUp() {
    HeadlessAppTest::SetUp();
    ASSERT_TRUE(hasClip("Audios/Intro1"));
    screens::registerAppScreens(h->engine());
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

std::vector<std::pair<std::string, double>> IntroTest::startsSince(size_t from) const {
    std::vector<std::pair<std::string, double>> out;
    const auto starts = h->audio().starts();
    for (size_t i = from; i < starts.size(); ++i) {
        out.emplace_back(starts[i].clip, starts[i].time);
    }
    return out;
}
