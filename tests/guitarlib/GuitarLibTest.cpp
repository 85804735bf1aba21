/*
 * Follows the instrument library from a finger on the scroll view to the Guitar screen after a
 * choice. Six pages lie at positions 0, 0.2, 0.4, 0.6, 0.8 and 1, so the whole range is five
 * pages, 3500 units. The end of a drag picks a page at once and plays its instrument, while the
 * glide and the fades need further frames; tests therefore check the index directly and colours
 * after advancing. Choosing the stored instrument keeps the voice bank, and choosing another
 * empties it for the Guitar start to refill. A controller reference from lib() must not be used
 * after the screen changes.
 */
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "GuitarLibFixture.h"
#include "foundation/UserDao.h"
#include "guitar/GuitarStringController.h"
#include "guitar/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/headless/RecordingStoreReview.h"

using Controller::GtLibStyleContoller;

namespace {
// One page of the scroll view, canvas units (the drag moves the content one to one).
constexpr float kPage = 700;
}  // namespace

TEST_F(GuitarLibTest, ADragEndSnapsToTheNearestPage) {
    struct Row {
        int showing;
        float endsAt;
        int page;
    };
    // Halfway between two pages, the showing page wins if it is one of them, otherwise the lower
    // one. At 0.5, between 0.4 and 0.6, page 0 leads to 2 but page 3 stays 3; at 0.7 page 4 stays
    // 4 but page 5 leads to 3. Off the middle, the nearer page wins: 0.29 gives 1 and 0.31 gives
    // 2.
    const Row rows[] = {
        {0, 0.5f, 2},  {2, 0.5f, 2},  {3, 0.5f, 3}, {0, 0.29f, 1}, {0, 0.31f, 2},
        {5, 0.02f, 0}, {1, 0.95f, 5}, {4, 0.7f, 4}, {5, 0.7f, 3},  {2, 0.41f, 2},
    };
    openLibrary();
    GtLibStyleContoller& c = lib();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.showing) + " -> " + std::to_string(r.endsAt));
        // Index and position are set by hand, so each row is independent of where the row before
        // it ended.
        c.pageIndex = r.showing;
        c.GtLibRect->setHorizontalNormalizedPosition(r.endsAt);
        c.setScrollRect();
        EXPECT_EQ(c.pageIndex, r.page);
        // The view then glides there in 0.25 s.
        h->advance(0.1f);
        const float mid = c.GtLibRect->horizontalNormalizedPosition();
        // No row ends exactly on a page, so a glide that has begun must have moved the view.
        EXPECT_GT(std::fabs(mid - r.endsAt), 0.0f);
        h->advance(0.2f);
        EXPECT_NEAR(c.GtLibRect->horizontalNormalizedPosition(), c.scrollPage[size_t(r.page)],
                    1e-3f);
    }
}

TEST_F(GuitarLibTest, DraggingToAnotherPageShowsAndPlaysIt) {
    openLibrary();
    h->audio().clear();
    // 1550 of 3500 units is about 0.443, which is 0.043 from page 2 and 0.157 from page 3.
    dragBy(-2 * kPage - 150);  // ends past page 2, nearer it than page 3
    GtLibStyleContoller& c = lib();
    EXPECT_EQ(c.pageIndex, 2);
    EXPECT_EQ(c.nowGuitar.name, "Electric");
    EXPECT_EQ(started(), std::vector<std::string>{"Audios/Electric/22"});
    h->advance(0.6f);
    EXPECT_NEAR(c.GtLibRect->horizontalNormalizedPosition(), 0.4f, 1e-3f);
    EXPECT_EQ(el("GtName").getComponent<engine::Text>()->text, "Electric");
    EXPECT_FLOAT_EQ(el("GtName").getComponent<engine::Text>()->color.a, 1);
    EXPECT_FLOAT_EQ(c.gtBG[2]->color.a, 1);
    const engine::Color light = c.libLight->color;
    // The table holds colour parts from 0 to 255, the light from 0 to 1.
    EXPECT_NEAR(light.r, c.libLightColor[2].r / 255.0f, 1e-4f);
    EXPECT_NEAR(light.a, 1, 1e-4f);
}

