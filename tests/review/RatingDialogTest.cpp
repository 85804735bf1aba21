/*
 * Drives the rating dialog on a headless screen through taps and simulated time, and reads the
 * outcome from which elements are visible and from the stored profile. Each test first installs a
 * profile, then opens the dialog, either with checkReview, which weighs that profile, or directly
 * with requestForReview. Opening starts a timed sweep that sets the same stars a tap does, so a
 * test that needs a tapped rating to last waits 2.6 s for the sweep to end.
 */
#include <array>
#include <string>

#include "ReviewFixture.h"
#include "foundation/UserDao.h"
#include "platform/Log.h"
#include "review/RatingDialog.h"
#include "review/ReviewStrategyManager.h"

using Controller::RManager;

namespace {

// A screen carrying only the rating dialog and its button.
class RatingDialogTest : public ReviewTest {
  protected:
    void SetUp() override {
        ReviewTest::SetUp();
        // Loading the screen runs this builder, so it is registered before the load; dialog stays
        // null until it has run.
        h->screens().registerScreen("Rating", [this](engine::Element& root) {
            dialog = &screens::buildRatingDialog(root);
            screens::buildRateButton(root, *dialog, {800, 400});
        });
        h->load("Rating");
    }

    // A missing element fails the test but then reads as hidden, so the caller goes on without a
    // null dereference. An element under a hidden parent counts as hidden too.
    bool shown(const std::string& name) const {
        engine::Element* e = h->screens().find(name);
        EXPECT_NE(e, nullptr) << name;
        return e != nullptr && e->activeInHierarchy();
    }
    // "11100": which lit star pictures show.
    std::string litStars() const {
        std::string s;
        for (int n = 1; n <= 5; ++n)
            s += shown("StarLit" + std::to_string(n)) ? '1' : '0';
        return s;
    }
    // "00100": which faces show.
    std::string faces() const {
        std::string s;
        for (int n = 1; n <= 5; ++n)
            s += shown("Face" + std::to_string(n)) ? '1' : '0';
        return s;
    }
    bool open() const { return shown("ReviewMask") && shown("ReviewPanel"); }
    void tap(const std::string& name) {
        h->tap(engine::HeadlessEngine::centerOf(*h->screens().find(name)));
        h->step();
    }
    float faceAlpha(int n) const {
        return h->screens()
            .find("Face" + std::to_string(n))
            ->getComponent<engine::Image>()
            ->color.a;
    }

    RManager* dialog = nullptr;
};

UserPortrait profileWith(int songs, bool chordLib, bool guitarLib, bool patLib) {
    UserPortrait p;
    p.SongPlayTimes = songs;
    p.ChordLibViewed = chordLib;
    p.GuitarLibViewd = guitarLib;
    p.PatLibViewed = patLib;
    return p;
}

}  // namespace

// Five songs are enough alone; two are enough once all three libraries were viewed. The closed
// rows sit just below those limits: 4 songs with two libraries, 2 songs with one library missing,
// 1 song with all three.
TEST_F(RatingDialogTest, CheckReviewOpensOnlyAfterEnoughUse) {
    struct Row {
        UserPortrait p;
        bool opens;
    };
    const Row rows[] = {
        {profileWith(5, false, false, false), true}, {profileWith(4, true, true, false), false},
        {profileWith(2, true, true, true), true},    {profileWith(2, true, false, true), false},
        {profileWith(1, true, true, true), false},   {profileWith(0, false, false, false), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.p.SongPlayTimes);
        useProfile(r.p);
        dialog->checkReview();
        h->step();
        EXPECT_EQ(open(), r.opens);
        EXPECT_EQ(storedProfile().isReviewed, r.opens);
        EXPECT_EQ(shown("RateButton"), r.opens);  // the button offers what checkReview does
        // Left open, the dialog would still show in the next row, which may expect it closed.
        if (open())
            tap("reviewQuit");
    }
}

