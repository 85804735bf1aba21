#pragma once
// Notes that teach the neck: each pick note shows its fret, each strum its chord's name, and a
// small diagram shows the coming chord about a bar before it is due.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Text.h"

namespace Controller {

class CrdGameController;
class NoteSpwaner;
class NoteObj;

/// A chord's name from the tones it sounds (tone numbers, any order, lowest first preferred as
/// root): "C", "Am", "G7", "Cmaj7", "Bdim", "Dsus4" ...; "" if the tones are no known chord.
std::string chordNameOf(const std::vector<int>& tones);

/// On the note field: labels the living notes and shows the coming chord's diagram.
class NoteLabels : public engine::Component {
  public:
    /// A chord change's diagram appears this long before the strum is due (about a bar of
    /// four beats at 120 beats a minute), s.
    static constexpr float kAheadSeconds = 2.0f;

    CrdGameController* controller = nullptr;  ///< Clock and the current song's tracks.
    NoteSpwaner* spwaner = nullptr;           ///< The living notes.
    engine::Element* diagram = nullptr;       ///< The coming chord's panel (built by build()).

    /// Builds the coming chord's diagram as a child of `parent` at canvas-centred `pos`.
    void build(engine::Element& parent, engine::Vec2 pos);
    /// The text on a living note ("" if none yet).
    std::string labelOf(const NoteObj& note) const;
    /// The chord name the diagram shows, "" while it is hidden.
    std::string comingChord() const;

    /// Labels new notes, moves the diagram on to the next chord change.
    void update(float dt) override;

  private:
    struct Note {
        std::int64_t sample = 0;
        int payload = 0;
        std::string label;
        std::array<int, 7> fret{};  // per string 1..6, -1 not strummed
    };
    void readSong();
    void showDiagram(const Note* n);
    engine::Text& labelFor(NoteObj& note);

    std::vector<Note> notes_;
    const void* readFor_ = nullptr;
    size_t readCount_ = 0;
    std::map<const NoteObj*, engine::Text*> labels_;
    engine::Text* diagramName_ = nullptr;
    std::array<engine::Element*, 7> dots_{};
    std::array<engine::Text*, 7> marks_{};
    engine::Text* baseFret_ = nullptr;
    const Note* shown_ = nullptr;
    const Note* sounding_ = nullptr;  // the last strum already due
    size_t next_ = 0;                 // first note not yet due
};

}  // namespace Controller
