/*
 * Runs a song game from load to result on a clock that starts 2.24 s before the song's sample 0. A
 * song is checked completely before its tracks replace the loaded ones; then the tone queues are
 * filled and the game starts. Each frame advances the clock by real time times tempo, hands
 * strings events to the spawner ahead of time and starts bass voices that have fallen due. Both
 * tracks are walked by an index that stops at the first event not yet due, so events must be in
 * ascending start order. Pausing, seeking and waiting all work by holding or moving that one
 * clock.
 */
#include "songgame/CrdGameController.h"

#include <algorithm>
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
    // Without a list the song's own ID is returned, so the position check in loadGameFiles passes.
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
    engine::Log::info("song play:" + engine::Log::escaped(song.name));
    loadGame(song);
}

bool CrdGameController::loadGameFiles(const Song& song) {
    auto& engine = engine::Engine::current();
    const std::filesystem::path dataDir = engine.device().persistentDataPath();
    auto refuse = [&](const std::string& reason) {
        engine::Log::error("song refused: " + engine::Log::escaped(song.name) + ": " + reason);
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
    // The callback accepts a tone only if the user's current instrument has a sound file for it,
    // so the same song can pass with one instrument and be refused with another.
    const Logic::SongCheckResult check =
        Logic::checkSongTracks(*tracks, song.sampleRate, [&](int tone) {
            return tone >= 0 && assets
                                    .resolve("Audios/" + instrument + "/" + std::to_string(tone),
                                             {".ogg", ".wav"})
                                    .has_value();
        });
    if (!check)
        return refuse(check.reason);
    // Moved only after every check has passed: a refused song leaves the previous event lists as
    // they were.
    stringEvents = std::move(tracks->strings.events);
    toneEvents = std::move(tracks->tone.events);
    bassEvents = std::move(tracks->bass.events);
    melodyEvents = std::move(tracks->melody.events);
    return true;
}

bool CrdGameController::loadGame(const Song& song) {
    // This comes before the new song is checked, so a running game ends even if the new song is
    // then refused.
    if (isGameStart)
        stopGame();  // only one game at a time
    isPaused = false;
    isPractice = false;
    leadInTime = -kLookAhead;
    if (!loadGameFiles(song))
        return false;
    nowSong = song;
    if (toneDJ != nullptr) {
        // The queues must be filled before startGame, which asks for each string's first tone.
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
    engine::Log::info("start game, name: " + engine::Log::escaped(nowSong.name));
    if (Dao::UserPortraitDao::portrait == nullptr)
        Dao::UserPortraitDao::GetPortraitFromFile();
    if (auto& p = Dao::UserPortraitDao::portrait) {
        p->SongPlayTimes = Util::SaturatingIncrement(p->SongPlayTimes);
        Dao::UserPortraitDao::WritePortraitFile(*p);
    }
    // Only the goal is set here; the score is already zero because stopGame and endGame both clear
    // it.
    goal = int(stringEvents.size());
    show(clickArea, true);
    comingNoteIdx = comingBassIdx = 0;
    isGameStart = true;
    // With no strings events the end lies at sample 0, so the game runs through the lead-in and
    // the end gap and then finishes.
    endTimeInSample = stringEvents.empty() ? 0 : stringEvents.back().startSample;
    timePass = 0;
    elapsed_ = 0;
    realAt_ = engine::Engine::current().clock().unscaledTime();
    if (toneDJ != nullptr)
        for (int s = 1; s <= 6; ++s)
            toneDJ->getStrTone(s);
    if (onGameStarted)
        onGameStarted();
}

void CrdGameController::stopGame() {
    engine::Log::info("stop game" + engine::Log::escaped(nowSong.name));
    show(clickArea, false);
    show(QuitBtBg, false);
    isGameStart = false;
    if (toneDJ != nullptr)
        toneDJ->Silence();
    if (spwaner != nullptr)
        spwaner->clearScreen();
    timePass = 0;
    score = goal = 0;
    isPaused = false;
    if (onGameStopped)
        onGameStopped();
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
    isPaused = false;
    // Called while score and goal still hold the result; they are cleared only after the dialog
    // has received them.
    if (onGameEnding)
        onGameEnding();
    if (ResDia != nullptr)
        ResDia->showRes(score, goal, nowSong);
    score = goal = 0;
}

float CrdGameController::currentTimeInSample() const {
    // At the start, with 39000 samples per second, this gives -2.24 x 39000 = -87360. Negative
    // values are truncated towards zero, so upwards.
    return std::trunc((leadInTime + timePass) * float(SampleRate));
}

void CrdGameController::update(float dt) {
    (void)dt;  // scaled: the game runs on real time
    if (!isGameStart)
        return;
    // Picks up a clock set from outside (timePass written directly) before adding the frame.
    if (float(elapsed_) != timePass)
        elapsed_ = timePass;
    const auto& clock = engine::Engine::current().clock();
    // Refreshed even while paused, so that realAt_ and elapsed_ stay a matching pair for
    // realTimeOf.
    realAt_ = clock.unscaledTime();
    if (isPaused)
        return;
    elapsed_ += double(clock.unscaledDeltaTime()) * double(tempo);
    // Waiting: the clock stands at the time of the first note not yet hit.
    if (waitMode && spwaner != nullptr && !spwaner->livingNotes.empty()) {
        // Converts the note's sample to the scale of elapsed_, which includes the lead-in: sample
        // 39000 at 39000 per second gives 1 + 2.24 = 3.24 s.
        const double hold =
            double(spwaner->livingNotes.front()->playTimeInSample) / double(SampleRate) -
            double(leadInTime);
        // The inner max keeps the clock from running backwards when the front note's time has
        // already passed.
        elapsed_ = std::min(elapsed_, std::max(hold, double(timePass)));
    }
    timePass = float(elapsed_);
    const float current = currentTimeInSample();
    if (double(current) < double(endTimeInSample)) {
        checkNextNote();
        checkNextBass();
        return;
    }
    // The gap counts from the last event handed out. 66150 samples last about 1.7 s at 39000 per
    // second and 1.5 s at 44100.
    const std::int64_t last =
        comingNoteIdx > 0 ? stringEvents[comingNoteIdx - 1].startSample : endTimeInSample;
    if (double(current) - double(last) > double(kEndGap))
        endGame();
}

void CrdGameController::checkNextNote() {
    const float current = currentTimeInSample();
    // One second into the game at 39000 per second, current is -48360 and ahead is 39000: an event
    // at sample 38000 is handed over, one at 39000 waits for a later frame.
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
        // An event without a voice is skipped silently; the index still advances, so it cannot
        // block the ones after it.
        if (auto* voice =
                Logic::ResourceManager::GetAudioSourceByNote(e.payload - GameDJ::kPayloadOffset)) {
            // Placed on its own sample: the frame that noticed it is up to one frame late.
            voice->playAt(realTimeOf(double(e.startSample)));
        }
        ++comingBassIdx;
    }
}

double CrdGameController::realTimeOf(double sample) const {
    const double songSeconds = sample / double(SampleRate) - double(leadInTime);
    // With elapsed_ at 3.25 and tempo 0.5, sample 39000 (3.24 s on this clock) lies 0.01 / 0.5 =
    // 0.02 s before realAt_. A tempo of zero or less counts as 1, which avoids a division by zero.
    return realAt_ + (songSeconds - elapsed_) / double(tempo > 0 ? tempo : 1);
}

void CrdGameController::setPaused(bool paused) {
    if (!isGameStart || paused == isPaused)
        return;
    isPaused = paused;
    // The stopped voices are not started again on resume; sound returns with the next event.
    if (paused)
        Logic::ResourceManager::StopAllAudioSource();
    realAt_ = engine::Engine::current().clock().unscaledTime();
}

void CrdGameController::seekTo(std::int64_t sample, double lead) {
    if (!isGameStart)
        return;
    if (spwaner != nullptr)
        spwaner->clearScreen();
    Logic::ResourceManager::StopAllAudioSource();
    // Sample 78000 at 39000 per second with a lead of 1 gives 2 - 1 + 2.24 = 3.24 s, which the
    // game clock reads as sample 39000.
    elapsed_ = double(sample) / double(SampleRate) - lead - double(leadInTime);
    // Written together with elapsed_; otherwise the next update would take the old timePass for a
    // clock set from outside and undo the seek.
    timePass = float(elapsed_);
    realAt_ = engine::Engine::current().clock().unscaledTime();
    const double current = currentTimeInSample();
    const double from = double(sample);
    comingNoteIdx = comingBassIdx = 0;
    // Refilled from the whole song, since tones already taken are needed again after a jump back;
    // the loop below then drops those before the mark.
    if (toneDJ != nullptr)
        toneDJ->getAllToneData(stringEvents, toneEvents, bassEvents);
    // The notes before the mark give up their tones, as if they had been played.
    while (comingNoteIdx < stringEvents.size() &&
           double(stringEvents[comingNoteIdx].startSample) < from) {
        // A payload below 10 is one string; two digits are the ends of a range in either order.
        // Both 25 and 52 give hi 5 and lo 2, so strings 5, 4, 3 and 2 each lose one tone.
        const int v = stringEvents[comingNoteIdx].payload;
        const int hi = v < 10 ? v : std::max(v / 10, v % 10);
        const int lo = v < 10 ? v : std::min(v / 10, v % 10);
        if (toneDJ != nullptr)
            for (int j = hi; j >= lo; --j)
                if (!toneDJ->toneData[size_t(j - 1)].empty())
                    toneDJ->toneData[size_t(j - 1)].pop_front();
        ++comingNoteIdx;
    }
    if (toneDJ != nullptr)
        for (int s = 1; s <= 6; ++s)
            toneDJ->getStrTone(s);
    // Compared with the clock and not with the mark, so bass events inside the lead are still
    // played. One exactly at the clock's sample is kept for checkNextBass.
    while (comingBassIdx < bassEvents.size() &&
           double(bassEvents[comingBassIdx].startSample) < current)
        ++comingBassIdx;
}

void test::onClick() {
    // The game is stopped before the list opens, so its voices and notes are gone by the time the
    // panel shows.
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
