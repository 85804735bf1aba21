// The song panel: rows, stored stars, opening and closing over the jam screen.
#include "SongFixture.h"

#include "foundation/ColorBank.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

TestSong song(const std::string& name) {
    return {name, 44100, {{0, 1}}, {{0, P(27)}}, {}};
}

}  // namespace

TEST_F(SongGameTest, RowsShowTitleGenreAndStoredStars) {
    putData("user_song.json",
            R"({"userSongList":[{"ID":1,"name":"s1","rank":2},{"ID":2,"name":"s2","rank":0},)"
            R"({"ID":3,"name":"s3","rank":7}]})");
    std::vector<TestSong> songs;
    for (int i = 0; i < 10; ++i)
        songs.push_back(song("s" + std::to_string(i)));
    loadGuitarWith(songs);
    auto& l = list();
    ASSERT_EQ(l.songItems.size(), 10u);
    EXPECT_EQ(l.listContent->rect().size().y, 1230);
    const auto* cell = l.songItems[1]->getComponent<Controller::SongCell>();
    EXPECT_EQ(cell->songTitle->text, "s1");
    EXPECT_EQ(cell->songStyle->text, "Test");
    EXPECT_EQ(cell->btText->text, "PLAY");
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
    UserPortrait p;
    p.isTermAccept = true;
    p.isBeginner = true;
    Dao::UserPortraitDao::WritePortraitFile(p);
    loadGuitarWith({song("one")});
    ASSERT_TRUE(el("PlayHighlight").activeSelf());
    h->tap(engine::HeadlessEngine::centerOf(el("SongButton")));
    EXPECT_TRUE(el("SongPanel").activeSelf());
    for (const char* name : {"SoloButton", "ChordBarPanel", "ChordLibButton", "GuitarLibButton",
                             "SongButton", "PannelVertcal", "ProgressionArea"})
        EXPECT_FALSE(el(name).activeSelf()) << name;
    // The beginner hint is gone for good.
    EXPECT_FALSE(el("PlayHighlight").activeSelf());
    EXPECT_FALSE(Dao::UserPortraitDao::GetPortraitFromFile()->isBeginner);

    // Choose a chord that mutes string 6 (C), play a game (which opens every string), quit,
    // and close the panel: string 6 is closed again and the others sound C.
    auto& bar = ObjectPool::ChordCollectionPool::Instance();
    ASSERT_FALSE(bar.chordItemCollections.empty());
    list().closeSongPanel();
    engine::Element* c = nullptr;
    for (size_t i = 0; i < bar.chordItemCollections.size(); ++i)
        if (bar.chordItemCollections[i]->Frets.rfind("-1,", 0) == 0)
            c = bar.chordCollections[i];
    ASSERT_NE(c, nullptr);
    h->tap(engine::HeadlessEngine::centerOf(*c));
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
    h->audio().clear();
    touch(6);
    EXPECT_TRUE(startedTones().empty());
}

TEST_F(SongGameTest, LongTitlesEndInAnEllipsisBeforeTheStars) {
    const std::string longName =
        "The Very Long Imported Title of a Song Nobody Could Fit Into One Row";
    loadGuitarWith({song("Short"), song(longName)});
    const auto* shortCell = list().songItems[0]->getComponent<Controller::SongCell>();
    const auto* longCell = list().songItems[1]->getComponent<Controller::SongCell>();
    EXPECT_EQ(shortCell->songTitle->text, "Short");
    const std::string& shown = longCell->songTitle->text;
    ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
    EXPECT_EQ(longName.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    EXPECT_GT(shown.size(), 20u) << "cut no shorter than it must be";
    // The title's box ends before the first star.
    const auto title = longCell->songTitle->element().rect().canvasRect();
    const auto star = longCell->rankStars[0]->element().rect().canvasRect();
    EXPECT_LT(title.x + title.w, star.x);
}
