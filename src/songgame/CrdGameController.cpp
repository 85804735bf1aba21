#include "songgame/CrdGameController.h"

#include <cmath>

#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "songgame/GameDJ.h"
#include "songgame/NoteSpwaner.h"
#include "songgame/ResDialog.h"
#include "songgame/SongCheck.h"
#include "songgame/SongListController.h"

namespace Controller {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    CrdGameController::RequestAppReviewAtQuit = nullptr;
    CrdGameController::RequestAppReviewAtResults = nullptr;
});

}  // namespace

namespace {

void show(engine::Element* e, bool shown) {
    if (e != nullptr)
        e->setActive(shown);
}

// Catalogue position of `song` in the list (the row it was played from), or -1.
int positionOf(const SongListController* list, const Song& song) {
    if (list == nullptr)
        return song.ID;
    for (size_t i = 0; i < list->songs.size(); ++i)
        if (list->songs[i].ID == song.ID && list->songs[i].path == song.path)
            return int(i);
    return -1;
}

}  // namespace

void CrdGameController::awake() {
    spwaner = element().getComponent<NoteSpwaner>();
    toneDJ = element().getComponent<GameDJ>();
    ResDia = element().getComponent<ResDialog>();
    if (toneDJ != nullptr)
        toneDJ->initToneData();
}

void CrdGameController::playBtnGame(const Song& song) {
    engine::Log::info("song play:" + song.name);
    loadGame(song);
}

bool CrdGameController::loadGameFiles(const Song& song) {
    auto& engine = engine::Engine::current();
    const std::filesystem::path dataDir = engine.device().persistentDataPath();
    auto refuse = [&](const std::string& reason) {
        engine::Log::error("song refused: " + song.name + ": " + reason);
        return false;
    };
    const int position = positionOf(songlist, song);
    if (song.ID != position)
        return refuse("ID " + std::to_string(song.ID) + " is not its position " +
                      std::to_string(position));
    if (song.sampleRate <= 0)
        return refuse("sample rate " + std::to_string(song.sampleRate) + " is not positive");
    // The tracks are read once and checked as read: parsing dominates the load.
    std::string reason;
    auto tracks = Logic::loadSongTracks(song, engine.resources(), dataDir, &reason);
    if (!tracks)
        return refuse(reason);
    const std::string instrument = Dao::UserGuitarDao::GetUserGuitar().name;
    auto& assets = engine.resources();
    const Logic::SongCheckResult check =
        Logic::checkSongTracks(*tracks, song.sampleRate, [&](int tone) {
            return tone >= 0 && assets
                                    .resolve("Audios/" + instrument + "/" + std::to_string(tone),
                                             {".ogg", ".wav"})
                                    .has_value();
        });
    if (!check)
        return refuse(check.reason);
    stringEvents = std::move(tracks->strings.events);
    toneEvents = std::move(tracks->tone.events);
    bassEvents = std::move(tracks->bass.events);
    melodyEvents = std::move(tracks->melody.events);
    return true;
}

bool CrdGameController::loadGame(const Song& song) {
    if (isGameStart)
        stopGame();  // only one game at a time
    if (!loadGameFiles(song))
        return false;
    nowSong = song;
    if (toneDJ != nullptr) {
        toneDJ->getAllToneData(stringEvents, toneEvents, bassEvents);
        toneDJ->setToneFile();
    }
    if (songlist != nullptr)
        show(songlist->songPanel, false);
    show(QuitButton, true);
    show(QuitBtBg, true);
    SampleRate = song.sampleRate;
    startGame();
    return true;
}

void CrdGameController::startGame() {
    engine::Log::info("start game, name: " + nowSong.name);
    if (Dao::UserPortraitDao::portrait == nullptr)
        Dao::UserPortraitDao::GetPortraitFromFile();
    if (auto& p = Dao::UserPortraitDao::portrait) {
        p->SongPlayTimes += 1;
        Dao::UserPortraitDao::WritePortraitFile(*p);
    }
    goal = int(stringEvents.size());
    show(clickArea, true);
    comingNoteIdx = comingBassIdx = 0;
    isGameStart = true;
    endTimeInSample = stringEvents.empty() ? 0 : stringEvents.back().startSample;
    timePass = 0;
    startTime_ = engine::Engine::current().clock().unscaledTime();
    if (toneDJ != nullptr)
        for (int s = 1; s <= 6; ++s)
            toneDJ->getStrTone(s);
}

void CrdGameController::stopGame() {
    engine::Log::info("stop game" + nowSong.name);
    show(clickArea, false);
    show(QuitBtBg, false);
    isGameStart = false;
    if (toneDJ != nullptr)
        toneDJ->Silence();
    if (spwaner != nullptr)
        spwaner->clearScreen();
    timePass = 0;
    score = goal = 0;
}

void CrdGameController::endGame() {
    show(clickArea, false);
    show(QuitBtBg, false);
    isGameStart = false;
    if (toneDJ != nullptr)
        toneDJ->Silence();
    if (spwaner != nullptr)
        spwaner->clearScreen();
    timePass = 0;
    if (ResDia != nullptr)
        ResDia->showRes(score, goal, nowSong);
    score = goal = 0;
}

float CrdGameController::currentTimeInSample() const {
    return std::trunc((leadInTime + timePass) * float(SampleRate));
}

void CrdGameController::update(float dt) {
    (void)dt;  // scaled: the game runs on real time
    if (!isGameStart)
        return;
    // Picks up a clock set from outside (timePass written directly) before adding the frame.
    if (float(elapsed_) != timePass)
        elapsed_ = timePass;
    elapsed_ += engine::Engine::current().clock().unscaledDeltaTime();
    timePass = float(elapsed_);
    const float current = currentTimeInSample();
    if (double(current) < double(endTimeInSample)) {
        checkNextNote();
        checkNextBass();
        return;
    }
    const std::int64_t last =
        comingNoteIdx > 0 ? stringEvents[comingNoteIdx - 1].startSample : endTimeInSample;
    if (double(current) - double(last) > double(kEndGap))
        endGame();
}

void CrdGameController::checkNextNote() {
    const float current = currentTimeInSample();
    const double ahead = double(float(SampleRate) * kLookAhead + current);
    while (comingNoteIdx < stringEvents.size() &&
           ahead > double(stringEvents[comingNoteIdx].startSample)) {
        if (spwaner != nullptr)
            spwaner->ovulation(stringEvents[comingNoteIdx]);
        ++comingNoteIdx;
    }
}

void CrdGameController::checkNextBass() {
    const double current = currentTimeInSample();
    while (comingBassIdx < bassEvents.size() &&
           current > double(bassEvents[comingBassIdx].startSample)) {
        const engine::TrackEvent& e = bassEvents[comingBassIdx];
        if (auto* voice =
                Logic::ResourceManager::GetAudioSourceByNote(e.payload - GameDJ::kPayloadOffset)) {
            // Placed on its own sample: the frame that noticed it is up to one frame late.
            const double due =
                startTime_ + double(kLookAhead) + double(e.startSample) / double(SampleRate);
            voice->playAt(due);
        }
        ++comingBassIdx;
    }
}

void test::onClick() {
    if (hello != nullptr)
        hello->stopGame();
    if (songList != nullptr)
        songList->showSongPanel();
    element().setActive(false);
    if (CrdGameController::RequestAppReviewAtQuit)
        CrdGameController::RequestAppReviewAtQuit();
}

void test::onPointerClick(engine::PointerEvent& e) {
    (void)e;
    onClick();
}

}  // namespace Controller