TEST_F(GuitarLibTest, ADragBeginFadesTheDecorations) {
    openLibrary();
    GtLibStyleContoller& c = lib();
    const engine::Vec2 from = engine::HeadlessEngine::centerOf(el("GtLibRect"));
    h->press(0, from);
    // The 200 units are only 0.057 of the range, so page 0 is still the nearest: the fade comes
    // from the drag beginning, not from a change of page.
    for (int i = 1; i <= 20; ++i) {  // a slow drag, 1/3 s, still held
        h->step();
        h->move(0, {from.x - 10 * float(i), from.y});
    }
    h->step();
    EXPECT_NEAR(c.gtBG[0]->color.a, 0, 1e-4f);
    EXPECT_NEAR(el("GtName").getComponent<engine::Text>()->color.a, 0, 1e-4f);
    // The light only dims to 0.6, while the other decorations vanish.
    EXPECT_NEAR(c.libLight->color.a, 0.6f, 1e-4f);
    for (engine::Image* line : c.decLine)
        EXPECT_NEAR(line->color.a, 0, 1e-4f);
    h->release(0);
}

TEST_F(GuitarLibTest, ASecondDragSoonAfterTheFirstKeepsTheDecorationsFadedAndTheViewInHand) {
    openLibrary();
    GtLibStyleContoller& c = lib();
    dragBy(-kPage - 200);  // ends at 0.257: the snap to page 1 (0.25 s) and its fade-in begin
    const engine::Vec2 from = engine::HeadlessEngine::centerOf(el("GtLibRect"));
    h->press(0, from);
    // Negative means that the drag has not been recognised yet; a press becomes a drag only after
    // some movement.
    float atBegin = -1;
    for (int i = 1; i <= 48; ++i) {  // caught at once and held for 0.8 s, 4 units per frame
        h->move(0, {from.x + 4 * float(i), from.y});
        // Read after the move but before the step, so this frame's tweens have not run. Adding
        // back the 4 units per frame already travelled gives the position that matches the
        // finger's starting point; by frame 9 the view must lie 36 units, about 0.01, below it.
        if (atBegin < 0 && c.GtLibRect->dragging())
            atBegin = c.GtLibRect->horizontalNormalizedPosition() + 4.0f * float(i) / (5 * kPage);
        h->step();
        if (i == 9) {
            // After the frame's tweens the view is where the finger put it, not on the
            // interrupted snap (which would be at 0.22 by now).
            EXPECT_NEAR(c.GtLibRect->horizontalNormalizedPosition(), atBegin - 36.0f / (5 * kPage),
                        0.002f);
        }
    }
    // After 0.8 s the interrupted snap and its fade-in would both be over, so a fade-in that had
    // not been stopped would show here as full alpha.
    EXPECT_NEAR(el("GtName").getComponent<engine::Text>()->color.a, 0, 1e-4f);
    EXPECT_NEAR(c.gtBG[1]->color.a, 0, 1e-4f);
    h->release(0);
}

TEST_F(GuitarLibTest, ADragEndingOnTheShowingPageFadesInAndPlaysAgain) {
    openLibrary();
    h->audio().clear();
    // 120 units are 0.034 of the range, so the view snaps back to page 0. The page does not
    // change, yet each drag end starts the sample again, hence two entries.
    dragBy(-120);
    dragBy(90);
    EXPECT_EQ(lib().pageIndex, 0);
    EXPECT_EQ(started(), (std::vector<std::string>{"Audios/Acoustic/15", "Audios/Acoustic/15"}));
    h->advance(0.6f);
    EXPECT_FLOAT_EQ(lib().gtBG[0]->color.a, 1);
}

TEST_F(GuitarLibTest, PicturesScaleAndFadeWithTheirDistanceFromTheScrollPosition) {
    openLibrary();
    GtLibStyleContoller& c = lib();
    // The pictures follow the position frame by frame, so a step is needed before they are read.
    c.GtLibRect->setHorizontalNormalizedPosition(0.2f);
    h->step();
    struct Row {
        int page;
        float scale, alpha;
    };
    // Distances 0.2, 0, 0.2, 0.4, 0.6, 0.8 from page 1.
    for (const Row r : {Row{0, 0.91f, 0.64f}, Row{1, 1, 1}, Row{2, 0.91f, 0.64f},
                        Row{3, 0.85f, 0.4f}, Row{5, 0.85f, 0.4f}}) {
        SCOPED_TRACE(r.page);
        EXPECT_NEAR(c.gtInLibRec[size_t(r.page)]->rect().localScale.x, r.scale, 1e-3f);
        EXPECT_NEAR(c.gtInLibImage[size_t(r.page)]->color.a, r.alpha, 1e-3f);
    }
}

