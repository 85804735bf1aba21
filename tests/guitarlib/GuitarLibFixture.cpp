/*
 * Drives the real screens through stored files and touches: setInstrument and setProfile must run
 * before the screen that reads them loads, while the drag and choose helpers need the library
 * already open.
 */
#include "GuitarLibFixture.h"

#include "app/GuitarScreen.h"
#include "guitarlib/GuitarLibScreen.h"

void GuitarLibTest::SetUp() {
    HeadlessAppTest::SetUp();
    // Stops early if the sound assets are not found, since tests compare clip paths.
    ASSERT_TRUE(hasClip("Audios/Electric/27"));
    h->screens().registerScreen("Guitar", screens::buildGuitarScreen);
    h->screens().registerScreen("GuitarLib", screens::buildGuitarLibScreen);
    h->load("Blank");
}

void GuitarLibTest::setInstrument(const std::string& name) const {
    putData("user_guitar.json",
            R"({"name":")" + name + R"(","bgPath":"Images/Skin)" + name + R"("})");
}

std::string GuitarLibTest::instrumentFile() const {
    return readData("user_guitar.json");
}

void GuitarLibTest::setProfile(int songs) const {
    UserPortrait p = returningUser();
    p.SongPlayTimes = songs;
    storeProfile(p);
}

void GuitarLibTest::openLibrary() {
    h->load("GuitarLib");
    h->step();
}

Controller::GtLibStyleContoller& GuitarLibTest::lib() const {
    auto* c = h->screens().findComponent<Controller::GtLibStyleContoller>();
    // Throws because a reference cannot be null. The reference holds only while this screen is
    // loaded.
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
