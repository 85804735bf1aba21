#include "solo/SoloString.h"

#include "foundation/NoteSpelling.h"
#include "solo/SoloNoteObj.h"
#include "solo/SoloProducer.h"

namespace Controller {

namespace {
// A step of zero or less would never leave its fret; such a scale marks only its key notes.
bool walkable(const std::vector<int>& mode) {
    if (mode.empty())
        return false;
    for (int step : mode)
        if (step <= 0)
            return false;
    return true;
}
}  // namespace

void SoloString::SetFreeScale() {
    for (SoloNoteObj* n : noteObjs)
        n->noteSemiOn();
}

void SoloString::SetScale(const Scale& scale, const std::string& tone) {
    for (SoloNoteObj* n : noteObjs) {
        n->noteOff();
        n->changeNormalNotePic();
    }
    const int key = FindKeyTone(tone);
    FindHigherNote(key, scale.mode);
    FindLowerNote(key, scale.mode);
}

int SoloString::FindKeyTone(const std::string& tone) {
    int lowest = kNoKeyTone;
    // By pitch, not by the shown name: the names follow the user's spelling (E♭ for D#).
    const int key = Util::NoteSpelling::pitchClass(tone);
    for (size_t f = 0; f < noteObjs.size(); ++f) {
        SoloNoteObj* n = noteObjs[f];
        if (n->toneName == nullptr || key < 0 ||
            SoloProducer::pitchClassOf(n->momStr - 1, n->fretDegree) != key)
            continue;
        n->changeKeyNotePic();
        n->noteOn();
        if (int(f) < lowest)
            lowest = int(f);
    }
    return lowest;
}

void SoloString::FindHigherNote(int keyToneIdx, const std::vector<int>& mode) {
    if (!walkable(mode))
        return;
    const int frets = int(noteObjs.size());
    size_t k = 0;
    for (int i = keyToneIdx; i < frets; i += mode[k], k = (k + 1) % mode.size())
        noteObjs[size_t(i)]->noteOn();
}

void SoloString::FindLowerNote(int keyToneIdx, const std::vector<int>& mode) {
    if (!walkable(mode) || keyToneIdx >= int(noteObjs.size()))
        return;
    size_t k = mode.size() - 1;
    for (int i = keyToneIdx; i >= 0; i -= mode[k], k = (k == 0 ? mode.size() - 1 : k - 1))
        noteObjs[size_t(i)]->noteOn();
}

}  // namespace Controller