// The screen opens on the instrument in use, marked as such; choosing at once keeps it.
TEST_F(GuitarLibTest, ItOpensOnTheInstrumentInUseAndChoosingAtOnceKeepsIt) {
    setInstrument("Electric");
    openLibrary();
    auto& c = lib();
    EXPECT_EQ(c.pageIndex, 2);
    EXPECT_NEAR(c.GtLibRect->horizontalNormalizedPosition(), 0.4f, 1e-3f);
    EXPECT_EQ(c.gtName->text, "Electric");
    EXPECT_FLOAT_EQ(c.gtBG[2]->color.a, 1);
    EXPECT_FLOAT_EQ(c.gtBG[0]->color.a, 0);
    EXPECT_TRUE(el("GtInUse").activeInHierarchy());
    dragBy(-kPage);  // one page on
    EXPECT_NE(c.pageIndex, 2);
    EXPECT_FALSE(el("GtInUse").activeInHierarchy());
    dragBy(kPage);
    EXPECT_EQ(c.pageIndex, 2);
    EXPECT_TRUE(el("GtInUse").activeInHierarchy());
    // Taken after the browsing and just before the choice, so the comparison covers what choosing
    // itself writes.
    const std::string before = readData("user_guitar.json");
    choose();
    EXPECT_EQ(h->screens().currentName(), "Guitar");
    EXPECT_EQ(Dao::UserGuitarDao::GetUserGuitar().name, "Electric");
    EXPECT_EQ(readData("user_guitar.json"), before);
}

TEST_F(GuitarLibTest, ChoosingTheStoredInstrumentKeepsTheBankAndTheFile) {
    setInstrument("Acoustic");
    h->load("Guitar");
    h->step();
    const std::vector<engine::Element*> voices = Logic::ResourceManager::_audioGameObjects;
    ASSERT_FALSE(voices.empty());
    const std::string file = instrumentFile();
    openLibrary();
    choose();
    EXPECT_EQ(h->screens().currentName(), "Guitar");
    EXPECT_EQ(instrumentFile(), file);
    // Compares pointers, so a bank rebuilt with the same tones would fail too.
    EXPECT_EQ(Logic::ResourceManager::_audioGameObjects, voices);
    for (engine::Element* e : voices)
        EXPECT_FALSE(e->isDestroyed());
}

TEST_F(GuitarLibTest, AnotherInstrumentEmptiesTheBankAndSoundsOnTheGuitarScreen) {
    setInstrument("Acoustic");
    h->load("Guitar");
    h->step();
    const size_t oldVoices = Logic::ResourceManager::_audioGameObjects.size();
    ASSERT_GT(oldVoices, 0u);
    const int voicesAlive = h->audio().voiceCount();
    openLibrary();
    dragBy(-2 * kPage);
    h->advance(0.5f);
    // Pressing the button: the bank is empty before the screen changes.
    h->tap(engine::HeadlessEngine::centerOf(el("ChooseButton")));
    // Checked before the step, while the library is still there: the press itself empties the
    // bank, and the next frame changes the screen.
    EXPECT_TRUE(Logic::ResourceManager::_audioSources.empty());
    EXPECT_TRUE(Logic::ResourceManager::_audioGameObjects.empty());
    h->step();
    EXPECT_EQ(h->screens().currentName(), "Guitar");
    // The + 1 leaves room for one voice made after voicesAlive was counted.
    EXPECT_EQ(Dao::UserGuitarDao::GetUserGuitar().name, "Electric");
    // Every old voice is gone; the Guitar start makes the new ones.
    EXPECT_LE(h->audio().voiceCount(), voicesAlive - int(oldVoices) + 1);
    // Gives the Guitar screen the frame on which it starts and fills the bank again.
    h->step();
    for (engine::Element* e : Logic::ResourceManager::_audioGameObjects)
        EXPECT_FALSE(e->isDestroyed());

    h->audio().clear();
    h->tap(engine::HeadlessEngine::centerOf(el("String_1")));  // open string 1: tone 27
    h->step();
    EXPECT_EQ(started(), std::vector<std::string>{"Audios/Electric/27"});
    EXPECT_EQ(Logic::ResourceManager::GetAudioSourceByNote(100)->clip->resourcePath, "Audios/mute");
    EXPECT_EQ(Logic::ResourceManager::GetAudioSourceByNote(101)->clip->resourcePath,
              "Audios/mute2");
}

