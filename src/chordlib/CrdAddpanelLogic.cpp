#include "chordlib/CrdAddpanelLogic.h"

#include <algorithm>

#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGrid.h"
#include "foundation/UserDao.h"
#include "foundation/flow/SceneController.h"
#include "platform/Engine.h"
#include "platform/LayoutGroup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Controller {

CrdAddpanelLogic* CrdAddpanelLogic::Instance() {
    auto& screens = engine::Engine::current().screens();
    if (auto* found = screens.findComponent<CrdAddpanelLogic>())
        return found;
    return &screens.currentRoot().createChild("CrdAddpanelLogic").addComponent<CrdAddpanelLogic>();
}

void CrdAddpanelLogic::setCrdsByCollection() {
    if (crdCollectonInLib == nullptr || crdCollectonInLib->chordItemCollections.empty()) {
        engine::Log::info(
            "The chord panel's items are made only when the library is entered from the Guitar "
            "screen");
        return;
    }
    // Every chord of the bar gets an item, however long the bar (a progression can fill it
    // with twelve): what the panel does not show, the return would drop from the user's file.
    const auto list = crdCollectonInLib->chordItemCollections;
    for (const auto& c : list)
        if (c)
            makeItem(*c);
    fitItems();
}

void CrdAddpanelLogic::makeItem(const Chord& crd) {
    if (parent == nullptr)
        return;
    engine::Element& item =
        engine::Engine::current().resources().instantiate(itemTemplate, *parent);
    item.setName("PanelChord_" + std::to_string(crdsOnPanel.size()));
    if (engine::Element* del = item.find("DeleteBt"))
        del->setName("DeleteBt_" + std::to_string(crdsOnPanel.size()));
    fill(item, crd);
    crdsOnPanel.push_back(&item);
}

void CrdAddpanelLogic::fitItems() {
    if (parent == nullptr || crdsOnPanel.empty())
        return;
    auto* row = parent->getComponent<engine::HorizontalLayoutGroup>();
    const float inner =
        parent->rect().size().x - (row ? row->padding.left + row->padding.right : 0);
    const float n = float(std::max(crdsOnPanel.size(), kCapacity));
    const float spacing = row ? row->spacing : 0;
    // A bar longer than six narrows its items so all of them stay inside the strip.
    const float width = std::min(kItemWidth, (inner - (n - 1) * spacing) / n);
    for (engine::Element* item : crdsOnPanel)
        item->rect().setSizeX(std::max(1.0f, width));
}

void CrdAddpanelLogic::fill(engine::Element& item, const Chord& crd) {
    if (engine::Element* label = item.find("Text"))
        if (auto* text = label->getComponent<engine::Text>())
            text->text = crd.Full;
    if (auto* bt = item.getComponentInChildren<crdInDeletBt>(true))
        bt->crdInItem = std::make_shared<Chord>(crd);
}

void CrdAddpanelLogic::addCrdOnPanel(const Chord& crd) {
    if (engine::Element* item = checkDeactiveItem()) {
        item->setActive(true);
        fill(*item, crd);
        return;
    }
    if (crdsOnPanel.size() >= kCapacity)
        return;
    makeItem(crd);
    fitItems();
}

void CrdAddpanelLogic::deletCrdOnPanel(const Chord& crd) {
    engine::Log::info("delete chord: " + std::to_string(crd.Id));
    for (engine::Element* item : crdsOnPanel) {
        auto* bt = item->getComponentInChildren<crdInDeletBt>(true);
        if (bt != nullptr && bt->crdInItem && bt->crdInItem->Id == crd.Id) {
            bt->crdInItem.reset();
            item->setActive(false);
        }
    }
}

engine::Element* CrdAddpanelLogic::checkDeactiveItem() const {
    for (engine::Element* item : crdsOnPanel)
        if (!item->activeSelf())
            return item;
    return nullptr;
}

bool CrdAddpanelLogic::isCrdInPanel(const Chord& crd) const {
    for (engine::Element* item : crdsOnPanel) {
        auto* bt = item->getComponentInChildren<crdInDeletBt>(true);
        if (bt != nullptr && bt->crdInItem && bt->crdInItem->Id == crd.Id)
            return true;
    }
    return false;
}

std::vector<Chord> CrdAddpanelLogic::shownChords() const {
    std::vector<Chord> out;
    for (engine::Element* item : crdsOnPanel) {
        if (!item->activeSelf())
            continue;
        auto* bt = item->getComponentInChildren<crdInDeletBt>(true);
        if (bt != nullptr && bt->crdInItem)
            out.push_back(*bt->crdInItem);
    }
    return out;
}

size_t CrdAddpanelLogic::shownCount() const {
    return shownChords().size();
}

void CrdAddpanelLogic::resetCrdCollection() {
    const std::vector<Chord> chords = shownChords();
    auto& pool = crdCollectonInLib != nullptr ? *crdCollectonInLib
                                              : ObjectPool::ChordCollectionPool::Instance();
    pool.chordItemCollections.clear();
    for (const Chord& c : chords)
        pool.chordItemCollections.push_back(std::make_shared<Chord>(c));
    Dao::UserChordDao::WriteChordsFile(chords);
}

void crdInDeletBt::onPointerClick(engine::PointerEvent&) {
    if (isActiveAndEnabled())
        onTap();
}

void crdInDeletBt::onTap() {
    if (!crdInItem)
        return;
    const Chord chord = *crdInItem;  // the panel clears the field below
    auto& list = ObjectPool::ChordCollectionPool::Instance().chordItemCollections;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c && c->Equals(chord); });
    if (it != list.end())
        list.erase(it);
    CrdAddpanelLogic::Instance()->deletCrdOnPanel(chord);
    ChordFilter* filter = ChordFilter::Instance();
    ChordGrid::Instance()->generatChordsByRoot(filter->chosenRoot, filter->chosenMod);
    engine::Log::info("Chords still chosen: " + std::to_string(list.size()));
}

void GoGuitarFromCLib::act() {
    CrdAddpanelLogic::Instance()->resetCrdCollection();
    Util::SceneController::Instance()->loadRightNow("Guitar");
}

}  // namespace Controller
