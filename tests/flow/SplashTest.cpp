// The start screen: acceptance once, the start sound, the display kept awake, the hand-over.
#include <nlohmann/json.hpp>

#include "FlowFixture.h"
#include "foundation/flow/PageSettings.h"

namespace {

nlohmann::json parse(const std::string& text) {
    // The last argument turns exceptions off: unreadable text gives a discarded value instead of
    // throwing.
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace

TEST_F(FlowTest, FirstStartAsksWithTheWelcomeViewAndWaitsForever) {
    launch();
    EXPECT_EQ(engine().clock().targetFrameRate(), 60);
    EXPECT_TRUE(shown("AcceptMask"));
    EXPECT_TRUE(shown("WelcomPart"));
    EXPECT_FALSE(shown("CannotPart"));
    EXPECT_FALSE(shown("backBtn"));
    // The profile is already on disk before the user has answered anything.
    const nlohmann::json p = parse(profileText());
    EXPECT_EQ(p["first_Open"], true);
    EXPECT_EQ(p["isTermAccept"], false);
    // Ten times the three-second delay, so a hand-over that did not wait for acceptance would show
    // up here.
    advance(30);
    EXPECT_EQ(screen(), "Splash");
    EXPECT_TRUE(audio->starts().empty());
    EXPECT_FALSE(device->neverSleep());
}

TEST_F(FlowTest, DeclineThenBackReturnsToTheWelcomeView) {
    launch();
    tap("optionBtn");
    EXPECT_FALSE(shown("WelcomPart"));
    EXPECT_TRUE(shown("CannotPart"));
    EXPECT_TRUE(shown("backBtn"));
    EXPECT_TRUE(shown("AcceptMask"));
    tap("backBtn");
    EXPECT_TRUE(shown("WelcomPart"));
    EXPECT_FALSE(shown("CannotPart"));
    EXPECT_FALSE(shown("backBtn"));
    // Looking at the other view and coming back must not start the hand-over or count as
    // acceptance.
    advance(10);
    EXPECT_EQ(screen(), "Splash");
    EXPECT_EQ(parse(profileText())["isTermAccept"], false);
}

TEST_F(FlowTest, LinksOpenTheTwoPageAddressesAndThePanelStays) {
    // Only one address is changed, so the second link also shows that the other keeps its default.
    Util::PageSettings::current().setPrivacyPolicyUrl("https://example.org/p");
    launch();
    tap("privacyBtn");
    tap("termBtn");
    ASSERT_EQ(device->openedUrls().size(), 2u);
    EXPECT_EQ(device->openedUrls()[0], "https://example.org/p");
    EXPECT_EQ(device->openedUrls()[1], Util::kDefaultTermsOfUseUrl);
    EXPECT_TRUE(shown("AcceptMask"));
    EXPECT_TRUE(shown("WelcomPart"));
}

TEST_F(FlowTest, AcceptingStoresItAndShowsTheIntroPagesThreeSecondsLater) {
    launch();
    // One second passes before accepting, so the delay measured below can only match if it runs
    // from the acceptance and not from the launch.
    advance(1);
    const double acceptedAt = engine().clock().time();
    tap("acceptBtn");
    EXPECT_FALSE(shown("AcceptMask"));
    const nlohmann::json p = parse(profileText());
    EXPECT_EQ(p["isTermAccept"], true);
    // The flag is cleared on acceptance, yet this run must still go on to the intro pages.
    EXPECT_EQ(p["first_Open"], false);
    EXPECT_TRUE(device->neverSleep());
    const auto starts = audio->starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "Audios/Start");
    // The time was read just before the tap, which runs a single frame, so the sound may start at
    // most one frame later.
    EXPECT_NEAR(starts[0].time, acceptedAt, 1.0 / 60);

    // The two steps bracket the three seconds (180 frames): the tap's frame plus 174 makes 175,
    // still too early, and 12 more make 187.
    advance(2.9f);
    EXPECT_EQ(screen(), "Splash");
    advance(0.2f);
    EXPECT_EQ(screen(), "IntroPage");
    EXPECT_EQ(audio->starts().size(), 1u);
}

TEST_F(FlowTest, SecondStartSkipsThePanelAndShowsGuitarThreeSecondsAfterLaunch) {
    launch();
    tap("acceptBtn");
    advance(4);
    ASSERT_EQ(screen(), "IntroPage");

    // Static state is reset but the data folder stays, so the acceptance can only come from the
    // stored profile.
    launch();
    EXPECT_FALSE(shown("AcceptMask"));
    EXPECT_TRUE(device->neverSleep());
    // Each launch gets a new recorder, so the sound of the first run is not counted here.
    ASSERT_EQ(audio->starts().size(), 1u);
    EXPECT_EQ(audio->starts()[0].clip, "Audios/Start");
    // launch() has already run two frames: 2 + 174 is short of 180, and the next 12 pass it.
    advance(2.9f);
    EXPECT_EQ(screen(), "Splash");
    advance(0.2f);
    EXPECT_EQ(screen(), "Guitar");
    EXPECT_EQ(audio->starts().size(), 1u);
    const nlohmann::json p = parse(profileText());
    EXPECT_EQ(p["isTermAccept"], true);
    EXPECT_EQ(p["first_Open"], false);
}

TEST_F(FlowTest, QuittingBeforeAcceptingAsksAgainOnTheNextStart) {
    launch();
    tap("optionBtn");
    advance(2);
    // Ends the unanswered run and starts another over the same data folder.
    launch();
    EXPECT_TRUE(shown("AcceptMask"));
    EXPECT_TRUE(shown("WelcomPart"));
    EXPECT_FALSE(shown("CannotPart"));
    // Still the very first start as far as the intro pages go.
    tap("acceptBtn");
    advance(3.1f);
    EXPECT_EQ(screen(), "IntroPage");
}

TEST_F(FlowTest, ADoubleAcceptHandsOverOnce) {
    launch();
    // Clicks the button directly, with no frame in between. tap() would not do, since it requires
    // the button to be shown and the first acceptance hides the panel.
    splash->acceptBtn->click();
    splash->acceptBtn->click();
    frames(1);
    EXPECT_EQ(audio->starts().size(), 1u);
    advance(3.1f);
    EXPECT_EQ(screen(), "IntroPage");
}
