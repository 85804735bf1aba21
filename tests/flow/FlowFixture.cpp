/*
 * Runs the app's start screen without a display and drives it frame by frame for the flow tests.
 * launch() builds an engine over the test's data folder, registers the screens and ticks until the
 * Splash controller exists. frames(), advance() and tap() then move time and input, while shown(),
 * screen() and profileText() read the outcome. The engine owns the objects behind audio and
 * device, so those pointers hold only until quit() or the next launch(). The data folder lasts for
 * the whole test, which lets a second launch() act as a second start.
 */
#include "FlowFixture.h"

#include <fstream>
#include <sstream>

#include "foundation/Util.h"
#include "foundation/flow/PageSettings.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

Button* addButton(Element& parent, const std::string& name, Vec2 pos) {
    Element& e = parent.createChild(name);
    e.rect().anchoredPosition = pos;
    e.rect().sizeDelta = {200, 80};
    e.addComponent<Image>();
    return &e.addComponent<Button>();
}

void buildSplash(Element& root) {
    Element& holder = root.createChild("Splash_Origin");
    auto& c = holder.addComponent<Controller::Splash_Origin>();
    Element& mask = root.createChild("AcceptMask");
    mask.rect().stretch();
    mask.addComponent<Image>();
    Element& welcome = mask.createChild("WelcomPart");
    welcome.rect().stretch();
    Element& cannot = mask.createChild("CannotPart");
    cannot.rect().stretch();
    // The controller reaches its parts through these pointers, so they are set while the screen is
    // being built, before start() runs.
    c.AcceptMask = &mask;
    c.WelcomPart = &welcome;
    c.CannotPart = &cannot;
    c.privacyBtn = addButton(welcome, "privacyBtn", {-300, 0});
    c.termBtn = addButton(welcome, "termBtn", {300, 0});
    c.optionBtn = addButton(welcome, "optionBtn", {-300, -200});
    c.acceptBtn = addButton(welcome, "acceptBtn", {300, -200});
    // Child of the mask rather than of either view: it can be shown or hidden apart from them, yet
    // vanishes with the mask.
    c.backBtn = addButton(mask, "backBtn", {0, -400});
    Element& voice = root.createChild("audioSource");
    auto& a = voice.addComponent<AudioSource>();
    a.clip = Engine::current().resources().clip("Audios/Start");
    c.audioSource = &a;
}

}  // namespace

void FlowTest::SetUp() {
    char tmpl[] = "/tmp/six_flow_XXXXXX";
    // mkdtemp writes the final name over the X's, so the template has to be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir = tmpl;
    Log::setEcho(false);
    // The settings are shared by the whole process; without this, an address set by one test would
    // reach the next.
    Util::PageSettings::current().reset();
}

void FlowTest::TearDown() {
    // The engine ends before its folder is deleted.
    quit();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}

void FlowTest::launch() {
    quit();
    // Each run is a new process as far as static state is concerned; the page addresses are
    // the run's settings, as its command line would give them.
    const Util::PageSettings pages = Util::PageSettings::current();
    // The addresses are copied out before the reset and put back after it, so what a test sets
    // before launch() still holds during the run.
    engine::resetStatics();
    Util::PageSettings::current() = pages;
    auto a = std::make_unique<RecordingAudio>();
    auto d = std::make_unique<HeadlessDevice>(dataDir);
    // Taken before the moves below, which leave a and d empty.
    audio = a.get();
    device = d.get();
    engine_ = std::make_unique<Engine>(std::move(a), std::move(d),
                                       Resources(HeadlessEngine::defaultAssetsDir()));
    Screens& s = engine_->screens();
    s.registerScreen("Splash", buildSplash);
    for (const char* name : {"Guitar", "IntroPage", "ChordLib", "GuitarLib", "Solo"}) {
        s.registerScreen(name, [](Element&) {});
    }
    s.loadNow("Splash");
    // The switch happens at the end of the first frame, start() runs on the second.
    frames(2);
    splash = s.findComponent<Controller::Splash_Origin>();
    ASSERT_NE(splash, nullptr);
}

void FlowTest::quit() {
    // Does nothing when no engine exists, so launch() and TearDown() can both call quit() freely.
    engine_.reset();
    audio = nullptr;
    device = nullptr;
    splash = nullptr;
}

void FlowTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine_->tick(1.0f / 60);
    }
}

void FlowTest::advance(float seconds) {
    // Rounding keeps a product just under a whole number from losing a frame: 0.2 s gives 12
    // frames, 2.9 s gives 174.
    frames(int(std::lround(seconds * 60)));
}

void FlowTest::tap(const std::string& element) {
    Element* e = engine_->screens().find(element);
    ASSERT_NE(e, nullptr) << element;
    ASSERT_TRUE(e->activeInHierarchy()) << element;
    const Vec2 p = e->rect().canvasRect().center();
    // Press and release hit the same point with no frame between them, then one frame runs. A
    // screen change asked for by the tap may need a further frame from the caller.
    engine_->input().pointerDown(0, p);
    engine_->input().pointerUp(0, p);
    frames(1);
}

bool FlowTest::shown(const std::string& element) {
    Element* e = engine_->screens().find(element);
    // A name that is not found counts as not shown.
    return e != nullptr && e->activeInHierarchy();
}

std::string FlowTest::screen() {
    return engine_->screens().currentName();
}

std::string FlowTest::profileText() {
    std::ifstream in(dataDir / "userPortrait.json");
    std::stringstream s;
    // If the file cannot be opened nothing is copied and the result is an empty string.
    s << in.rdbuf();
    return s.str();
}
