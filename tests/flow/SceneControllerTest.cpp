// The screen changer, the navigation buttons and the loading spinner.
#include "FlowFixture.h"
#include "foundation/flow/LoadingCircle.h"
#include "foundation/flow/NavigationButtons.h"
#include "foundation/flow/PageSettings.h"
#include "foundation/flow/SceneController.h"
#include "platform/Image.h"

using namespace engine;
using Util::SceneController;

namespace {

// Puts a navigation button of type T on a new element of the current screen.
template <class T>
Element& navButton(Engine& e, const std::string& name) {
    Element& b = e.screens().currentRoot().createChild(name);
    // The element needs an area of its own for a tap to land on. No Image or Button is added here,
    // so T alone has to make it respond.
    b.rect().sizeDelta = {200, 200};
    b.addComponent<T>();
    return b;
}

}  // namespace

TEST_F(FlowTest, InstanceIsOneKeptAliveElementNamedSceneController) {
    launch();
    SceneController* c = SceneController::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->element().name(), "SceneController");
    // Being under the persistent root is what lets the element outlive the screen changes below.
    EXPECT_TRUE(c->element().isDescendantOf(engine().screens().persistentRoot()));
    EXPECT_EQ(c->exSceneName, "Guitar");
    EXPECT_EQ(SceneController::Instance(), c);
    c->loadRightNow("Solo");
    frames(1);
    EXPECT_EQ(screen(), "Solo");
    EXPECT_EQ(SceneController::Instance(), c);
}

TEST_F(FlowTest, InstanceTakesAControllerPlacedInAScreenAndKeepsIt) {
    launch();
    Element& placed = engine().screens().currentRoot().createChild("Placed");
    // Added before this test first calls Instance(), so that call has an existing controller to
    // find.
    auto& mine = placed.addComponent<SceneController>();
    EXPECT_EQ(SceneController::Instance(), &mine);
    // Leaves the screen on which the controller was placed; the same pointer must still be the
    // instance afterwards.
    SceneController::Instance()->loadRightNow("ChordLib");
    frames(1);
    EXPECT_EQ(SceneController::Instance(), &mine);
}

TEST_F(FlowTest, GoBackWithNothingRememberedGoesToGuitar) {
    launch();
    tap(navButton<Util::GoBack>(engine(), "Back").name());
    // tap() has already run one frame; this one gives the requested screen change time to happen.
    frames(1);
    EXPECT_EQ(screen(), "Guitar");
}

TEST_F(FlowTest, LoadRememberThenLoadExSceneReturns) {
    launch();
    SceneController* c = SceneController::Instance();
    c->loadRightNow("Solo");
    frames(1);
    // Remembers the screen being left, so exSceneName becomes "Solo" while "ChordLib" is loaded.
    c->loadRemember("ChordLib");
    frames(1);
    EXPECT_EQ(screen(), "ChordLib");
    EXPECT_EQ(c->exSceneName, "Solo");
    tap(navButton<Util::GoBack>(engine(), "Back").name());
    frames(1);
    EXPECT_EQ(screen(), "Solo");
    // Going back neither clears the remembered name nor swaps it for "ChordLib", so a second
    // return leads to "Solo" again.
    c->loadExScene();
    frames(1);
    EXPECT_EQ(screen(), "Solo");
}

TEST_F(FlowTest, EachNavigationButtonGoesToItsScreen) {
    struct Case {
        const char* target;
        // Points to one instantiation of navButton, so that buttons of different component types
        // fit in one table.
        Element& (*make)(Engine&, const std::string&);
    };
    const Case cases[] = {
        {"Guitar", navButton<Util::GoGuitar>},
        {"ChordLib", navButton<Util::GoCrdLib>},
        {"GuitarLib", navButton<Util::GoGuitarLib>},
        {"Solo", navButton<Util::GoSolo>},
    };
    launch();
    for (const Case& c : cases) {
        // IntroPage is not a target of any case, so a button that does nothing cannot pass by
        // staying on the previous case's screen.
        SceneController::Instance()->loadRightNow("IntroPage");
        frames(1);
        tap(c.make(engine(), "Nav").name());
        frames(1);
        EXPECT_EQ(screen(), c.target);
    }
}

TEST_F(FlowTest, PageButtonsOpenTheirAddresses) {
    // Set before launch(), which carries the addresses over its static reset. The privacy address
    // is left alone to show its default.
    Util::PageSettings::current().setTermsOfUseUrl("https://example.org/t");
    launch();
    SceneController::Instance()->loadRightNow("Guitar");
    frames(1);
    tap(navButton<Util::OpenPrivacyPolicy>(engine(), "P").name());
    // Both buttons are 200 wide and start at the same place. Moving this one by 400 leaves a gap
    // of 200, so a tap on its centre cannot land on the first.
    navButton<Util::OpenTermOfUse>(engine(), "T").rect().anchoredPosition = {400, 0};
    tap("T");
    ASSERT_EQ(device->openedUrls().size(), 2u);
    EXPECT_EQ(device->openedUrls()[0], Util::kDefaultPrivacyPolicyUrl);
    EXPECT_EQ(device->openedUrls()[1], "https://example.org/t");
    EXPECT_EQ(screen(), "Guitar");
}

TEST_F(FlowTest, LoadWithAnimationShowsTheOverlayThenTheScreen) {
    launch();
    // Templates are registered with the running engine's resources, so this has to follow launch()
    // and come before the animated load that uses the name.
    engine().resources().registerTemplate("Loading", [](Element& root) {
        root.createChild("Spinner").addComponent<Util::LoadingCircle>();
    });
    SceneController* c = SceneController::Instance();
    c->loadRightNow("Guitar");
    frames(1);
    c->loadWithAnimation("Solo");
    EXPECT_EQ(c->loadingMask, "Loading");
    // The overlay is up as soon as the call returns, before any frame has run.
    EXPECT_TRUE(shown("Spinner"));
    ASSERT_NE(c->animatedLoad(), nullptr);
    frames(3);
    EXPECT_EQ(screen(), "Solo");
    // The load can still be queried after it has finished and its overlay has gone.
    EXPECT_TRUE(c->animatedLoad()->isDone());
    EXPECT_FALSE(shown("Spinner"));
}

TEST_F(FlowTest, LoadingCircleTurnsClockwiseAtItsSpeed) {
    launch();
    Element& a = engine().screens().currentRoot().createChild("A");
    auto& fast = a.addComponent<Util::LoadingCircle>();
    Element& b = engine().screens().currentRoot().createChild("B");
    auto& slow = b.addComponent<Util::LoadingCircle>();
    slow.rotateSpeed = 90;
    EXPECT_FLOAT_EQ(fast.rotateSpeed, 300);
    // 30 frames are 0.5 s: 300 degrees per second gives 150 and 90 gives 45. Clockwise is the
    // negative direction.
    frames(30);
    EXPECT_EQ(fast.rectComponent, &a.rect());
    EXPECT_NEAR(a.rect().rotation, -150.0f, 1e-3);
    EXPECT_NEAR(b.rect().rotation, -45.0f, 1e-3);
    // With time scaled to zero the spinner must stand still; at normal speed ten more frames would
    // turn it by another 50 degrees.
    engine().clock().setTimeScale(0);
    frames(10);
    EXPECT_NEAR(a.rect().rotation, -150.0f, 1e-3);
}
