/*
 * Writes fret numbers and chord names on the living notes and shows a diagram of the coming strum.
 * readSong pairs the string and tone tracks into a list of notes with frets and labels. Each
 * update matches living notes to that list by sample time, then moves a cursor along it with the
 * clock to find the next strum. build must run before a diagram can be shown.
 */
#include "songgame/NoteLabels.h"

#include <algorithm>
#include <set>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Resources.h"
#include "songgame/ChordKinds.h"
#include "songgame/CrdGameController.h"
#include "songgame/GameDJ.h"
#include "songgame/NoteSpwaner.h"
#include "songgame/SongCheck.h"

namespace Controller {

namespace {

constexpr engine::Color kInk{0.02f, 0.10f, 0.11f, 1};
constexpr engine::Color kLight{0.93f, 0.97f, 0.98f, 1};
constexpr engine::Color kOrange{1, 0.6313726f, 0.27450982f, 1};
constexpr engine::Color kPanel{0.04f, 0.08f, 0.09f, 0.85f};

// Root names as guitarists spell them.
constexpr const char* kRoots[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

engine::Text& addText(engine::Element& parent, const std::string& name, int size,
                      engine::Color color) {
    engine::Element& e = parent.createChild(name);
    auto& t = e.addComponent<engine::Text>();
    t.fontSize = size;
    t.color = color;
    t.bold = true;
    t.wrap = false;
    return t;
}

void box(engine::Element& e, engine::Vec2 centre, engine::Vec2 size) {
    auto& r = e.rect();
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = centre;
    r.setSize(size);
}

engine::Image& bar(engine::Element& parent, const std::string& name, engine::Vec2 centre,
                   engine::Vec2 size, engine::Color color) {
    engine::Element& e = parent.createChild(name);
    box(e, centre, size);
    auto& img = e.addComponent<engine::Image>();
    img.color = color;
    return img;
}

// Diagram geometry: strings as rows (string 6 on top, as on the field), frets as columns.
constexpr float kRow = 26, kColumn = 52, kLeft = -100;
constexpr int kFrets = 4;
// The rows are centred on y = -18, which leaves space for the name above: string 1 gives -2.5 * 26
// - 18 = -83 and string 6 gives 47.
float rowY(int string) {
    return (float(string) - 3.5f) * kRow - 18;
}

}  // namespace

// Reduces the tones to a set of pitch classes, bit 0 being C, and tries them as roots. Tones 11,
// 15 and 18 become 48, 52 and 55, so classes 0, 4 and 7; seen from root 0 the mask is 1 + 16 + 128
// = 145, which is looked up among the chord kinds. Octaves and doubled tones make no difference,
// and a set that matches no kind gives an empty name.
std::string chordNameOf(const std::vector<int>& tones) {
    if (tones.empty())
        return "";
    unsigned pcs = 0;
    for (int t : tones)
        pcs |= 1u << ((t + 37) % 12);
    // The lowest tone is tried first, so tones that fit more than one chord are named after their
    // bass.
    std::vector<int> roots{(*std::min_element(tones.begin(), tones.end()) + 37) % 12};
    for (int pc = 0; pc < 12; ++pc)
        if (pcs >> pc & 1)
            roots.push_back(pc);
    for (int root : roots) {
        unsigned rel = 0;
        // Turns the set so that the root becomes bit 0; adding 12 keeps the remainder from going
        // negative when pc is below root.
        for (int pc = 0; pc < 12; ++pc)
            if (pcs >> pc & 1)
                rel |= 1u << ((pc - root + 12) % 12);
        for (const Logic::ChordKind& k : Logic::kChordKinds)
            if (k.mask == rel)
                return std::string(kRoots[root]) + k.suffix;
    }
    return "";
}

void NoteLabels::build(engine::Element& parent, engine::Vec2 pos) {
    engine::Element& panel = parent.createChild("ComingChord");
    box(panel, pos, {330, 210});
    panel.addComponent<engine::Image>().color = kPanel;
    diagram = &panel;
    diagramName_ = &addText(panel, "ChordName", 34, kOrange);
    box(diagramName_->element(), {-40, 78}, {240, 44});
    diagramName_->alignment = engine::TextAlign::MiddleLeft;
    // Frets as columns right of the nut, strings as rows.
    bar(panel, "Nut", {kLeft, rowY(1) + 2.5f * kRow}, {6, 5 * kRow + 4}, kLight);
    for (int f = 1; f <= kFrets; ++f)
        bar(panel, "Fret_" + std::to_string(f), {kLeft + kColumn * float(f), rowY(1) + 2.5f * kRow},
            {2, 5 * kRow + 4}, {0.6f, 0.7f, 0.72f, 1});
    for (int s = 1; s <= 6; ++s) {
        bar(panel, "Str_" + std::to_string(s), {kLeft + kColumn * kFrets / 2, rowY(s)},
            {kColumn * kFrets, 2}, {0.8f, 0.85f, 0.86f, 1});
        engine::Element& dot = panel.createChild("Dot_" + std::to_string(s));
        box(dot, {0, rowY(s)}, {22, 22});
        auto& dotImage = dot.addComponent<engine::Image>();
        dotImage.picture = engine::Engine::current().resources().picture("Images/FingerDot");
        dotImage.color = {1, 1, 1, 1};  // the dot picture is teal already
        dots_[size_t(s)] = &dot;
        marks_[size_t(s)] = &addText(panel, "Mark_" + std::to_string(s), 20, kLight);
        box(marks_[size_t(s)]->element(), {kLeft - 24, rowY(s)}, {30, kRow});
    }
    baseFret_ = &addText(panel, "BaseFret", 20, kLight);
    box(baseFret_->element(), {kLeft + kColumn / 2, rowY(1) - kRow}, {60, kRow});
    panel.setActive(false);
}

void NoteLabels::readSong() {
    notes_.clear();
    labels_.clear();
    // This pointer and sounding_ lead into notes_, so neither may outlive the old list.
    shown_ = nullptr;
    sounding_ = nullptr;
    next_ = 0;
    // The track's address and length are what update compares to decide whether to read again.
    readFor_ = controller->stringEvents.data();
    readCount_ = controller->stringEvents.size();
    size_t k = 0;
    const auto& tones = controller->toneEvents;
    for (const auto& e : controller->stringEvents) {
        Note n;
        n.sample = e.startSample;
        n.payload = e.payload;
        // A string the event does not cover keeps -1, which the diagram marks with an x.
        n.fret.fill(-1);
        const auto c = Logic::coveredStrings(e.payload);
        std::vector<int> sounded;
        if (c)
            for (int s = c->second; s >= c->first && k < tones.size(); --s, ++k) {
                // Tones go to the highest covered string first, the order GameDJ::getAllToneData
                // uses, so the frets agree with the queued tones. Tone 11 on string 5, whose open
                // tone is 8, is fret 3.
                const int tone = tones[k].payload - GameDJ::kPayloadOffset;
                n.fret[size_t(s)] = tone - GameDJ::openTone(s);
                sounded.push_back(tone);
            }
        // A single string is labelled with its fret, or left blank if the tones ran out; other
        // events get a chord name, which may be empty.
        if (c && c->first == c->second)
            n.label = n.fret[size_t(c->first)] >= 0 ? std::to_string(n.fret[size_t(c->first)]) : "";
        else
            n.label = chordNameOf(sounded);
        notes_.push_back(std::move(n));
    }
}

engine::Text& NoteLabels::labelFor(NoteObj& note) {
    if (auto it = labels_.find(&note); it != labels_.end())
        return *it->second;
    // A pooled note may still carry a label from an earlier song; it is taken up again instead of
    // adding a second one.
    engine::Element* e = note.element().find("NoteLabel");
    engine::Text* t = e != nullptr ? e->getComponent<engine::Text>() : nullptr;
    if (t == nullptr)
        t = &addText(note.element(), "NoteLabel", 52, kInk);
    return *(labels_[&note] = t);
}

std::string NoteLabels::labelOf(const NoteObj& note) const {
    auto it = labels_.find(&note);
    return it == labels_.end() ? "" : it->second->text;
}

std::string NoteLabels::comingChord() const {
    return diagram != nullptr && diagram->activeSelf() && diagramName_ ? diagramName_->text : "";
}

void NoteLabels::showDiagram(const Note* n) {
    if (diagram == nullptr || n == shown_)
        return;
    shown_ = n;
    diagram->setActive(n != nullptr);
    if (n == nullptr)
        return;
    diagramName_->text = n->label;
    // The lowest fretted fret starts the window, so high shapes fit four frets.
    int low = 99, high = 0;
    for (int s = 1; s <= 6; ++s)
        if (n->fret[size_t(s)] > 0) {
            low = std::min(low, n->fret[size_t(s)]);
            high = std::max(high, n->fret[size_t(s)]);
        }
    // Shapes that stay within fret 4 are drawn from the nut. With frets 5 to 7 the base is 5, and
    // fret 7 lands at x = -100 + 52 * (2 + 0.5) = 30. With no fretted string high stays 0, so the
    // unset low of 99 is not used.
    const int base = high <= kFrets ? 1 : low;
    baseFret_->text = base > 1 ? std::to_string(base) + "fr" : "";
    for (int s = 1; s <= 6; ++s) {
        const int f = n->fret[size_t(s)];
        marks_[size_t(s)]->text = f < 0 ? "x" : f == 0 ? "o" : "";
        dots_[size_t(s)]->setActive(f > 0);
        if (f > 0)
            dots_[size_t(s)]->rect().anchoredPosition = {kLeft + kColumn * (float(f - base) + 0.5f),
                                                         rowY(s)};
    }
}

void NoteLabels::update(float dt) {
    (void)dt;
    if (controller == nullptr || spwaner == nullptr || !controller->isGameStart) {
        showDiagram(nullptr);
        return;
    }
    if (controller->stringEvents.data() != readFor_ ||
        controller->stringEvents.size() != readCount_)
        readSong();
    // Each living note's text, set when it first shows (notes are pooled and come back).
    for (NoteObj* note : spwaner->livingNotes) {
        // The search relies on notes_ being in order of time; only an exact match of the sample
        // identifies the note.
        auto it = std::lower_bound(notes_.begin(), notes_.end(), note->playTimeInSample,
                                   [](const Note& n, std::int64_t s) { return n.sample < s; });
        if (it == notes_.end() || it->sample != note->playTimeInSample)
            continue;
        engine::Text& t = labelFor(*note);
        if (t.text == it->label)
            continue;
        t.text = it->label;
        const bool strum = note->noteType == 1;
        const bool turned = note->element().rect().rotation == 180;
        auto& r = t.element().rect();
        // A pick's fret fills its disc; a strum's name sits at its upper end, upright.
        if (strum) {
            // The lower edge of a note turned by 180 degrees is its upper one on screen, so the
            // label is anchored there and turned as well, which cancels the note's rotation.
            r.setAnchors({0, turned ? 0.0f : 1.0f}, {1, turned ? 0.0f : 1.0f});
            r.pivot = {0.5f, turned ? 0.0f : 1.0f};
            r.setSize({0, 64});
            r.anchoredPosition = {0, turned ? 14.0f : -14.0f};
            r.rotation = turned ? 180 : 0;
            t.fontSize = it->label.size() <= 2 ? 38 : it->label.size() <= 3 ? 32 : 24;
        } else {
            r.stretch();
            r.rotation = 0;
            t.fontSize = 56;
        }
    }
    // The coming chord: the next strum that changes the chord, from kAheadSeconds before it.
    const double current = controller->currentTimeInSample();
    const double ahead = double(kAheadSeconds) * controller->SampleRate;
    // The first test guards the second, which reads the note before the cursor; if that note lies
    // in the future, the clock has gone back.
    if (next_ > notes_.size() || (next_ > 0 && double(notes_[next_ - 1].sample) > current)) {
        next_ = 0;  // a new game or a clock set back
        sounding_ = nullptr;
    }
    // Steps past the notes already due and keeps the last strum among them; single notes, with
    // payloads below 10, leave the sounding chord as it is.
    for (; next_ < notes_.size() && double(notes_[next_].sample) <= current; ++next_)
        if (notes_[next_].payload >= 10)
            sounding_ = &notes_[next_];
    const Note* coming = nullptr;
    // Only the next strum is considered. If its frets equal those of the sounding one, nothing is
    // announced, and a later change waits until it is next in line.
    for (size_t i = next_; i < notes_.size() && double(notes_[i].sample) - current <= ahead; ++i)
        if (notes_[i].payload >= 10) {
            if (sounding_ == nullptr || notes_[i].fret != sounding_->fret)
                coming = &notes_[i];
            break;
        }
    showDiagram(coming);
}

}  // namespace Controller
