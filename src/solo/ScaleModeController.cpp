/*
 * Holds the chosen key and scale as two list indices and carries each change to the rows, the note
 * names, the caption and the strings. A row's click enters at chooseTone or chooseScale, which
 * settles both indices before changeFret reads them. Index 0 is free play in both lists, and a
 * choice leaves either both indices at 0 or neither. scaleData has to be filled before
 * initScaleBank, since the scale rows are built from it.
 */
#include "solo/ScaleModeController.h"

#include "foundation/NoteSpelling.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "solo/SoloNoteObj.h"
#include "solo/SoloProducer.h"

namespace Controller {

const std::vector<std::string>& ScaleModeController::keyNames() {
    static const std::vector<std::string> names = {"Free", "C", "C#", "D", "D#", "E", "F",
                                                   "F#",   "G", "G#", "A", "A#", "B"};
    return names;
}

// Looks in three steps: the remembered controller unless its element is destroyed, then one found
// in the loaded screens, then a new one on the current root. The result is therefore never null,
// but a call can add an element to the screen.
ScaleModeController* ScaleModeController::Instance() {
    if (_instance != nullptr && _instance->element().isDestroyed())
        _instance = nullptr;
    engine::Screens& screens = engine::Engine::current().screens();
    if (_instance == nullptr)
        _instance = screens.findComponent<ScaleModeController>();
    if (_instance == nullptr) {
        engine::Element& holder = screens.currentRoot().createChild(kElementName);
        _instance = &holder.addComponent<ScaleModeController>();
    }
    return _instance;
}

void ScaleModeController::onDestroy() {
    if (_instance == this)
        _instance = nullptr;
}

// Clears the shared pointer here as well as in onDestroy, so it cannot outlive the object. The
// comparison keeps an old controller from wiping out a newer one.
ScaleModeController::~ScaleModeController() {
    if (_instance == this)
        _instance = nullptr;
}

// The rows must exist before the highlighting, which works on toneCells and scaleCells.
void ScaleModeController::initScaleBank() {
    initToneList();
    initScaleList();
    hilightToneCell();
    hilightScaleCell();
    nameScale();
}

namespace {
// Copies a row template into `list` and wires its label, index and click.
template <class Cell>
Cell* makeCell(const std::string& preb, engine::Element& list, const std::string& label, int idx) {
    engine::Element& e = engine::Engine::current().resources().instantiate(preb, list);
    Cell* cell = e.getComponent<Cell>();
    // A component added here has null text and bt, so such a row gets its index but no label, and
    // the callers skip its click.
    if (cell == nullptr)
        cell = &e.addComponent<Cell>();
    cell->idx = idx;
    if (cell->text != nullptr)
        cell->text->text = label;
    return cell;
}
}  // namespace

void ScaleModeController::initToneList() {
    if (ToneListRect == nullptr)
        return;
    const auto& names = keyNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // Keys are listed by the user's spelling ("A#/B♭" when both are named).
        const std::string label =
            i == 0 ? names[i]
                   : Util::NoteSpelling::rootLabel(Util::NoteSpelling::pitchClass(names[i]));
        ToneCell* cell = makeCell<ToneCell>(toneCellPreb, *ToneListRect, label, int(i));
        // The listener keeps the cell's pointer and reads idx at the click, not now.
        if (cell->bt != nullptr)
            cell->bt->addListener([cell] { cell->chooseTone(); });
        toneCells.push_back(cell);
    }
    // Thirteen rows at 60 units each make the fixed 780.
    ToneListRect->rect().setSizeY(kKeyListHeight);
}

void ScaleModeController::initScaleList() {
    if (ScaleListRect == nullptr)
        return;
    for (size_t i = 0; i < scaleData.size(); ++i) {
        ScaleCell* cell =
            makeCell<ScaleCell>(scaleCellPreb, *ScaleListRect, scaleData[i].scaleName, int(i));
        if (cell->bt != nullptr)
            cell->bt->addListener([cell] { cell->chooseScale(); });
        scaleCells.push_back(cell);
    }
    // The height follows the bank: 10 entries give 600 units.
    ScaleListRect->rect().setSizeY(kScaleRowHeight * float(scaleData.size()));
}

// Turns every row off first, so the previously chosen row need not be known. An index outside the
// list leaves all rows plain.
void ScaleModeController::hilightToneCell() {
    for (ToneCell* c : toneCells)
        c->CellOff();
    if (chossenToneIdx >= 0 && size_t(chossenToneIdx) < toneCells.size())
        toneCells[size_t(chossenToneIdx)]->CellOn();
}

void ScaleModeController::hilightScaleCell() {
    for (ScaleCell* c : scaleCells)
        c->CellOff();
    if (choosenScaleIdx >= 0 && size_t(choosenScaleIdx) < scaleCells.size())
        scaleCells[size_t(choosenScaleIdx)]->CellOn();
}

// Key and scale enter and leave free play together. Choosing row 3 (D) while the scale is 0 also
// picks scale 1; choosing row 0 puts the scale back to 0. The scale rows are repainted only when
// their index was changed here.
void ScaleModeController::chooseTone(int k) {
    chossenToneIdx = k;
    if (k == 0) {
        choosenScaleIdx = 0;
        hilightScaleCell();
    } else if (choosenScaleIdx == 0) {
        choosenScaleIdx = 1;
        hilightScaleCell();
    }
    hilightToneCell();
    changeFret();
}