TEST_F(GuitarLibTest, TwelveThenAcousticRestoresTheSixStringLook) {
    // Returns each string's picture path and height as copies, so the twelve-string values outlive
    // the screen they came from. It needs the Guitar screen loaded.
    auto strings = [this]() {
        std::vector<std::pair<std::string, float>> out;
        for (int n = 1; n <= 6; ++n) {
            auto* c = el("String_" + std::to_string(n))
                          .getComponent<Controller::GuitarStringController>();
            out.emplace_back(c->strImage->picture->resourcePath, c->strRect->rect().sizeDelta.y);
        }
        return out;
    };
    openLibrary();
    // Four pages are 2800 of 3500 units, position 0.8, which is page 4.
    dragBy(-4 * kPage);
    ASSERT_EQ(lib().nowGuitar.name, "Twelve");
    choose();
    h->step();
    const auto twelve = strings();
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(twelve[size_t(n - 1)].first, "Images/cord" + std::to_string(n));
        EXPECT_FLOAT_EQ(twelve[size_t(n - 1)].second, Controller::kTwelveStringHeights[n - 1]);
    }
    EXPECT_EQ(el("GuitarBackground").getComponent<engine::Image>()->picture->resourcePath,
              "Images/SkinTwelve");

    openLibrary();  // on Twelve, the instrument in use
    ASSERT_EQ(lib().nowGuitar.name, "Twelve");
    // The library opened at 0.8, so the same distance back reaches page 0.
    dragBy(4 * kPage);
    ASSERT_EQ(lib().nowGuitar.name, "Acoustic");
    choose();
    h->step();
    const auto six = strings();
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(six[size_t(n - 1)].first, "Images/String");
        EXPECT_LT(six[size_t(n - 1)].second, Controller::kTwelveStringHeights[n - 1]);
    }
    EXPECT_EQ(el("GuitarBackground").getComponent<engine::Image>()->picture->resourcePath,
              "Images/SkinAcoustic");
}

TEST_F(GuitarLibTest, TheFirstVisitMarksTheProfileAndAsksForAReview) {
    setProfile(4);  // a fourth song game has started
    openLibrary();
    EXPECT_TRUE(Dao::UserPortraitDao::portrait->GuitarLibViewd);
    EXPECT_TRUE(engine::Log::contains("hit strategy: SongPlayTime"));
    EXPECT_EQ(h->storeReview().calls().front(), "request");

    // Later visits do not write the flag again: a value changed on disk meanwhile survives.
    h->load("Blank");
    const auto path = h->dataDir() / "userPortrait.json";
    std::string text;
    {
        // Reads one line, which is enough because the stored profile is a single line. The braces
        // close the file before it is written again.
        std::ifstream in(path);
        std::getline(in, text);
    }
    const std::string marker = R"("playChordsCount":0)";
    // Without the marker, replace would be given npos and throw.
    ASSERT_NE(text.find(marker), std::string::npos);
    // The disk now says 7 where the profile written earlier said 0. Writing that earlier profile
    // again on the second visit would bring back the 0 and fail the comparison.
    text.replace(text.find(marker), marker.size(), R"("playChordsCount":7)");
    {
        // The inner braces flush and close the file before the screen opens.
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }
    openLibrary();
    std::ifstream in(path);
    std::string after;
    std::getline(in, after);
    EXPECT_EQ(after, text);
}

TEST_F(GuitarLibTest, TheToastFadesInStaysAndFadesOut) {
    openLibrary();
    GtLibStyleContoller& c = lib();
    c.txt->color = {0.9f, 0.8f, 0.7f, 1};
    // With a stay of 1 s the toast fades in until 0.5 s, stands until 1.5 s and is gone by 2.2 s.
    // The checks fall at 0.25, 1.0, 2.0 and 2.2 s.
    c.showToast("Saved", 1);
    EXPECT_TRUE(c.txt->element().activeInHierarchy());
    EXPECT_EQ(c.txt->text, "Saved");
    h->advance(0.25f);
    EXPECT_NEAR(c.txt->color.a, 0.5f, 0.05f);
    // Only alpha is faded; the colour given by the caller stays.
    EXPECT_FLOAT_EQ(c.txt->color.r, 0.9f);
    h->advance(0.75f);
    EXPECT_FLOAT_EQ(c.txt->color.a, 1);
    h->advance(1.0f);  // 0.5 s into the fade-out
    EXPECT_LT(c.txt->color.a, 0.6f);
    h->advance(0.2f);
    EXPECT_FALSE(c.txt->element().activeSelf());
    EXPECT_FLOAT_EQ(c.txt->color.a, 1);  // the remembered colour is back
}
