/*
 * Assembles the song game under one root and connects its controllers by plain pointers. Templates
 * are registered first, then the field, the panel and the results dialog are built, and only then
 * can the lookups by name find what those builders made. Once wired, a tap on the song button
 * opens the song list, a row's PLAY button reaches the game, and the results dialog can reach
 * both.
 */
#include "songgame/SongGameScreen.h"

#include "platform/Engine.h"
#include "review/ReviewStrategyManager.h"
#include "songgame/CrdGameController.h"
#include "songgame/NoteSpwaner.h"
#include "songgame/ResDialog.h"
#include "songgame/SongListController.h"

namespace screens {

void buildSongGame(engine::Element& root) {
    registerSongGameTemplates(engine::Engine::current().resources());
    // The two moments of a song game at which a rating request is considered.
    Controller::CrdGameController::RequestAppReviewAtQuit =
        Util::ReviewStrategyManager::atSongGameQuit;
    Controller::CrdGameController::RequestAppReviewAtResults =
        Util::ReviewStrategyManager::atSongResultsOpen;
    engine::Element& field = buildGameField(root);
    buildSongPanel(root);
    buildResultsDialog(root);

    auto* game = field.getComponent<Controller::CrdGameController>();
    // buildSongPanel creates this element and the result is used unchecked, so the panel has to be
    // built before this point.
    auto* list = root.find("SongListLogic")->getComponent<Controller::SongListController>();
    auto* dialog = field.getComponent<Controller::ResDialog>();
    list->gameController = game;
    list->chordPanel = root.find("ChordBarPanel");
    list->patternPanel = root.find("PannelVertcal");
    list->progressionPanel = root.find("ProgressionArea");
    list->gtButton = root.find("GuitarLibButton");
    list->crdButton = root.find("ChordLibButton");
    list->playButton = root.find("SongButton");
    list->soloButton = root.find("SoloButton");
    game->songlist = list;
    dialog->controller = game;
    dialog->songList = list;
    dialog->stopBt = game->QuitButton;
    if (auto* quit = game->QuitButton->getComponent<Controller::test>())
        quit->songList = list;
    if (engine::Element* songButton = root.find("SongButton")) {
        // The button that opens the panel is also list->playButton, so it disappears while the
        // panel is open and returns on closing.
        auto& go = songButton->addComponent<Controller::GoSongList>();
        go.songList = list;
        go.flash = root.find("PlayHighlight");
    }
}

}  // namespace screens
