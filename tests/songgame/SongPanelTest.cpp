// The song panel: rows, stored stars, opening and closing over the jam screen.
#include "SongFixture.h"

#include "foundation/ColorBank.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "platform/Engine.h"
#include "songgame/SongListView.h"
#include "songgame/SongPreview.h"

namespace {

// Shifts a tone to the number its track carries: P(23) is written as 60 and heard as the clip
// "Audios/Acoustic/23".
constexpr int P(int tone) {
    return tone + 37;
}

// The smallest playable song: one note on string 1 at sample 0 with its tone, no bass and no
// melody. Enough for tests that look at the rows rather than the notes.
TestSong song(const std::string& name) {
    return {name, 44100, {{0, 1}}, {{0, P(27)}}, {}};
}

}  // namespace

TEST_F(SongGameTest, RowsShowTitleGenreAndStoredStars) {
    // Written before the screen loads, as the rows are checked straight after. Ranks belong to
    // songs by ID, which loadGuitarWith sets to the position in the list. Song 0 has no entry, and
    // 7 lies outside the three stars.
    putData("user_song.json",
            R"({"userSongList":[{"ID":1,"name":"s1","rank":2},{"ID":2,"name":"s2","rank":0},)"
            R"({"ID":3,"name":"s3","rank":7}]})");
    std::vector<TestSong> songs;
    for (int i = 0; i < 10; ++i)
        songs.push_back(song("s" + std::to_string(i)));
    loadGuitarWith(songs);
    auto& l = list();
    ASSERT_EQ(l.songItems.size(), 10u);
    // Ten rows of 128 less 50: 1280 - 50 = 1230.
    EXPECT_EQ(l.listContent->rect().size().y, 1230);
    const auto* cell = l.songItems[1]->getComponent<Controller::SongCell>();
    EXPECT_EQ(cell->songTitle->text, "s1");
    EXPECT_EQ(cell->songStyle->text, "Test");
    EXPECT_EQ(cell->btText->text, "PLAY");
    // Asserted rather than expected, because the next lines dereference the gradient.
    ASSERT_TRUE(cell->btImage->gradient.has_value());
    EXPECT_EQ(cell->btImage->gradient->from, ColorBank::Instance().btGreenLight);
    EXPECT_EQ(cell->btImage->gradient->to, ColorBank::Instance().btGreenDeep);
    EXPECT_EQ(cell->btIcon->element().rect().size(), (engine::Vec2{19, 20}));
    const engine::Color orange = ColorBank::Instance().uiOrange,
                        black = ColorBank::Instance().uiBlack;
    struct Case {
        int row;
        std::array<bool, 3> lit;
    };
    // Row 0 has no stored entry and row 2 a stored rank of 0; both must show three black stars.
    for (Case c : {Case{0, {false, false, false}}, Case{1, {true, true, false}},
                   Case{2, {false, false, false}}}) {
        const auto* r = l.songItems[size_t(c.row)]->getComponent<Controller::SongCell>();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(r->rankStars[i]->color, c.lit[i] ? orange : black) << c.row << " " << i;
    }
    // A stored rank above 3 leaves the stars as the template draws them (white).
    EXPECT_EQ(l.songItems[3]->getComponent<Controller::SongCell>()->rankStars[0]->color,
              (engine::Color{1, 1, 1, 1}));
}

TEST_F(SongGameTest, ThePanelHidesTheJamControlsAndClosingRetunesTheStrings) {
    // Replaces the returning user that SetUp stored. It has to happen before loading for the
    // beginner's highlight to appear.
    UserPortrait p;
    p.isTermAccept = true;
    p.isBeginner = true;
    Dao::UserPortraitDao::WritePortraitFile(p);
    loadGuitarWith({song("one")});
    ASSERT_TRUE(el("PlayHighlight").activeSelf());
    // A real tap at the button's place, unlike play(), which calls the button's click directly.
    h->tap(engine::HeadlessEngine::centerOf(el("SongButton")));
    EXPECT_TRUE(el("SongPanel").activeSelf());
    for (const char* name : {"SoloButton", "ChordBarPanel", "ChordLibButton", "GuitarLibButton",
                             "SongButton", "PannelVertcal", "ProgressionArea"})
        EXPECT_FALSE(el(name).activeSelf()) << name;
    // The beginner hint is gone for good.
    EXPECT_FALSE(el("PlayHighlight").activeSelf());
    // Read back from the file, so the change is known to be stored and not merely hidden on the
    // screen.
    EXPECT_FALSE(Dao::UserPortraitDao::GetPortraitFromFile()->isBeginner);

    // Choose a chord that mutes string 6 (C), play a game (which opens every string), quit,
    // and close the panel: string 6 is closed again and the others sound C.
    auto& bar = ObjectPool::ChordCollectionPool::Instance();
    ASSERT_FALSE(bar.chordItemCollections.empty());
    // The panel hides the chord bar, so it has to be closed before a chord can be tapped.
    list().closeSongPanel();
    engine::Element* c = nullptr;
    // The two lists run in parallel: entry i of one describes element i of the other. The rfind
    // from position 0 is a prefix test, and a leading "-1," marks string 6 as muted. With no
    // break, the last matching chord is taken.
    for (size_t i = 0; i < bar.chordItemCollections.size(); ++i)
        if (bar.chordItemCollections[i]->Frets.rfind("-1,", 0) == 0)
            c = bar.chordCollections[i];
    ASSERT_NE(c, nullptr);
    h->tap(engine::HeadlessEngine::centerOf(*c));
    // Must hold before the game starts, or string 6 being open during play would prove nothing.
    ASSERT_TRUE(str(6).isClosed);
    play(0);
    EXPECT_FALSE(str(6).isClosed);
    el("QuitGame").getComponent<Controller::test>()->onClick();
    el("SongPanelClose").getComponent<engine::Button>()->click();
    EXPECT_FALSE(el("SongPanel").activeSelf());
    for (const char* name :
         {"SoloButton", "ChordBarPanel", "SongButton", "PannelVertcal", "ProgressionArea"})
        EXPECT_TRUE(el(name).activeSelf()) << name;
    EXPECT_TRUE(str(6).isClosed);
    // Forgets what sounded during the game, so only the touch on the closed string could leave a
    // tone in the list.
    h->audio().clear();
    touch(6);
    EXPECT_TRUE(startedTones().empty());
}

