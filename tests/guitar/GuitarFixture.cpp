/*
 * Starts a guitar test on the blank screen with the guitar screen registered but not loaded, so
 * that the test can first write its instrument, profile or chord data and then call loadGuitar.
 */
#include "GuitarFixture.h"

#include "app/GuitarScreen.h"
#include "foundation/UserDao.h"

void GuitarTest::SetUp() {
    HeadlessAppTest::SetUp();
    // A fatal failure here leaves SetUp at once and skips the test body, so a missing clip shows
    // up as this one clear error.
    ASSERT_TRUE(hasClip("Audios/Acoustic/27"));
    h->screens().registerScreen("Guitar", screens::buildGuitarScreen);
    h->load("Blank");
}

void GuitarTest::loadGuitar() {
    h->load("Guitar");
    h->step();
}

void GuitarTest::setInstrument(const std::string& name) const {
    putData("user_guitar.json",
            R"({"name":")" + name + R"(","bgPath":"Images/Skin)" + name + R"("})");
}

void GuitarTest::setProfile(bool beginner) const {
    UserPortrait p = returningUser();
    p.isBeginner = beginner;
    storeProfile(p);
}

engine::Vec2 GuitarTest::stringCentre(int n) const {
    return engine::HeadlessEngine::centerOf(el("String_" + std::to_string(n)));
}

std::vector<std::string> GuitarTest::startedClips() const {
    std::vector<std::string> out;
    for (const std::string& c : h->audio().startedClips()) {
        const size_t slash = c.rfind('/');
        // "Audios/Acoustic/27" becomes "27"; a name without a slash is kept whole.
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
