/*
 * Fills the song list at start and switches between the song panel and the jam controls.
 * Catalogue, difficulties and stored results are joined per song, by path for the difficulty and
 * by ID for the stars, and each row is made from a template. A row's PLAY button hands its song to
 * the game controller, while GoSongList opens the panel. Songs, difficulties and rows share one
 * index, on which the button listeners and SongListView rely.
 */
#include "songgame/SongListController.h"

#include <map>

#include "foundation/CatalogueDao.h"
#include "foundation/ColorBank.h"
#include "foundation/TransfromBank.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionLogic.h"
#include "platform/Engine.h"
#include "songgame/CrdGameController.h"
#include "songgame/SongDifficulty.h"

namespace Controller {

namespace {
// Null is skipped, so the panel still opens and closes when one of the listed controls is not set.
void show(engine::Element* e, bool shown) {
    if (e != nullptr)
        e->setActive(shown);
}
}  // namespace

// Rank 2 colours stars 0 and 1 orange and star 2 black; rank 0 turns all three black.
void SongCell::setStars(int rank) {
    if (rank > 3)
        return;
    const ColorBank& colors = ColorBank::Instance();
    for (size_t i = 0; i < rankStars.size(); ++i)
        if (rankStars[i] != nullptr)
            rankStars[i]->color = int(i) < rank ? colors.uiOrange : colors.uiBlack;
}

void SongCell::setButton() {
    setBtCor();
    setBtText();
    setBtIcon();
}

void SongCell::setBtCor() {
    if (btImage == nullptr)
        return;
    const ColorBank& colors = ColorBank::Instance();
    engine::Gradient g;
    g.from = colors.btGreenLight;
    g.to = colors.btGreenDeep;
    btImage->gradient = g;
}

void SongCell::setBtText() {
    if (btText == nullptr)
        return;
    btText->text = "PLAY";
    btText->color = ColorBank::Instance().textGreen;
}

void SongCell::setBtIcon() {
    if (btIcon == nullptr)
        return;
    btIcon->picture = engine::Engine::current().resources().picture("Images/BtPlayFree");
    btIcon->element().rect().setSize(TransfromBank::Instance().songFree);
}

void SongListController::start() {
    generateSongList();
    if (quitButton != nullptr)
        quitButton->addListener([this] { closeSongPanel(); });
}

void SongListController::generateSongList() {
    songItems.clear();
    songs = Dao::SongDao::GetAllSongsFromFile();
    const auto known = Logic::loadDifficulties();
    // Sized to the catalogue before any lookup, so index i is valid for each song and stays 0 when
    // its path has no known difficulty.
    difficulty.assign(songs.size(), 0);
    for (size_t i = 0; i < songs.size(); ++i)
        if (auto d = known.find(songs[i].path); d != known.end())
            difficulty[i] = d->second;
    std::map<int, int> ranks;
    for (const UserSong& u : Dao::UserSongDao::GetUserSongList())
        ranks.emplace(u.ID, u.rank);  // the first entry of an ID wins, as the results store it
    if (listContent == nullptr)
        return;
    const float width = scrollRect != nullptr ? scrollRect->rect().size().x : 0;
    // The last row has no gap below it: 3 songs give 3 * 128 - 50 = 334, which is three rows of 78
    // and two gaps of 50.
    listContent->rect().setSize({width, kRowPitch * float(songs.size()) - 50});
    auto& res = engine::Engine::current().resources();
    for (size_t i = 0; i < songs.size(); ++i) {
        const Song& song = songs[i];
        engine::Element& row = res.instantiate(songPreb, *listContent);
        row.setName("Song_" + std::to_string(i));
        auto* cell = row.getComponent<SongCell>();
        engine::Text* title = cell != nullptr && cell->songTitle != nullptr
                                  ? cell->songTitle
                                  : row.getComponent<engine::Text>();
        if (title != nullptr)
            title->text = song.name;
        // Only the width follows the visible area; the height stays the template's, because
        // kRowPitch counts on it.
        row.rect().setSize({width, row.rect().size().y});
        if (cell != nullptr) {
            if (cell->songStyle != nullptr)
                cell->songStyle->text = song.genre;
            if (cell->difficultyText != nullptr)
                cell->difficultyText->text =
                    difficulty[i] ? "Difficulty " + std::to_string(difficulty[i]) : "";
            const auto r = ranks.find(song.ID);
            cell->setStars(r == ranks.end() ? 0 : r->second);
            cell->setButton();
            if (cell->songBt != nullptr) {
                // SongListView::bindRows finds the button by this name, so the two have to change
                // together.
                cell->songBt->element().setName("SongPlay_" + std::to_string(i));
                // Captures the index, not a reference to the song: refilling the vector would
                // leave a reference dangling, while the index is checked again at the click.
                cell->songBt->addListener([this, i] {
                    if (gameController != nullptr && i < songs.size())
                        gameController->playBtnGame(songs[i]);
                });
            }
        }
        songItems.push_back(&row);
    }
}

void SongListController::showSongPanel() {
    show(songPanel, true);
    for (engine::Element* e : {chordPanel, patternPanel, progressionPanel, gtButton, crdButton,
                               playButton, soloButton, crdLables})
        show(e, false);
}

void SongListController::closeSongPanel() {
    show(soloButton, true);
    show(songPanel, false);
    for (engine::Element* e :
         {chordPanel, patternPanel, progressionPanel, gtButton, crdButton, playButton, crdLables})
        show(e, true);
    // With no chord chosen, the strings keep the sound they have.
    if (auto chord = Logic::ChordCollectionLogic::hilightCrdId)
        Logic::ChordCollectionLogic::SetGuitarStringAudio(*chord);
}

void GoSongList::onClick() {
    if (songList != nullptr)
        songList->showSongPanel();
    auto& p = Dao::UserPortraitDao::portrait;
    // The cleared flag is written to the portrait file at once, so the hint does not depend on
    // this session ending normally. Without a portrait the panel still opens and only the hint
    // step is skipped.
    if (p != nullptr && p->isBeginner) {
        p->isBeginner = false;
        Dao::UserPortraitDao::WritePortraitFile(*p);
        show(flash, false);
    }
}

void GoSongList::onPointerClick(engine::PointerEvent& e) {
    (void)e;
    onClick();
}

}  // namespace Controller
