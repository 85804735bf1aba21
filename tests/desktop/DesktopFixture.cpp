/*
 * Turns a test's steps into engine input on a headless app. Keys and wheel turns go in through the
 * engine's own keyboard and input, and one step follows each, so a test can check the effect at
 * once. SetUp has to run first, as it registers the screens that open loads.
 */
#include "DesktopFixture.h"

#include "app/AppScreens.h"
#include "platform/Keyboard.h"

void DesktopTest::SetUp() {
    HeadlessAppTest::SetUp();
    screens::registerAppScreens(h->engine());
    bindings = &desktop::KeyBindings::install();
    storeProfile(returningUser());
}

void DesktopTest::open(const std::string& screen) {
    h->load(screen);
    h->frames(3);
}

void DesktopTest::key(const std::string& name) {
    const std::optional<engine::KeyEvent> k = engine::keyFromName(name);
    // A name that is not a key ends this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(k) << name;
    h->engine().keyboard().press(*k);
    h->step();
}

void DesktopTest::keys(const std::vector<std::string>& names) {
    for (const std::string& n : names)
        key(n);
}

void DesktopTest::wheel(const std::string& name, float notches) {
    h->engine().input().wheel(engine::HeadlessEngine::centerOf(el(name)), {0, notches});
    h->step();
}

std::vector<std::string> DesktopTest::clips() const {
    std::vector<std::string> out;
    for (const std::string& c : h->audio().startedClips()) {
        const size_t slash = c.rfind('/');
        out.push_back(slash == std::string::npos ? c : c.substr(slash + 1));
    }
    return out;
}