TEST_F(RatingDialogTest, TheOpeningSweepLightsOneToFiveStarsThenSettlesNeutral) {
    useProfile(profileWith(5, false, false, false));
    dialog->requestForReview();
    // (time after opening, lit stars, faces shown)
    struct Step {
        float at;
        const char* lit;
        const char* face;
    };
    const Step steps[] = {
        {0.25f, "00000", "00100"}, {0.35f, "10000", "10000"}, {0.70f, "11000", "01000"},
        {1.05f, "11100", "00100"}, {1.40f, "11110", "00010"}, {1.75f, "11111", "00001"},
        {2.35f, "11111", "00001"}, {2.45f, "00000", "00100"},
    };
    float t = 0;
    for (const Step& s : steps) {
        // The table's times count from the opening, so only the difference is advanced: 0.25 to
        // 0.35 takes 0.1 s.
        h->advance(s.at - t);
        t = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(litStars(), s.lit);
        EXPECT_EQ(faces(), s.face);
    }
    // The neutral face fades in over 0.15 s and the sweep is over.
    h->advance(0.2f);
    EXPECT_FLOAT_EQ(faceAlpha(3), 1);
    EXPECT_EQ(dialog->routineCount(), 0u);
}

TEST_F(RatingDialogTest, TappedStarsShowTheirRatingAndBothButtonsOnlyClose) {
    useProfile(profileWith(5, false, false, false));
    dialog->requestForReview();
    h->advance(2.6f);
    tap("Star1");
    EXPECT_EQ(litStars(), "10000");
    EXPECT_EQ(faces(), "10000");
    // The face fades in linearly over 0.25 s (an eased fade would be at 0.72 by now).
    h->advance(0.1f);
    // tap() has already run one frame of the fade, so 0.1 + 1/60 = 0.117 s have passed and the
    // alpha is near 0.117 / 0.25 = 0.47.
    EXPECT_NEAR(faceAlpha(1), (0.1f + 1.0f / 60) / 0.25f, 0.01f);
    tap("Star5");
    EXPECT_EQ(litStars(), "11111");
    EXPECT_EQ(faces(), "00001");
    tap("Star3");
    EXPECT_EQ(litStars(), "11100");
    EXPECT_EQ(faces(), "00100");

    // Taken after the first opening, so whatever that wrote to the profile is already included;
    // reopening, rating and closing must then leave the text identical.
    const std::string stored = profileText();
    for (const char* button : {"reviewBt", "reviewQuit"}) {
        SCOPED_TRACE(button);
        dialog->checkReview();  // opens again, though shown before
        h->advance(2.6f);
        tap("Star1");
        tap(button);
        EXPECT_FALSE(shown("ReviewMask"));
        EXPECT_FALSE(shown("ReviewPanel"));
        EXPECT_EQ(profileText(), stored);  // no rating is kept anywhere
    }
}

TEST_F(RatingDialogTest, AStarTappedDuringTheSweepHoldsUntilItsNextStep) {
    useProfile(profileWith(5, false, false, false));
    dialog->requestForReview();
    h->advance(0.4f);  // star 1 lit
    tap("Star4");
    EXPECT_EQ(litStars(), "11110");
    // With the tap's own frame this reaches about 0.77 s, past the second step and before the
    // third. A step sets all five stars rather than adding one, so stars 3 and 4 go dark again.
    h->advance(0.35f);  // star 2's step came
    EXPECT_EQ(litStars(), "11000");
}

TEST_F(RatingDialogTest, AfterTheDialogNoStoreRequestIsMade) {
    useProfile(profileWith(9, true, true, true));
    dialog->checkReview();
    // Emptied after the opening, so the skip line counted below can come only from the song
    // results call.
    engine::Log::clear();
    Util::ReviewStrategyManager::atSongResultsOpen();
    EXPECT_EQ(logCount("user has reviewed, skip"), 1);
    EXPECT_TRUE(h->storeReview().calls().empty());
}
