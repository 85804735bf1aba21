/*
 * Copies chords to and from their stored form, keeping order, and builds the profile of a first
 * start.
 */
#include "foundation/Records.h"

ChordCollectionItem::ChordCollectionItem(const Chord& chord)
    : id(chord.Id),
      root(chord.Root),
      mod(chord.Mod),
      full(chord.Full),
      alt(chord.Alt),
      frets(chord.Frets),
      fingers(chord.Fingers) {}

ChordCollection::ChordCollection(const std::vector<Chord>& chords) {
    chordCollectionList.reserve(chords.size());
    for (const Chord& c : chords) {
        chordCollectionList.emplace_back(c);
    }
}

std::vector<Chord> ChordCollection::GetChordList() const {
    std::vector<Chord> chords;
    chords.reserve(chordCollectionList.size());
    for (const ChordCollectionItem& i : chordCollectionList) {
        // Values go in by position, so this order must match the one `Chord` expects.
        chords.push_back(Chord{i.id, i.root, i.mod, i.full, i.alt, i.frets, i.fingers});
    }
    return chords;
}

// Sets only what differs from the member defaults in the header.
UserPortrait UserPortrait::NewProfile() {
    UserPortrait p;
    p.first_Open = true;
    p.isBeginner = true;
    return p;
}
