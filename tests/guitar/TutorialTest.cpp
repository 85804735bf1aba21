// The tutorial page: the jam hint, the add hint on the first click, "Guitar" on the second,
// early clicks, and nothing written.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "GuitarFixture.h"
#include "guitar/Tutorial.h"
#include "guitar/TutorialScreen.h"

namespace fs = std::filesystem;

namespace {

// Every file under a folder with its content.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            out[fs::relative(entry.path(), dir).string()] = s.str();
        }
    }
    return out;
}

class TutorialTest : public GuitarTest {
  protected:
    // Opens the tutorial page and runs the frame on which it starts.
    void openTutorial() {
        h->screens().registerScreen("Tutorial", screens::buildTutorialScreen);
        h->load("Tutorial");
        t = h->screens().findComponent<Controller::Tutorial>();
        ASSERT_NE(t, nullptr);
        h->step();
        opened = h->clock().time() - 1.0 / 60;
    }
    void click() {
        h->tap(engine::HeadlessEngine::centerOf(t->gotBt_bt->element()));
        h->step();
    }
    // Runs frames until `seconds` after the page opened.
    void until(double seconds) {
        while (h->clock().time() - opened < seconds - 1e-6) {
            h->step();
        }
    }
    // The first time after the page opened (s) at which f() holds, frame by frame up to `end`.
    template <class F>
    double firstTime(F f, double end) {
        while (h->clock().time() - opened < end) {
            if (f()) {
                return h->clock().time() - opened;
            }
            h->step();
        }
        return -1;
    }
    Controller::Tutorial* t = nullptr;
    double opened = 0;
};

constexpr double kFrame = 1.0 / 60;
// A fade shows on the frame after the one it begins on, and waits round up to whole frames.
constexpr double kTol = 3 * kFrame;

}  // namespace

TEST_F(TutorialTest, TheJamHintFadesInTapMarksArrowThenTheButtonWhileGuitarLoadsHeld) {
    openTutorial();
    ASSERT_TRUE(t->btOperationo);
    EXPECT_EQ(t->btOperationo->name, "Guitar");
    EXPECT_FALSE(t->btOperationo->allowActivation);
    EXPECT_FLOAT_EQ(t->subTitle1->color.a, 1);
    for (engine::Image* i : {t->tap1, t->tap2, t->arrow, t->gotBt, t->addBt1, t->addBt2}) {
        EXPECT_FLOAT_EQ(i->color.a, 0);
    }
    EXPECT_FLOAT_EQ(t->subTitle2->color.a, 0);
    // Start and end of each fade, s after the page opened.
    EXPECT_NEAR(firstTime([&] { return t->tap1->color.a > 0; }, 3), 0.2, kTol);
    EXPECT_NEAR(firstTime([&] { return t->tap1->color.a >= 1; }, 3), 0.7, kTol);
    EXPECT_FLOAT_EQ(t->tap2->color.a, 0);
    EXPECT_NEAR(firstTime([&] { return t->tap2->color.a > 0; }, 3), 1.2, kTol);
    EXPECT_GT(t->arrow->color.a, 0);
    EXPECT_FLOAT_EQ(t->gotBt->color.a, 0);
    EXPECT_NEAR(firstTime([&] { return t->gotBt->color.a > 0; }, 4), 2.2, kTol);
    EXPECT_NEAR(firstTime([&] { return t->gotBt->color.a >= 1; }, 4), 2.7, kTol);
    until(30);
    EXPECT_EQ(h->screens().currentName(), "Tutorial");
    EXPECT_FALSE(t->btOperationo->allowActivation);
}

TEST_F(TutorialTest, TheFirstClickShowsTheAddHintAndTheSecondEntersGuitar) {
    openTutorial();
    until(3);
    click();
    const double clicked = h->clock().time() - opened - kFrame;
    until(clicked + 0.15);
    for (engine::Image* i : {t->tap1, t->tap2, t->arrow, t->gotBt}) {
        EXPECT_FLOAT_EQ(i->color.a, 0);
    }
    EXPECT_FLOAT_EQ(t->subTitle1->color.a, 0);
    EXPECT_NEAR(firstTime([&] { return t->addBt1->color.a > 0; }, 9) - clicked, 0.2, kTol);
    EXPECT_GT(t->addBt2->color.a, 0);
    EXPECT_NEAR(firstTime([&] { return t->subTitle2->color.a > 0; }, 9) - clicked, 1.0, kTol);
    EXPECT_FLOAT_EQ(t->addBt1->color.a, 1);
    EXPECT_NEAR(firstTime([&] { return t->gotBt->color.a > 0; }, 9) - clicked, 1.8, kTol);
    EXPECT_NEAR(firstTime([&] { return t->gotBt->color.a >= 1; }, 9) - clicked, 2.3, kTol);
    until(12);
    EXPECT_EQ(h->screens().currentName(), "Tutorial");
    click();
    EXPECT_EQ(h->screens().currentName(), "Guitar");
}

TEST_F(TutorialTest, AnEarlyClickEndsTheJamHintSoItsMarksStayAway) {
    struct Case {
        double clickAt;  // s after the page opened
        const char* why;
    };
    for (const Case& c : {Case{0.05, "before any fade"}, Case{0.5, "tap 1 fading in"},
                          Case{1.4, "tap 2 and arrow fading in"}, Case{2.4, "button fading in"}}) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        openTutorial();
        until(c.clickAt);
        click();
        const double clicked = h->clock().time() - opened - kFrame;
        until(clicked + 0.12);
        // From here on the jam hint never comes back.
        while (h->clock().time() - opened < 6) {
            for (engine::Image* i : {t->tap1, t->tap2, t->arrow}) {
                ASSERT_FLOAT_EQ(i->color.a, 0)
                    << i->element().name() << " at " << h->clock().time() - opened;
            }
            if (h->clock().time() - opened < clicked + 1.79) {
                ASSERT_FLOAT_EQ(t->gotBt->color.a, 0) << h->clock().time() - opened;
            }
            h->step();
        }
        EXPECT_FLOAT_EQ(t->gotBt->color.a, 1);
        EXPECT_FLOAT_EQ(t->addBt1->color.a, 1);
        EXPECT_FLOAT_EQ(t->subTitle2->color.a, 1);
        EXPECT_EQ(h->screens().currentName(), "Tutorial");
    }
}

TEST_F(TutorialTest, QuickClicksLeaveAtOnceOnceGuitarIsLoaded) {
    for (double second : {0.0, 0.3}) {
        SCOPED_TRACE(second);
        TearDown();
        SetUp();
        openTutorial();
        // The page goes away with the second click; its load operation stays with us.
        const std::shared_ptr<engine::AsyncLoad> load = t->btOperationo;
        click();  // the frame after the page started: the load is only being prepared
        until(h->clock().time() - opened + second);
        EXPECT_FALSE(load->isDone());
        click();  // during the add hint's fades
        EXPECT_TRUE(load->allowActivation);
        EXPECT_TRUE(load->isDone());
        EXPECT_EQ(h->screens().currentName(), "Guitar");
    }
}

TEST_F(TutorialTest, NothingIsWrittenAndTheHintsShowAgainNextTime) {
    const auto before = snapshot(h->dataDir());
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        openTutorial();
        EXPECT_FLOAT_EQ(t->subTitle1->color.a, 1);
        EXPECT_FLOAT_EQ(t->tap1->color.a, 0);
        until(3);
        click();
        until(6);
        EXPECT_EQ(snapshot(h->dataDir()), before);
        h->load("Blank");
    }
}
