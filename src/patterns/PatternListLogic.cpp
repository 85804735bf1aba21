/*
 * Builds the strum and finger lists of pattern cells and restores the user's chosen patterns from
 * file. The screen start looks up the elements, builds the cells, shows the strum list and then
 * has the chosen-pattern group generated, in that order. Cells and chosen slots share the records
 * made here, so matching is by pointer; a rebuild makes new records, and pointers kept from an
 * earlier one no longer match any cell.
 */
#include "patterns/PatternListLogic.h"

#include "foundation/CatalogueDao.h"
#include "foundation/UserDao.h"
#include "patterns/ChosenPatCollection.h"
#include "patterns/PatternCell.h"
#include "patterns/PatternCollection.h"
#include "patterns/ProgressionLogic.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Toggle.h"

namespace Logic {

PatternListLogic& PatternListLogic::Instance() {
    auto& screens = engine::Engine::current().screens();
    if (auto* found = screens.findComponent<PatternListLogic>())
        return *found;
    // The manager and the preview player share this element; guitarScreenStart later reaches the
    // player through the element's name.
    engine::Element& holder = screens.persistentRoot().createChild(kElementName);
    auto& logic = holder.addComponent<PatternListLogic>();
    holder.addComponent<PlayPatternLogic>();
    return logic;
}

void PatternListLogic::guitarScreenStart() {
    auto& screens = engine::Engine::current().screens();
    PatternListLogic& list = Instance();
    list.strumPatternList = screens.find("Strumming Pattern List");
    list.fingerPatternList = screens.find("Fingering Pattern List");
    engine::Element* view = screens.find("Pattern_List");
    list.scrollRect = view ? view->getComponent<engine::ScrollRect>() : nullptr;
    list.patCellPreb = "Pattern";
    // Both list elements must be set by now, because a pattern whose list is null gets no cell.
    // This also fills PatternCollection, so it comes before the chosen group is generated.
    list.generatePatternList();
    if (engine::Element* holder = screens.find(kElementName))
        list.patternPlayer = holder->getComponent<PlayPatternLogic>();
    list.activStrumList();
    engine::Element* area = screens.find("ProgressionArea");
    list.linkToProgression = area ? area->getComponent<Controller::ProgressionLogic>() : nullptr;

    ChosenPatCollection& group = ChosenPatCollection::Instance();
    group.patGroup = screens.find("Pattern_Group");
    group.patInGroupPreb = "PatInGroup";
    group.generateChosenPats();
}

void PatternListLogic::generatePatternList() {
    strumCells.clear();
    fingerCells.clear();
    patterns.clear();
    for (const Pattern& p : Dao::PatternDao::GetAllPatternsFromFile())
        patterns.push_back(std::make_shared<Pattern>(p));

    auto& chosen = ObjectPool::PatternCollection::Instance();
    chosen.chosenPats.clear();
    // Five slots: a file naming more (or positions outside the list, which are gone from the
    // next write) costs one log line, however long it is.
    size_t skipped = 0;
    int firstSkipped = 0;
    for (int number : Dao::UserPatternDao::GetUserPatternFromFile().PatIdx) {
        // The number is a position in `patterns`, whereas writeUserFile saves each record's idx,
        // so a choice survives a restart only while the two agree. With ten patterns, a file
        // holding 2, 40, 5 restores 2 and 5 and skips 40.
        if (number < 0 || size_t(number) >= patterns.size() ||
            chosen.chosenPats.size() >= ObjectPool::PatternCollection::kMaxChosen) {
            if (skipped++ == 0)
                firstSkipped = number;
            continue;
        }
        chosen.addPattern(patterns[size_t(number)]);
    }
    if (skipped > 0)
        engine::Log::warning(
            "Chosen pattern " + std::to_string(firstSkipped) +
            " is not in the list or past the five slots" +
            (skipped > 1 ? " (and " + std::to_string(skipped - 1) + " more)" : std::string()));
    // The file is rewritten by each add; a file naming nothing usable is still made whole.
    if (chosen.chosenPats.empty())
        chosen.writeUserFile();

    auto& res = engine::Engine::current().resources();
    for (const auto& pattern : patterns) {
        engine::Element* list = nullptr;
        std::vector<engine::Element*>* cells = nullptr;
        // The image text alone picks the list. A pattern with another value gets no cell but stays
        // in `patterns`, so the positions of the records after it do not shift.
        if (pattern->image == "finger") {
            list = fingerPatternList;
            cells = &fingerCells;
        } else if (pattern->image == "strum") {
            list = strumPatternList;
            cells = &strumCells;
        } else {
            engine::Log::warning("Pattern \"" + engine::Log::escaped(pattern->name) +
                                 "\" belongs to no list");
            continue;
        }
        if (list == nullptr)
            continue;
        engine::Element& cellElement = res.instantiate(patCellPreb, *list);
        auto* cell = cellElement.getComponent<Controller::PatternCell>();
        auto* toggle = cellElement.getComponent<engine::Toggle>();
        if (cell == nullptr || toggle == nullptr)
            continue;
        toggle->setGroup(list->getComponent<engine::ToggleGroup>());
        cells->push_back(&cellElement);
        cell->patInCell = pattern;
        cell->setName();
        if (cell->PlayBt != nullptr)
            if (auto* play = cell->PlayBt->getComponent<engine::Button>())
                play->addListener([cell] { cell->playPattern(); });
        // The chosen patterns were restored above, so a cell can start out marked as added. One
        // match is enough to mark it.
        for (const auto& p : chosen.chosenPats) {
            if (p == pattern) {
                cell->isPatternAdded = true;
                cell->setAddbtStyle();
                break;
            }
        }
        toggle->addListener([cell](bool on) { cell->setCellStyle(on); });
    }

    // One width serves both lists. Heights follow the number of cells really built: ten cells give
    // 10 * 82 + 16 = 836.
    const float width = fingerPatternList ? fingerPatternList->rect().size().x : 0;
    if (fingerPatternList != nullptr)
        fingerPatternList->rect().setSize(
            {width, float(fingerCells.size()) * kCellHeight + kListPadding});
    if (strumPatternList != nullptr)
        strumPatternList->rect().setSize(
            {width, float(strumCells.size()) * kCellHeight + kListPadding});
}

void PatternListLogic::showList(engine::Element* shown, engine::Element* hidden) {
    // The scroll position is set again on each switch, so an offset from the other list does not
    // carry over.
    if (scrollRect != nullptr) {
        scrollRect->content = shown;
        scrollRect->setVerticalNormalizedPosition(1);
    }
    if (shown != nullptr)
        shown->setActive(true);
    if (hidden != nullptr)
        hidden->setActive(false);
}

void PatternListLogic::activStrumList() {
    showList(strumPatternList, fingerPatternList);
}

void PatternListLogic::activFingerList() {
    showList(fingerPatternList, strumPatternList);
}

Controller::PatternCell* PatternListLogic::getCellByPat(const std::shared_ptr<Pattern>& pat) const {
    // Without this test a null argument would match a cell that holds no record.
    if (pat == nullptr)
        return nullptr;
    for (const auto* cells : {&strumCells, &fingerCells})
        for (engine::Element* e : *cells)
            if (auto* cell = e->getComponent<Controller::PatternCell>();
                cell && cell->patInCell == pat)
                return cell;
    return nullptr;
}

}  // namespace Logic