void ScaleModeController::chooseScale(int s) {
    choosenScaleIdx = s;
    if (s == 0) {
        chossenToneIdx = 0;
        // Mirror of chooseTone: a real scale without a key takes row 1, which is C.
        hilightToneCell();
    } else if (chossenToneIdx == 0) {
        chossenToneIdx = 1;
        hilightToneCell();
    }
    hilightScaleCell();
    changeFret();
}

// Both outputs are set before the early return, so a caller gets -1 and false for free play or an
// index outside the key list. A key without a valid scale counts as not minor.
void ScaleModeController::spellingKey(int& keyPc, bool& minor) const {
    keyPc = -1;
    minor = false;
    if (chossenToneIdx <= 0 || size_t(chossenToneIdx) >= keyNames().size())
        return;
    keyPc = Util::NoteSpelling::pitchClass(keyNames()[size_t(chossenToneIdx)]);
    if (choosenScaleIdx > 0 && size_t(choosenScaleIdx) < scaleData.size())
        minor = Util::NoteSpelling::minorScale(scaleData[size_t(choosenScaleIdx)].scaleName);
}

// boundNoteName asks this controller for the key through spellingKey, so the chosen indices must
// already be final. momStr counts from 1, hence the - 1 to get the row.
void ScaleModeController::respellNotes() {
    for (SoloString& s : strings)
        for (SoloNoteObj* n : s.noteObjs)
            if (n != nullptr && n->toneName != nullptr)
                n->toneName->text = SoloProducer::boundNoteName(n->momStr - 1, n->fretDegree);
}

void ScaleModeController::changeFret() {
    respellNotes();
    nameScale();
    // The upper bounds matter too: with a one-entry bank, chooseTone(3) sets scale 1, which does
    // not exist, and the strings then get the free look.
    const bool scaleKnown = choosenScaleIdx > 0 && size_t(choosenScaleIdx) < scaleData.size();
    const bool keyKnown = chossenToneIdx > 0 && size_t(chossenToneIdx) < keyNames().size();
    if (chossenToneIdx != 0 && choosenScaleIdx != 0 && scaleKnown && keyKnown) {
        ShowScaleFret(scaleData[size_t(choosenScaleIdx)], keyNames()[size_t(chossenToneIdx)]);
        return;
    }
    for (SoloString& s : strings)
        s.SetFreeScale();
}

void ScaleModeController::nameScale() {
    engine::Element* e = engine::Engine::current().screens().find("ScaleCaption");
    auto* caption = e == nullptr ? nullptr : e->getComponent<engine::Text>();
    if (caption == nullptr)
        return;
    // Needs both a valid key and a valid scale; row 3 gives "D", a space and the scale's name,
    // anything else the free-play text.
    const bool scaleKnown = choosenScaleIdx > 0 && size_t(choosenScaleIdx) < scaleData.size();
    const bool keyKnown = chossenToneIdx > 0 && size_t(chossenToneIdx) < keyNames().size();
    caption->text = scaleKnown && keyKnown ? keyNames()[size_t(chossenToneIdx)] + " " +
                                                 scaleData[size_t(choosenScaleIdx)].scaleName
                                           : std::string(kFreeCaption);
}

void ScaleModeController::ShowScaleFret(const Scale& scale, const std::string& tone) {
    for (SoloString& s : strings)
        s.SetScale(scale, tone);
}

void ScaleModeController::switchScaleBank() {
    if (isBankOpen)
        closeBank();
    else
        openBank();
}

void ScaleModeController::setBankLabel(const char* label) {
    if (Bt_ScaleBankRect == nullptr)
        return;
    if (auto* t = Bt_ScaleBankRect->getComponentInChildren<engine::Text>(true))
        t->text = label;
}

// At rest the panel sits at x = -445 and the button at 0. Opening moves both right by 445, so the
// button stays beside the panel; closeBank puts both back.
void ScaleModeController::openBank() {
    if (ToneListRect != nullptr)
        ToneListRect->setActive(true);
    if (ScaleListRect != nullptr)
        ScaleListRect->setActive(true);
    setBankLabel("Close");
    if (Bt_ScaleBankRect != nullptr)
        Bt_ScaleBankRect->rect().setAnchoredX(kBankWidth);
    if (ScaleBankArea != nullptr)
        ScaleBankArea->rect().setAnchoredX(0);
    if (fullMask != nullptr)
        fullMask->setActive(true);
    if (scaleCells.empty())
        initScaleBank();
    // switchScaleBank decides by this flag alone, so openBank and closeBank must each keep it in
    // step with what they show.
    isBankOpen = true;
}

void ScaleModeController::closeBank() {
    if (ToneListRect != nullptr)
        ToneListRect->setActive(false);
    if (ScaleListRect != nullptr)
        ScaleListRect->setActive(false);
    setBankLabel("Scale");
    if (Bt_ScaleBankRect != nullptr)
        Bt_ScaleBankRect->rect().setAnchoredX(0);
    if (ScaleBankArea != nullptr)
        ScaleBankArea->rect().setAnchoredX(-kBankWidth);
    if (fullMask != nullptr)
        fullMask->setActive(false);
    isBankOpen = false;
}

}  // namespace Controller
