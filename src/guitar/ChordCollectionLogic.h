#pragma once
// The chord bar's behaviour: building it, choosing a chord, tuning the strings to it.

#include <memory>
#include <vector>

#include "foundation/Chord.h"
#include "guitar/DataBank.h"
#include "platform/Element.h"
#include "platform/Math.h"

namespace Logic {

/// Static chord-bar logic; the chosen chord outlives the screen.
class ChordCollectionLogic {
  public:
    ChordCollectionLogic() = delete;

    /// The chosen chord's colour, "#51dbf4".
    static inline const engine::Color kHighlight = engine::Color::fromHex("#51dbf4");
    /// Every other item's colour.
    static inline const engine::Color kNormal{1, 1, 1, 1};

    /// The chosen chord record, or the empty chord; compared by identity.
    static inline std::shared_ptr<Chord> hilightCrdId = Util::DataBank::Instance().emptyStr;
    /// The finger-guide panel "CrdGraphic" of the loaded screen.
    static inline engine::Element* graphic = nullptr;

    /// Screen start: builds the bar from the user's file (or the defaults), all strings open,
    /// nothing highlighted, the guide hidden.
    static void InitChordCollection(engine::Element& chordContainer);
    /// Rebuilds the bar from a progression's chords (the guide is left as it is).
    static void InitProgressionCrdCollection(const std::vector<Chord>& pgsCrds,
                                             engine::Element& chordContainer);
    /// Handler of every chord item: chooses `chord`, or clears the choice if it is the chosen one.
    static void ChordClickHandler(engine::Element& clicked, const std::shared_ptr<Chord>& chord);
    /// Paints every item white, then `highlightObject` in the highlight colour.
    static void HighlightChord(engine::Element& highlightObject);
    /// Paints every item white.
    static void DelightChord();
    /// Tunes the six strings to `chord`: muted strings close, the others take its tones.
    static void SetGuitarStringAudio(const Chord& chord);
    /// Finds "CrdGraphic" in the loaded screen.
    static void getGraphic();
    /// Shows the guide with `chord` drawn.
    static void setCrdGraphic(const Chord& chord);
    /// Hides the guide.
    static void shutCrdGraphic();
    /// Sizes the bar's container to its `items` chord items (at least its viewport's width,
    /// left edge on the viewport's) and scrolls the bar back to its start; called after every
    /// rebuild, so a long bar scrolls inside its panel instead of running under other buttons.
    static void fitChordContainer(engine::Element& chordContainer, size_t items);
    /// The colour of the chord that comes next in a playing progression (orange).
    static inline const engine::Color kNext = engine::Color::fromRgba255(255, 161, 70, 255);
    /// A playing progression's chord `now` (position `index` of its chords): its item of the bar
    /// lit, the guide showing it, and the item and caption of `next` (null at the end) in orange.
    /// The item is the bar's `index`-th when that holds the same chord, else the first one that
    /// does; a chord not in the bar lights nothing. The chosen chord is not changed.
    static void MarkSounding(size_t index, const Chord& now, const Chord* next, size_t nextIndex);
    /// A progression ended: the bar, the strings and the guide show the chosen chord again
    /// (the guide only if `guideAllowed`).
    static void EndSounding(bool guideAllowed);

  private:
    static void fillBar(const std::vector<std::shared_ptr<Chord>>& list,
                        engine::Element& chordContainer);
    static void paint(engine::Element& item, engine::Color color);
    static engine::Element* itemFor(size_t index, const Chord& chord);
    static void showNextCaption(const Chord* next);
};

}  // namespace Logic
