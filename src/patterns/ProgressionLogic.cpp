/*
 * Plays chord progressions in step with a pattern player and runs the panel that lists them. A
 * cell's playProgression stops whichever cell played before, hands its pattern to the player and
 * starts the changeChord routine, which sounds one chord per bar and ends in finish. Cells share
 * the chord table and the playingPlayer pointer through `mother`, so starting one can stop
 * another. The panel builds its cells on first opening, and switching it leaves a playing
 * progression's chord on the strings.
 */
#include "patterns/ProgressionLogic.h"

#include <algorithm>
#include <cmath>

#include "foundation/CatalogueDao.h"
#include "foundation/ChordDao.h"
#include "foundation/TransfromBank.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/DataBank.h"
#include "guitar/ResourceManager.h"
#include "patterns/PatternCell.h"
#include "patterns/PatternListLogic.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "review/ReviewStrategyManager.h"

namespace Controller {

namespace {

// Patterns and chord changes share the audio clock, so a change lands before the step due
// with it (the cell's routines tick before its player's).
double now() {
    return engine::Engine::current().clock().unscaledTime();
}

void setStrings(const Chord* chord) {
    if (chord != nullptr)
        Logic::ChordCollectionLogic::SetGuitarStringAudio(*chord);
}

void emptyStrings() {
    Logic::ChordCollectionLogic::DelightChord();
    Logic::ChordCollectionLogic::SetGuitarStringAudio(*Util::DataBank::Instance().emptyStr);
}

}  // namespace

// Type 0 means the strum list and any other value the finger list; idx counts within that list,
// not within all patterns. The record is read from the built cells, so the result is null until
// generatePatternList has run.
std::shared_ptr<Pattern> ProgressionCell::getPattern(int type, int idx) const {
    auto& list = Logic::PatternListLogic::Instance();
    const auto& cellsOfList = type != 0 ? list.fingerCells : list.strumCells;
    if (idx < 0 || size_t(idx) >= cellsOfList.size())
        return nullptr;
    auto* cell = cellsOfList[size_t(idx)]->getComponent<PatternCell>();
    return cell ? cell->patInCell : nullptr;
}

const Chord* ProgressionCell::getChord(int cid) const {
    if (mother == nullptr)
        return nullptr;
    auto it = mother->pgsCrds.find(cid);
    return it == mother->pgsCrds.end() ? nullptr : &it->second;
}

// changeChord may run on this element or on `mother`, so both are stopped. The routine is cut off
// before its own finish(), which is why playProgression calls finish() itself when a tap ends a
// loop.
void ProgressionCell::stopPlaying() {
    if (cpgPlayer != nullptr)
        cpgPlayer->Stop();
    stopAllRoutines();
    if (mother != nullptr)
        mother->stopRoutine(changing_);
}

// playingPlayer keeps pointing at the last cell after its progression ends, so the routine must be
// checked as well.
bool ProgressionCell::isPlaying() const {
    return mother != nullptr && mother->playingPlayer == this && mother->isRunning(changing_);
}

void ProgressionCell::playProgression() {
    // A loop has no end of its own: its play button ends it.
    const bool stopLoop = ProgressionLogic::loopPlay && mother != nullptr &&
                          mother->playingPlayer == this && isPlaying();
    // stopLoop is worked out before this stop, as isPlaying() would be false afterwards. Without
    // looping, a tap on the playing cell starts it again from its first chord.
    if (mother != nullptr && mother->playingPlayer != nullptr)
        mother->playingPlayer->stopPlaying();
    if (stopLoop) {
        finish();
        return;
    }
    const std::shared_ptr<Pattern> pattern = getPattern(patType, patIdx);
    // An empty chord list must not reach changeChord, which reads cids[0] and takes a remainder by
    // cids.size().
    if (pattern == nullptr || cpgPlayer == nullptr || cids.empty()) {
        engine::Log::warning("Progression has no pattern or no chords; not played");
        return;
    }
    cpgPlayer->SetPattern(*pattern);
    // This is the bar length in seconds: a _delta of 0.25 and a _deltaCount of 8 give 2 s. It is
    // read after SetPattern so that it belongs to the new pattern.
    pgsDeltaT = cpgPlayer->_delta * float(cpgPlayer->_deltaCount);
    // The routine runs on the panel's own element, which stays shown when the panel closes
    // (closing hides the cells, and hiding ends the routines of what it hides).
    if (mother != nullptr) {
        mother->playingPlayer = this;
        changing_ = mother->startRoutine(changeChord());
    } else {
        changing_ = startRoutine(changeChord());
    }

    auto portrait = Dao::UserPortraitDao::portrait;
    if (portrait == nullptr)
        portrait = Dao::UserPortraitDao::GetPortraitFromFile();
    if (portrait != nullptr) {
        portrait->playProgressionCount = Util::SaturatingIncrement(portrait->playProgressionCount);
        Dao::UserPortraitDao::WritePortraitFile(*portrait);
    }
    Util::ReviewStrategyManager::atProgressionStart();
}

engine::Routine ProgressionCell::changeChord() {
    // Chord i is due at the start + i bars, on the same clock and grid as the pattern's steps,
    // so each change lands exactly on a bar line.
    // A count-in puts the first bar line one bar later.
    const double start = now() + cpgPlayer->countInSeconds();
    const double bar = double(pgsDeltaT);
    // The first chord is put on the strings before the player starts, so the first step already
    // sounds it.
    sound(0);
    cpgPlayer->Play();
    // Written as a negation so that NaN is caught too. A zero bar would make every change due at
    // once, and a NaN or infinite one would never come due.
    if (!(bar > 0) || !std::isfinite(bar)) {
        cpgPlayer->Stop();
        finish();
        co_return;
    }
    for (size_t i = 1;; ++i) {
        // Each time is counted from the start, not from the previous change, so late frames do not
        // add up. With a start at 10 s, a 2 s bar and three chords, changes fall at 12 and 14 and
        // the end at 16.
        const double due = start + double(i) * bar;
        // The small allowance keeps rounding in the sum from delaying a change by a frame.
        co_await engine::waitUntil([due] { return now() + 1e-6 >= due; });
        // Testing after the wait gives the last chord its full bar. loopPlay is read afresh on
        // each pass, so switching it off lets the current round finish first.
        if (i % cids.size() == 0 && !ProgressionLogic::loopPlay)
            break;
        sound(i % cids.size());
    }
    cpgPlayer->Stop();
    finish();
}

void ProgressionCell::sound(size_t i) {
    const Chord* chord = getChord(cids[i]);
    // A chord missing from the table changes nothing: the previous one stays on the strings and
    // stays marked, and the bar still passes.
    setStrings(chord);
    if (chord == nullptr)
        return;
    // The player sees which chord sounds (lit in the bar, in the guide) and which comes next.
    // Looping, the first chord follows the last.
    const bool wraps = i + 1 >= cids.size() && ProgressionLogic::loopPlay;
    // For the last of four chords, i is 3: looping gives 0, otherwise 4, which is past the end and
    // leaves `next` null.
    const size_t after = wraps ? 0 : i + 1;
    const Chord* next = after < cids.size() ? getChord(cids[after]) : nullptr;
    Logic::ChordCollectionLogic::MarkSounding(i, *chord, next, after);
}

void ProgressionCell::finish() {
    // A cell without a `mother` counts as having its panel closed.
    const bool panelOpen = mother != nullptr && mother->isPanelOn;
    Logic::ChordCollectionLogic::EndSounding(!panelOpen);
}

void ProgressionCell::showTempo() {
    if (tempoText == nullptr)
        return;
    // The practice tempo, where one is chosen, is the one the progression plays at.
    const int chosen = Logic::PlayPatternLogic::tempoOverride;
    // The pattern is needed even when a practice tempo is chosen; without one the text stays as it
    // was. A chosen 0 with a bpm of 90 shows "90 BPM", a chosen 60 shows "60 BPM".
    if (const auto pattern = getPattern(patType, patIdx))
        tempoText->text = std::to_string(chosen > 0 ? chosen : pattern->bpm) + " BPM";
}

void ProgressionCell::addProgression(const std::string& name) {
    std::vector<Chord> chords;
    // Unknown ids are logged and left out, so the collection can be shorter than the progression.
    for (int id : cids) {
        if (const Chord* c = getChord(id))
            chords.push_back(*c);
        else
            engine::Log::warning("Progression chord " + std::to_string(id) +
                                 " is not in the table");
    }
    // This goes first so that changeCollection can keep any records it leaves in the pool that
    // already match. With no container on screen, changeCollection alone fills the pool.
    if (engine::Element* container = engine::Engine::current().screens().find("ChordContainer"))
        Logic::ChordCollectionLogic::InitProgressionCrdCollection(chords, *container);
    changeCollection(chords);
    engine::Log::info("add progression :" + name);
}

void ProgressionCell::changeCollection(const std::vector<Chord>& chords) {
    // Sizes are compared first because this form of std::equal assumes the second range is long
    // enough. A null entry counts as a difference and causes a refill.
    auto& pool = ObjectPool::ChordCollectionPool::Instance();
    // The bar's items hold their records by identity; keep them when they already match.
    const bool same = pool.chordItemCollections.size() == chords.size() &&
                      std::equal(chords.begin(), chords.end(), pool.chordItemCollections.begin(),
                                 [](const Chord& a, const std::shared_ptr<Chord>& b) {
                                     return b && a.Equals(*b);
                                 });
    if (!same) {
        pool.chordItemCollections.clear();
        for (const Chord& c : chords)
            pool.chordItemCollections.push_back(std::make_shared<Chord>(c));
    }
    // The file is written even when the pool was kept.
    Dao::UserChordDao::WriteChordsFile(chords);
}

void ProgressionLogic::start() {
    if (editBT != nullptr)
        editBT->addListener([this] { panelSwitch(); });
}

void ProgressionLogic::panelSwitch() {
    auto& transforms = TransfromBank::Instance();
    if (isPanelOn) {
        if (chordPanel != nullptr)
            engine::tweenAnchorPosY(*chordPanel, chordPanelClosedY, 0.2f)
                .setEase(engine::Ease::Linear);
        if (editBT != nullptr)
            editBT->element().rect().rotation = transforms.angle0;
        isPanelOn = false;
        // A progression that plays goes on: its chord stays on the strings and in the guide.
        const bool playing = playingPlayer != nullptr && playingPlayer->isPlaying();
        if (!playing)
            emptyStrings();
        if (progressionList != nullptr)
            progressionList->setActive(false);
        if (progressionView != nullptr)
            progressionView->setActive(false);
        // crdGraphic is not among the elements this shows, so it is brought back separately, and
        // only while a progression plays.
        showOther();
        if (playing && crdGraphic != nullptr)
            crdGraphic->setActive(true);
        return;
    }
    if (!listBuilt)
        generateProgressions();
    if (progressionView != nullptr)
        progressionView->setActive(true);
    if (progressionList != nullptr)
        progressionList->setActive(true);
    if (chordPanel != nullptr)
        engine::tweenAnchorPosY(*chordPanel, chordPanelOpenY, 0.3f).setEase(engine::Ease::Linear);
    if (editBT != nullptr)
        editBT->element().rect().rotation = transforms.angle45;
    isPanelOn = true;
    const bool playing = playingPlayer != nullptr && playingPlayer->isPlaying();
    if (!playing)
        emptyStrings();
    // This hides crdGraphic with the rest, so it must come before the line that shows it again.
    disableOther();
    if (playing && crdGraphic != nullptr)
        crdGraphic->setActive(true);
}

void ProgressionLogic::disableOther() {
    for (engine::Element* e : {verticalPanel, playBt, guitarBt, crdLibBt, crdGraphic, soloBt})
        if (e != nullptr)
            e->setActive(false);
}

void ProgressionLogic::showOther() {
    for (engine::Element* e : {verticalPanel, playBt, guitarBt, crdLibBt, soloBt})
        if (e != nullptr)
            e->setActive(true);
}

void ProgressionLogic::generateProgressions() {
    // listBuilt stays false here, so the next opening tries again.
    if (progressionList == nullptr)
        return;
    listBuilt = true;
    auto& res = engine::Engine::current().resources();
    const std::vector<Progression> progressions = Dao::ProgressionDao::GetAllProgressionFromFile();
    for (const Progression& p : progressions) {
        engine::Element& e = res.instantiate(progressionPreb, *progressionList);
        auto* cell = e.getComponent<ProgressionCell>();
        if (cell == nullptr)
            continue;
        cells.push_back(cell);
        if (cell->nameText != nullptr)
            cell->nameText->text = p.name;
        cell->cids = p.cid;
        cell->patType = p.patType;
        cell->patIdx = p.patIdx;
        cell->mother = this;
        // Cells given the panel's player all share it, which is why the previous cell must stop
        // before another starts.
        if (player != nullptr)
            cell->cpgPlayer = player;
        // The tempo is looked up through patType and patIdx, so both must be set by now.
        cell->showTempo();
        if (cell->playBt != nullptr)
            cell->playBt->addListener([cell] { cell->playProgression(); });
        // The name is copied into the listener because `p` belongs to a local vector that is gone
        // when the button is tapped.
        if (cell->addBt != nullptr)
            cell->addBt->addListener([cell, name = p.name] { cell->addProgression(name); });
        for (int id : p.cid) {
            // Progressions often share chords; an id already in the table is not looked up again.
            // An id with no chord stays out, and getChord then returns null for it.
            if (pgsCrds.count(id) != 0)
                continue;
            if (auto chord = Dao::ChordDao::GetChordById(id))
                pgsCrds[id] = *chord;
        }
    }
    // Run after all progressions are read, so each distinct chord is passed on once.
    for (const auto& [id, chord] : pgsCrds)
        Logic::ResourceManager::addAudioByChord(chord);
    // One gap is taken off because the last cell has none after it: three cells take three pitches
    // less one gap.
    progressionList->rect().setSize(
        {kListWidth, float(progressions.size()) * kCellPitch - kCellGap});
}

}  // namespace Controller
