#include "chordlib/CrdLibController.h"

#include <set>

#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGrid.h"
#include "chordlib/CrdAddpanelLogic.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/LayoutGroup.h"
#include "platform/Log.h"

namespace Controller {

namespace {

engine::Element* find(const char* name) {
    engine::Element* e = engine::Engine::current().screens().find(name);
    if (e == nullptr)
        engine::Log::warning(std::string("ChordLib: no element ") + name);
    return e;
}

}  // namespace

void CrdLibController::awake() {
    ChordFilter* filter = ChordFilter::Instance();
    filter->rootFilPreb = rootToggleItem;
    filter->modFilPreb = modToggleItem;
    filter->rootParent = find("RootGrid");
    filter->modParent = find("ModGrid");

    ChordGrid* grid = ChordGrid::Instance();
    grid->graphicPreb = "CrdOutline";
    grid->contentGrid = find("ChordGrid");

    CrdAddpanelLogic* panel = CrdAddpanelLogic::Instance();
    panel->crdCollectonInLib = &ObjectPool::ChordCollectionPool::Instance();
    panel->crdAddPanel = find("CrdAddPanel");
    panel->parent = panel->crdAddPanel;
    panel->itemTemplate = "CrdOnPanel";
    panel->setCrdsByCollection();
}

void CrdLibController::start() {
    ChordFilter* filter = ChordFilter::Instance();
    filter->getCrdFilterData();
    if (filter->rootFromData.empty()) {
        engine::Log::warning("ChordLib: the chord table holds no chords");
    } else {
        filter->generateRootFilter();
        filter->generateModFilter(filter->listModFromData[0]);
    }

    std::shared_ptr<UserPortrait> profile = Dao::UserPortraitDao::portrait;
    if (!profile)
        profile = Dao::UserPortraitDao::GetPortraitFromFile();
    if (profile && !profile->ChordLibViewed) {
        profile->ChordLibViewed = true;
        Dao::UserPortraitDao::WritePortraitFile(*profile);
    }

    // A touched diagram must not wait for a clip: every tone the table can sound gets its voice
    // now, while the screen starts, as the other screens do at their start.
    makeVoices(tableTones());
}

std::vector<int> CrdLibController::tableTones() {
    if (_tableRead == Dao::ChordDao::TableGeneration())
        return _tableTones;
    // One query for the whole table: a listing per root and name took hundreds, in one frame.
    std::set<int> tones;
    for (const Chord& c : Dao::ChordDao::GetAllChords())
        for (int t : c.GetRealNoteList())
            if (t != -1)
                tones.insert(t);
    _tableTones.assign(tones.begin(), tones.end());
    _tableRead = Dao::ChordDao::TableGeneration();
    return _tableTones;
}

void CrdLibController::makeVoices(const std::vector<int>& tones) {
    if (tones.empty())
        return;
    const std::string instrument = Dao::UserGuitarDao::GetUserGuitar().name;
    for (int t : tones)
        if (Logic::ResourceManager::GetAudioSourceByNote(t) == nullptr)
            Logic::ResourceManager::makeVoice(t, "Audios/" + instrument + "/" + std::to_string(t),
                                              true);
}

namespace {

engine::Vec2& delta(engine::Element& e) {
    return e.rect().sizeDelta;
}

}  // namespace

void StyleController::layout() {
    auto& screens = engine::Engine::current().screens();
    engine::Element* canvas = screens.find("Canvas");
    engine::Element* background = screens.find("BackGround");
    engine::Element* mainArea = screens.find("MainArea");
    engine::Element* content = screens.find("Content");
    engine::Element* filter = screens.find("Filter");
    engine::Element* modeTitle = screens.find("ModeTitle");
    engine::Element* rootTitle = screens.find("RootTitle");
    engine::Element* grid = screens.find("ChordGrid");
    engine::Element* panel = screens.find("CrdAddPanel");
    if (canvas == nullptr || mainArea == nullptr || content == nullptr || filter == nullptr) {
        engine::Log::warning("ChordLib: the screen's areas are missing; no layout");
        return;
    }
    if (background != nullptr)
        delta(*background) = delta(*canvas);
    delta(*content) = {delta(*mainArea).x + delta(*canvas).x - content->rect().anchoredPosition.x,
                       delta(*filter).y};
    if (modeTitle != nullptr && rootTitle != nullptr)
        delta(*modeTitle) = {delta(*filter).x - modeTitle->rect().anchoredPosition.x,
                             delta(*rootTitle).y};
    if (grid != nullptr) {
        delta(*grid) = {0.85f * delta(*content).x, 0.98f * delta(*content).y};
        if (auto* layoutGroup = grid->getComponent<engine::GridLayoutGroup>()) {
            layoutGroup->cellSize = {delta(*grid).x / 2, kCellHeight};
            layoutGroup->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
            layoutGroup->constraintCount = 2;
        }
    }
    if (panel != nullptr)
        delta(*panel) = {delta(*content).x, kPanelHeight};
}

void StyleController::awake() {
    layout();
}

}  // namespace Controller