TEST_F(SongGameTest, LongTitlesAreFittedToABoxThatEndsBeforeTheStars) {
    const std::string longName =
        "The Very Long Imported Title of a Song Nobody Could Fit Into One Row";
    loadGuitarWith({song("Short"), song(longName)});
    const auto* cell = list().songItems[1]->getComponent<Controller::SongCell>();
    // The whole title, drawn on one line in its box: smaller, then cut with "…".
    EXPECT_EQ(cell->songTitle->text, longName);
    EXPECT_TRUE(cell->songTitle->fit);
    EXPECT_FALSE(cell->songTitle->wrap);
    EXPECT_LT(cell->songTitle->minFontSize, cell->songTitle->fontSize);
    // Compares the box itself, not the drawn text, so the result does not depend on how far the
    // text was shrunk.
    const auto title = cell->songTitle->element().rect().canvasRect();
    const auto star = cell->rankStars[0]->element().rect().canvasRect();
    EXPECT_LT(title.x + title.w, star.x);
}

TEST_F(SongGameTest, SearchSortAndDifficultyChooseTheRowsShown) {
    putData("user_song.json", R"({"userSongList":[{"ID":0,"name":"Zebra Waltz","rank":1},)"
                              R"({"ID":2,"name":"Apple Reel","rank":3}]})");
    // Difficulties are matched by the song's path, stars by its ID. In catalogue order the songs
    // have difficulties 3, 1, 3 and stars 1, none, 3.
    putData("SongDifficulty.json", R"({"songs":[{"path":"Songs/Zebra Waltz/","difficulty":3},)"
                                   R"({"path":"Songs/Mango Polka/","difficulty":1},)"
                                   R"({"path":"Songs/Apple Reel/","difficulty":3}]})");
    std::vector<TestSong> songs{song("Zebra Waltz"), song("Mango Polka"), song("Apple Reel")};
    loadGuitarWith(songs);
    auto& view = *el("SongListLogic").getComponent<Controller::SongListView>();
    using Order = Controller::SongListView::Order;
    const std::vector<int> all{0, 1, 2};
    EXPECT_EQ(view.shownSongs(), all);
    EXPECT_EQ(list().songItems[1]->getComponent<Controller::SongCell>()->difficultyText->text,
              "Difficulty 1");
    struct Case {
        Order order;
        int difficulty;
        const char* query;
        std::vector<int> shown;
    };
    // Difficulty 0 and an empty query filter nothing. Sorted by difficulty, Mango Polka (1) leads
    // and the two songs at 3 keep their catalogue order, hence 1, 0, 2. The filters combine:
    // "reel" matches Apple Reel, but its difficulty is 3, so asking for 1 leaves no row.
    const Case cases[] = {
        {Order::Title, 0, "", {2, 1, 0}},  {Order::Difficulty, 0, "", {1, 0, 2}},
        {Order::Stars, 0, "", {2, 0, 1}},  // best first, unplayed last
        {Order::Catalogue, 3, "", {0, 2}}, {Order::Title, 3, "", {2, 0}},
        {Order::Catalogue, 0, "po", {1}},  {Order::Catalogue, 0, "EL", {2}},  // any case
        {Order::Catalogue, 1, "reel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // All three settings are made for each case, so none carries over from the case before.
        view.setOrder(c.order);
        view.setDifficulty(c.difficulty);
        view.setQuery(c.query);
        EXPECT_EQ(view.shownSongs(), c.shown);
        // Three rows give 3 * 128 - 50 = 334; with no rows the formula would give -50, so the
        // height stops at 0.
        EXPECT_FLOAT_EQ(list().listContent->rect().size().y,
                        std::max(0.0f, 128.0f * float(c.shown.size()) - 50));
    }
    // Typing into the search box after a tap on it; Escape ends the typing.
    view.setOrder(Order::Catalogue);
    view.setDifficulty(0);
    view.setQuery("");
    list().showSongPanel();
    h->step();
    h->tap(engine::HeadlessEngine::centerOf(el("SongSearch")));
    EXPECT_TRUE(view.typing());
    auto& keys = engine::Engine::current().keyboard();
    // "ze" occurs only in Zebra Waltz, and the typed small z must match its capital.
    for (char ch : {'z', 'e'})
        keys.press({engine::Key::Char, ch});
    EXPECT_EQ(view.shownSongs(), std::vector<int>{0});
    // Backspace takes off the "e"; Escape then ends the typing but keeps the "z" as the query.
    keys.press({engine::Key::Backspace});
    keys.press({engine::Key::Escape});
    EXPECT_FALSE(view.typing());
    EXPECT_EQ(view.query(), "z");
    EXPECT_EQ(el("SongSort").find("Label")->getComponent<engine::Text>()->text, "Sort: List");
}

TEST_F(SongGameTest, AListenButtonPlaysTheSongsOpeningUntilStoppedOrPlayed) {
    // At 44100 samples a second the notes lie at 0, 0.5 and 10 s. The bass tone shares the first
    // note's start.
    TestSong s{"listen", 44100, {{0, 1}, {22050, 2}, {441000, 3}}, {}, {{0, P(8)}}};
    s.tone = {{0, P(27)}, {0, P(23)}, {0, P(20)}};
    loadGuitarWith({s});
    list().showSongPanel();
    h->step();
    h->audio().clear();
    // Taken before the tap, so the times collected below count from the moment of the tap.
    const double start = h->clock().unscaledTime();
    h->tap(engine::HeadlessEngine::centerOf(el("SongListen_0")));
    auto& preview = *el("SongListLogic").getComponent<Controller::SongPreview>();
    EXPECT_EQ(preview.playingID(), 0);
    // Sixty frames are one second: long enough for the second note.
    for (int i = 0; i < 60; ++i)
        h->step();
    // The first note and the bass at once, the second half a second later; the note 10 s in
    // lies beyond the preview.
    std::vector<std::pair<std::string, double>> heard;
    for (const auto& e : h->audio().starts())
        heard.push_back({e.clip, e.time - start});
    // Asserted first because the entries are indexed below. The three starts are the first note,
    // the bass and the second note; the first two may come in either order, so only the third is
    // checked by name.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].first, "Audios/Acoustic/23");
    // 22050 / 44100 = 0.5 s, measured from the first sound, so a delay between tap and sound does
    // not matter.
    EXPECT_NEAR(heard[2].second - heard[0].second, 0.5, 1e-3);
    // A second tap stops it; playing the song stops a preview too.
    h->tap(engine::HeadlessEngine::centerOf(el("SongListen_0")));
    // -1 means that no song is being previewed; 0 cannot say so, being the first song's ID.
    EXPECT_EQ(preview.playingID(), -1);
    h->tap(engine::HeadlessEngine::centerOf(el("SongListen_0")));
    EXPECT_EQ(preview.playingID(), 0);
    play(0);
    h->step();
    EXPECT_EQ(preview.playingID(), -1);
}

TEST_F(SongGameTest, TappingAPartlyHiddenRowScrollsItIntoView) {
    std::vector<TestSong> songs;
    // Ten rows, so that the list can be scrolled.
    for (int i = 0; i < 10; ++i)
        songs.push_back(song("row" + std::to_string(i)));
    loadGuitarWith(songs);
    list().showSongPanel();
    h->step();
    // Scrolled a little: the first row is cut by the list's upper edge.
    list().listContent->rect().anchoredPosition.y += 40;
    engine::Element::touchTree();
    h->step();
    const engine::Rect view = el("SongScroll").rect().canvasRect();
    engine::Element& row = *list().songItems[0];
    const engine::Rect before = row.rect().canvasRect();
    // Canvas y grows upwards, so y + h is the upper edge. This and the next check make sure the
    // row is cut yet still partly in view; otherwise the test would show nothing.
    ASSERT_GT(before.y + before.h, view.y + view.h) << "the first row starts cut";
    ASSERT_LT(before.y, view.y + view.h);
    // A tap on the part of its PLAY button that shows.
    const engine::Rect play = el("SongPlay_0").rect().canvasRect();
    // Aims halfway between the button's lower edge and whichever is lower, its upper edge or the
    // view's. With a button from 100 to 160 and a view ending at 140, the tap lands at 120, inside
    // the part that shows.
    h->tap({play.x + play.w / 2, (play.y + std::min(play.y + play.h, view.y + view.h)) / 2});
    // Read with no frame in between: the row must already be in place when the tap returns. The
    // half unit allowed below absorbs rounding.
    const engine::Rect after = row.rect().canvasRect();
    EXPECT_GE(after.y, view.y - 0.5f);
    EXPECT_LE(after.y + after.h, view.y + view.h + 0.5f);
    EXPECT_TRUE(game().isGameStart) << "and the tap still plays it";
}
