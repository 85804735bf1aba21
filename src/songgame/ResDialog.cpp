/*
 * Turns a finished song's score into one to three stars, stores them unless the play was practice,
 * and opens the dialog with its ways on. showRes fills nowSong and nextSong, and the button
 * actions it binds later load one of these or go back to the list. The star routine and resStars
 * are tied together: clearStars stops the routine before the elements go, and it runs both ahead
 * of a new result and on leaving. The highlight behind the results pulses on its own whenever it
 * is enabled.
 */
#include "songgame/ResDialog.h"

#include "foundation/ColorBank.h"
#include "foundation/UserDao.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "songgame/CrdGameController.h"
#include "songgame/SongListController.h"

namespace Controller {

int ResDialog::getRank(int Score, int Goal) {
    if (Goal <= 0)
        return 1;  // a song without notes still completed
    // The lower bound belongs to one star and the upper to three: 3 of 10 gives one, 4 of 10 two,
    // 7 of 10 three.
    const float ratio = float(Score) / float(Goal);
    if (ratio <= 0.3f)
        return 1;
    if (ratio < 0.7f)
        return 2;
    return 3;
}

void ResDialog::showRes(int Score, int Goal, const Song& song) {
    engine::Log::info("show result:" + engine::Log::escaped(song.name));
    if (stopBt != nullptr)
        stopBt->setActive(false);
    if (songName != nullptr)
        songName->text = song.name;
    const int rank = getRank(Score, Goal);
    // Leaves room for rank stars 171 wide with gaps of 20: 171, 362 or 553.
    if (StarsLane != nullptr)
        StarsLane->rect().setSizeX(191.0f * float(rank) - 20);
    if (ResDia != nullptr)
        ResDia->setActive(true);
    // Retry loads this copy, which carries the new rank even after practice, when the list keeps
    // its old one.
    nowSong = song;
    nowSong.rank = rank;
    // A slowed, waited-for or looped play is practice: the song's own stars are for full tempo
    // only.
    const bool practice = controller != nullptr && controller->isPractice;
    if (!practice)
        Dao::UserSongDao::AddUserSong(UserSong{song.ID, song.name, rank});
    // Next falls back to the same song when there is no list, the ID lies outside it or the song
    // is the last.
    nextSong = nowSong;
    if (songList != nullptr) {
        auto& songs = songList->songs;
        // The ID serves as the index into songs and songItems, so each is bounds-tested on its own
        // before use.
        if (song.ID >= 0 && size_t(song.ID) < songs.size()) {
            if (!practice)
                songs[size_t(song.ID)].rank = rank;
            if (size_t(song.ID) + 1 < songs.size())
                nextSong = songs[size_t(song.ID) + 1];
        }
        if (!practice && song.ID >= 0 && size_t(song.ID) < songList->songItems.size())
            if (auto* cell = songList->songItems[size_t(song.ID)]->getComponent<SongCell>())
                cell->setStars(rank);
    }
    // Must come before startRoutine: it stops this component's routines and would end the new
    // animation too.
    clearStars();
    startRoutine(showStar(rank));
    // Bound anew each time, so one press runs its action once after any number of results.
    if (nextBt != nullptr) {
        nextBt->removeAllListeners();
        nextBt->addListener([this] { goNextSong(); });
    }
    if (retryBt != nullptr) {
        retryBt->removeAllListeners();
        retryBt->addListener([this] { reSong(); });
    }
    if (listBt != nullptr) {
        listBt->removeAllListeners();
        listBt->addListener([this] { goList(); });
    }
    if (CrdGameController::RequestAppReviewAtResults)
        CrdGameController::RequestAppReviewAtResults();
}

engine::Routine ResDialog::showStar(int Rank) {
    if (scoringVoice != nullptr)
        scoringVoice->play();
    auto& engine = engine::Engine::current();
    const ColorBank& colors = ColorBank::Instance();
    if (StarsLane == nullptr)
        co_return;
    // The whole row is made hidden first, then revealed one by one. The second loop indexes
    // resStars from 0, so the list must be empty when the routine begins.
    for (int i = 0; i < Rank; ++i) {
        engine::Element& star = engine.resources().instantiate(starPreb, *StarsLane);
        if (auto* image = star.getComponent<engine::Image>())
            image->color = colors.uiOpacity;
        star.rect().localScale = {0.6f, 0.6f, 1};
        star.setActive(false);
        resStars.push_back(&star);
    }
    for (int i = 0; i < Rank; ++i) {
        engine::Element* star = resStars[size_t(i)];
        star->setActive(true);
        if (auto* image = star->getComponent<engine::Image>())
            engine::tweenFade(*image, 1, kStarSeconds).setEase(engine::Ease::Linear);
        engine::tweenScale(*star, 1, kStarSeconds).setEase(engine::Ease::OutBounce);
        // Longer than the 0.3 s fade, so each star settles before the next: three appear at 0,
        // 0.45 and 0.9 s.
        co_await engine::waitSeconds(kStarGap);
    }
}

void ResDialog::clearStars() {
    // First, because a waiting showStar would otherwise wake and index a list that has been
    // emptied.
    stopAllRoutines();
    for (engine::Element* s : resStars)
        s->destroy();
    resStars.clear();
}

void ResDialog::goNextSong() {
    engine::Log::info("go to next song: " + nextSong.name);
    clearStars();
    // Closed before loading, so the dialog is gone whether the song starts or the list takes over.
    if (ResDia != nullptr)
        ResDia->setActive(false);
    // A refused song leaves the player on the song list rather than on an empty field.
    if (controller != nullptr && !controller->loadGame(nextSong))
        if (songList != nullptr)
            songList->showSongPanel();
}

void ResDialog::reSong() {
    engine::Log::info("retry cur song: " + nowSong.name);
    clearStars();
    if (ResDia != nullptr)
        ResDia->setActive(false);
    // A refused song leaves the player on the song list rather than on an empty field.
    if (controller != nullptr && !controller->loadGame(nowSong))
        if (songList != nullptr)
            songList->showSongPanel();
}

void ResDialog::goList() {
    engine::Log::info("go to list from: " + nowSong.name);
    if (songList != nullptr)
        songList->showSongPanel();
    clearStars();
    if (ResDia != nullptr)
        ResDia->setActive(false);
}

void ResPageController::onEnable() {
    if (flash != nullptr)
        flashImage = flash->getComponent<engine::Image>();
    if (flash != nullptr && flashImage != nullptr)
        startRoutine(showFlash());
}

engine::Routine ResPageController::showFlash() {
    flashImage->color = originColor;
    flash->rect().localScale = originSize;
    co_await engine::waitSeconds(kBeat);
    // A few pulses greet the results; a highlight pulsing for as long as the dialog stays open
    // would redraw the screen for nothing.
    for (int pulse = 0; pulse <= kPulses; ++pulse) {
        // A tween still running would overwrite the colour and scale restored below.
        engine::killTweens(flash);
        flashImage->color = originColor;
        flash->rect().localScale = originSize;
        // The loop makes one pass more than kPulses; the last only restores the resting look.
        // Pulses start at 1.2, 2.4 and 3.6 s, and the highlight rests from 4.8 s.
        if (pulse == kPulses)
            break;
        flashShow();
        co_await engine::waitSeconds(kBeat);
    }
}

void ResPageController::flashShow() {
    engine::tweenScale(*flash, vanishSize, kVanish).setEase(engine::Ease::Linear).lowFrameRate();
    engine::tweenFade(*flashImage, 0, kVanish).lowFrameRate();
}

}  // namespace Controller
