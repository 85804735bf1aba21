/*
 * Draws a chord's fingering into labels that already exist, plays its tones when the diagram is
 * turned on, and lets a button put the chord on the add panel or take it off. `setCrdGraphic`
 * fills the diagram from a `Chord` and ends by asking the panel whether that chord is there.
 * Turning the toggle on shows the button and starts the sound routine. A tap on the button reads
 * the chord and `isCrdAdded` from the diagram, then changes the pool's list, the panel and the
 * button's look together.
 */
#include "chordlib/ChordGraphic.h"

#include <algorithm>
#include <string>

#include "chordlib/CrdAddpanelLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/CrdFingerGuide.h"
#include "guitar/ResourceManager.h"
#include "platform/Image.h"
#include "platform/Log.h"

namespace Controller {

namespace {

// Left edge of a label on a string column: -12 for index 0, 123 for index 5. As a dot is 24 wide
// and pivoted at its left, its middle falls on x = 27 * index.
float columnX(int stringIndex) {
    return float(stringIndex) * ChordGraphic::kStringStep + ChordGraphic::kStringX0;
}

}  // namespace

int ChordGraphic::bassPitchClass(const Chord& chord) {
    for (int t : chord.GetRealNoteList())
        if (t >= 0)
            return (t + 37) % 12;  // tone t is MIDI note t + 37; the lowest string comes first
    return -1;
}

// A "C" chord whose first sounding tone is 3 has bass (3 + 37) % 12 = 4, so it becomes "C/E". A
// root not spelled as in `names`, such as a flat, keeps the plain `Full`, and so does a chord with
// no sounding string.
std::string ChordGraphic::labelFor(const Chord& chord) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int bass = bassPitchClass(chord);
    for (int pc = 0; pc < 12; ++pc)
        if (chord.Root == names[pc] && bass >= 0 && bass != pc)
            return chord.Full + "/" + names[bass];  // an inversion, named by its bass
    return chord.Full;
}

void ChordGraphic::setCrdGraphic(const Chord& chord) {
    crdInGraphic = chord;

    chordName = chord.Full;
    chodInGraph = chord;
    id = chord.Id;
    frets = chord.FretNumbers();
    fingers = chord.FingerNumbers();
    if (nameLable != nullptr)
        nameLable->text = labelFor(chord);

    // Mute marks over the muted strings, open marks over the open ones.
    for (engine::Element* m : muteLable)
        if (m != nullptr)
            m->setActive(false);
    for (engine::Element* o : openLables)
        if (o != nullptr)
            o->setActive(false);
    // `lowestFret` counts open strings as 0 while `lowestPressed` skips them; both start high so
    // that the first fitting string replaces them.
    lowestFret = 99;
    size_t k = 0;
    int highest = 0, lowestPressed = 99;
    for (int j = 0; j < 6; ++j) {
        const int f = frets[size_t(j)];
        // `k` counts muted strings, so mute marks are handed out from the front of their list,
        // whereas open marks are indexed by string.
        if (f == -1) {
            if (k < muteLable.size() && muteLable[k] != nullptr) {
                muteLable[k]->setActive(true);
                muteLable[k]->rect().anchoredPosition = {columnX(j), kMarkY};
            }
            ++k;
        } else if (f >= 0 && f < lowestFret) {
            lowestFret = f;
        }
        if (f == 0 && openLables[size_t(j)] != nullptr) {
            openLables[size_t(j)]->setActive(true);
            openLables[size_t(j)]->rect().anchoredPosition = {columnX(j), kMarkY};
        }
        if (f >= 1) {
            highest = std::max(highest, f);
            lowestPressed = std::min(lowestPressed, f);
        }
    }
    bool nut = lowestFret < 2;
    if (nut)
        lowestFret = 1;
    // Open strings with a shape high up the neck would put the fingers below the drawn rows;
    // such a chart starts at the shape's own lowest fret, the open strings marked above it.
    if (highest - lowestFret >= kRows) {
        // Frets 0 7 6 7 0 0 first give `lowestFret` 1; 7 - 1 = 6 exceeds the five rows, so the top
        // row becomes fret 6 and the nut is hidden. `highest` is at least 6 here, so
        // `lowestPressed` holds a real fret.
        lowestFret = lowestPressed;
        nut = lowestFret < 2;
    }
    if (fretNeck != nullptr)
        fretNeck->setActive(nut);
    for (size_t j = 0; j < fretLables.size(); ++j)
        if (fretLables[j] != nullptr)
            fretLables[j]->text = std::to_string(lowestFret + int(j));

    // One label per finger; a finger on several strings is a barre from its lowest string index
    // to the highest one it presses.
    showFingerLabels(fingerLables, fingers, [&](engine::Element& label, const FingerSpan& span) {
        auto& r = label.rect();
        // A barre over string indices 0 to 5 is 5 * 26 + 24 = 154 wide. Its row comes from the
        // fret of its first string: two frets above `lowestFret` gives y = -31 * 2 - 16 = -78.
        const int a = span.first, b = span.last;
        if (span.count == 1)
            r.setSize({kDotSize, kDotSize});
        else
            r.setSize({float(b - a) * kBarreStep + kDotSize, kDotSize});
        r.anchoredPosition = {columnX(a),
                              -kFretStep * float(frets[size_t(a)] - lowestFret) + kFretY0};
    });

    if (toggle != nullptr)
        toggle->setIsOn(false);
    if (addChordButton != nullptr)
        addChordButton->setActive(false);
    setEditButton();
}

