/*
 * Fills the root and chord lists of the library and passes each choice on to the chord grid. The
 * data is loaded first, then the root items are made, then the chord items for one root. From
 * there the toggles drive it: a chosen root refills the chord list, which redraws the grid, and a
 * chosen chord redraws the grid directly. chosenRoot and chosenMod are the state they share, so
 * they are set before the grid is called.
 */
#include "chordlib/ChordFilter.h"

#include <algorithm>

#include "chordlib/ChordGrid.h"
#include "foundation/ChordDao.h"
#include "foundation/NoteSpelling.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"

namespace Controller {

// Null when the item has no "Text" child or that child carries no Text, so callers test the
// result.
engine::Text* itemText(engine::Element& item) {
    engine::Element* label = item.find("Text");
    return label != nullptr ? label->getComponent<engine::Text>() : nullptr;
}

namespace {

void paintText(engine::Element& item, const engine::Color& c) {
    if (engine::Text* t = itemText(item))
        t->color = c;
}

engine::Element& makeItem(const std::string& templ, engine::Element& parent) {
    engine::Element& item = engine::Engine::current().resources().instantiate(templ, parent);
    item.rect().anchoredPosition = {0, 0};
    item.rect().rotation = 0;
    // Joining the parent's group makes the items of one list exclude each other.
    if (auto* toggle = item.getComponent<engine::Toggle>())
        toggle->setGroup(parent.getComponent<engine::ToggleGroup>());
    return item;
}

}  // namespace

// Looks in the loaded screens on each call and adds a filter to the current root if none is found.
// The instance belongs to a screen, so a pointer to it should not be kept across a screen change.
ChordFilter* ChordFilter::Instance() {
    auto& screens = engine::Engine::current().screens();
    if (auto* found = screens.findComponent<ChordFilter>())
        return found;
    return &screens.currentRoot().createChild("CrdFilter").addComponent<ChordFilter>();
}

void ChordFilter::getCrdFilterData() {
    rootFromData = Dao::ChordDao::GetChordRootNames();
    listModFromData.clear();
    // Kept parallel to rootFromData: entry i holds the chord names of root i, and
    // RootItem::rootIndex indexes both.
    for (const std::string& root : rootFromData)
        listModFromData.push_back(Dao::ChordDao::GetModesByRootName(root));
}

void ChordFilter::generateRootFilter() {
    if (rootParent == nullptr)
        return;
    for (size_t i = 0; i < rootFromData.size(); ++i) {
        engine::Element& item = makeItem(rootFilPreb, *rootParent);
        // Shown in the user's spelling, both names where no key decides ("A#/B♭").
        if (engine::Text* t = itemText(item)) {
            const int pc = Util::NoteSpelling::pitchClass(rootFromData[i]);
            // A name without a pitch class (negative) is shown as the table spells it.
            t->text = pc < 0 ? rootFromData[i] : Util::NoteSpelling::rootLabel(pc);
        }
        item.setName("Root_" + rootFromData[i]);  // scripts and tests reach items by name
        auto& root = item.getComponent<RootItem>() ? *item.getComponent<RootItem>()
                                                   : item.addComponent<RootItem>();
        root.rootIndex = int(i);
        rootItems.push_back(&item);
        if (i == 0) {
            // The item's handler is bound only when it starts, so choose it here.
            if (auto* toggle = item.getComponent<engine::Toggle>())
                toggle->setIsOn(true);
            paintText(item, FilterItemColors::chosen);
            // Set by hand along with the colour, since no handler does it yet. The chord list is
            // not filled here; that takes a separate generateModFilter call.
            chosenRoot = rootFromData[i];
        }
    }
}

void ChordFilter::generateModFilter(const std::vector<std::string>& modFromData) {
    if (modParent == nullptr)
        return;
    if (modFromData.size() > size_t(kModItemCount))
        engine::Log::warning("Root " + chosenRoot + " has " + std::to_string(modFromData.size()) +
                             " chord names; the list shows the first " +
                             std::to_string(kModItemCount));
    const int n = std::min(int(modFromData.size()), kModItemCount);
    // The items are made once, at full count, and reused for each root; later calls only change
    // text, name and activity.
    if (modItems.empty()) {
        const float width = modParent->rect().size().x;
        for (int i = 0; i < kModItemCount; ++i) {
            engine::Element& item = makeItem(modFilPreb, *modParent);
            item.rect().setSizeX(width);
            if (!item.getComponent<ModItem>())
                item.addComponent<ModItem>();
            modItems.push_back(&item);
        }
    }
    for (int i = 0; i < n; ++i) {
        engine::Element& item = *modItems[size_t(i)];
        item.setActive(true);
        // The text has to be set before the toggle goes on below, because modBehavior reads the
        // chosen chord from it.
        if (engine::Text* t = itemText(item))
            t->text = modFromData[size_t(i)];
        item.setName("Mode_" + modFromData[size_t(i)]);
        if (i == 0) {
            if (auto* toggle = item.getComponent<engine::Toggle>())
                toggle->setIsOn(true);
            paintText(item, FilterItemColors::chosen);
            // Set directly as well, which covers a handler not yet bound and a toggle that was
            // already on.
            chosenMod = modFromData[0];
        }
    }
    for (int i = n; i < kModItemCount; ++i) {
        modItems[size_t(i)]->setActive(false);
        // Renamed so that a search for a chord by name does not find a leftover item of the
        // previous root.
        modItems[size_t(i)]->setName("Mode_unused_" + std::to_string(i));
    }

    // The last item has no gap after it, so one gap is taken off.
    modParent->rect().setSizeY(float(n) * kModStep - kModGap);
    if (engine::Element* view = modParent->parent())
        if (auto* scroll = view->getComponent<engine::ScrollRect>()) {
            // Stops a fling still under way, which would carry the new list away from its top;
            // position 1 is the top.
            scroll->stopMovement();
            scroll->setVerticalNormalizedPosition(1);
        }
    ChordGrid::Instance()->generatChordsByRoot(chosenRoot, chosenMod);
}

void RootItem::rootBehavior(bool isRootChosen) {
    if (isRootChosen) {
        // chosenRoot must be set before generateModFilter, which passes it to the grid. The
        // label's text serves only when the index is out of range. Switching off just restores the
        // colour.
        ChordFilter* filter = ChordFilter::Instance();
        // The table's name, not the shown one ("C#", not "C#/D♭").
        if (rootIndex >= 0 && size_t(rootIndex) < filter->rootFromData.size())
            filter->chosenRoot = filter->rootFromData[size_t(rootIndex)];
        else if (engine::Text* t = itemText(element()))
            filter->chosenRoot = t->text;
        if (rootIndex >= 0 && size_t(rootIndex) < filter->listModFromData.size())
            filter->generateModFilter(filter->listModFromData[size_t(rootIndex)]);
        paintText(element(), FilterItemColors::chosen);
    } else {
        paintText(element(), FilterItemColors::normal);
    }
}

void RootItem::start() {
    if (auto* toggle = element().getComponent<engine::Toggle>())
        toggle->addListener([this](bool on) { rootBehavior(on); });
}

void ModItem::modBehavior(bool isModChosen) {
    if (isModChosen) {
        ChordFilter* filter = ChordFilter::Instance();
        if (engine::Text* t = itemText(element()))
            filter->chosenMod = t->text;
        // Painted here as well as in generateModFilter, since this path also serves a direct touch
        // on an item.
        paintText(element(), FilterItemColors::chosen);
        ChordGrid::Instance()->generatChordsByRoot(filter->chosenRoot, filter->chosenMod);
    } else {
        paintText(element(), FilterItemColors::normal);
    }
}

void ModItem::start() {
    if (auto* toggle = element().getComponent<engine::Toggle>())
        toggle->addListener([this](bool on) { modBehavior(on); });
}

void ModItem::onPointerClick(engine::PointerEvent&) {
    if (!isActiveAndEnabled())
        return;
    if (engine::Text* t = itemText(element()))
        ChordFilter::Instance()->chosenMod = t->text;
}

}  // namespace Controller