void ChordGraphic::showAddButton(bool chordChosen) {
    (void)chordChosen;  // the toggle's present state decides, as a late event may be stale
    const bool on = toggle != nullptr && toggle->isOn();
    if (!on) {
        if (addChordButton != nullptr)
            addChordButton->setActive(false);
        return;
    }
    if (addChordButton != nullptr)
        addChordButton->setActive(true);
    // The voices are made before the routine starts, because it looks them up by tone.
    Logic::ResourceManager::addAudioByChord(crdInGraphic);
    startRoutine(crdPlayCore(crdInGraphic.GetRealNoteList()));
}

// Caches the panel's answer in `isCrdAdded`, which later decides whether a tap adds or removes.
void ChordGraphic::setEditButton() {
    isCrdAdded = CrdAddpanelLogic::Instance()->isCrdInPanel(chodInGraph);
    paintAddButton(isCrdAdded);
}

void ChordGraphic::paintAddButton(bool added) {
    if (hintLable != nullptr)
        hintLable->text = added ? kHintAdded : kHintFree;
    if (addChordButton == nullptr)
        return;
    if (auto* image = addChordButton->getComponent<engine::Image>())
        image->color = added ? kAddedColor : engine::Color{1, 1, 1, 1};
    addChordButton->rect().rotation = added ? kAddedRotation : 0;
}

// The tones are taken by value: the routine outlives the call that starts it, so a reference to
// the caller's temporary list would dangle after the first wait.
engine::Routine ChordGraphic::crdPlayCore(std::vector<int> tones) {
    for (int t : tones) {
        if (t == -1)
            continue;
        if (auto* voice = Logic::ResourceManager::GetAudioSourceByNote(t))
            voice->play();
        // Muted strings take no time, so six sounding tones put the start of the strum at 6 * 0.21
        // = 1.26 s.
        co_await engine::wait(0.21f);
    }
    for (int t : tones) {
        if (t == -1)
            continue;
        if (auto* voice = Logic::ResourceManager::GetAudioSourceByNote(t))
            voice->play();
        co_await engine::wait(0.05f);
    }
}

void ChordGraphic::start() {
    if (toggle != nullptr)
        toggle->addListener([this](bool on) { showAddButton(on); });
}

// Fills only the fields that are still null, so it can run again on each tap, even one that comes
// before `start`.
void CrdGpraphAddButton::resolve() {
    if (parent == nullptr)
        parent = element().parent();
    if (graphOfThis == nullptr && parent != nullptr)
        graphOfThis = parent->getComponent<ChordGraphic>();
}

void CrdGpraphAddButton::start() {
    resolve();
}

void CrdGpraphAddButton::onPointerClick(engine::PointerEvent&) {
    if (isActiveAndEnabled())
        onTap();
}

void CrdGpraphAddButton::onTap() {
    resolve();
    if (graphOfThis == nullptr)
        return;
    ChordGraphic& graph = *graphOfThis;
    const Chord chord = graph.chodInGraph;
    CrdAddpanelLogic* panel = CrdAddpanelLogic::Instance();
    auto& list = ObjectPool::ChordCollectionPool::Instance().chordItemCollections;
    if (graph.isCrdAdded) {
        // Entries are shared pointers, so they are compared by chord value; null entries are
        // passed over and only the first match is erased.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& c) { return c && c->Equals(chord); });
        if (it != list.end())
            list.erase(it);
        panel->deletCrdOnPanel(chord);
        graph.isCrdAdded = false;
        graph.paintAddButton(false);
    } else {
        // The panel's chords are what a return saves, so they decide whether one more fits.
        if (panel->shownCount() >= CrdAddpanelLogic::kCapacity) {
            engine::Log::info("The chord bar is full");
            return;
        }
        engine::Log::info("add chord: " + std::to_string(chord.Id));
        list.push_back(std::make_shared<Chord>(chord));
        panel->addCrdOnPanel(chord);
        graph.isCrdAdded = true;
        graph.paintAddButton(true);
    }
    engine::Log::info("Chords chosen: " + std::to_string(list.size()));
}

}  // namespace Controller
