#pragma once
// Notes on the playing field: spawned 2.24 s ahead, moving left, missed at 0.21 s past due and
// gone at 0.31 s; pooled per kind and never destroyed.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/EventTrack.h"
#include "platform/Image.h"
#include "platform/Routine.h"

namespace Controller {

class CrdGameController;
class GameDJ;
class GameEffector;
class NoteSpwaner;

/// One note on the field (on each note element).
class NoteObj : public engine::Component {
  public:
    static constexpr float kMissSeconds = 0.21f;  ///< Past due, a note counts as missed, s.
    static constexpr float kGoneSeconds = 0.31f;  ///< Past due, an unhit note vanishes, s.
    static constexpr float kHitFade = 0.2f;       ///< A hit note fades and vanishes in this, s.

    GameEffector* effector = nullptr;         ///< Hit effects.
    CrdGameController* controller = nullptr;  ///< The game clock.
    NoteSpwaner* spwaner = nullptr;           ///< Owner of the living notes and the pools.
    GameDJ* DJ = nullptr;                     ///< Tone queues.
    engine::Image* noteImg = nullptr;         ///< The note's own image.
    std::int64_t playTimeInSample = 0;        ///< Sample at which the note is due.
    int noteType = 0;                         ///< 0 pick note, 1 strum note.
    bool isNoteHit = false;                   ///< Hit (fading out).
    bool isNoteMiss = false;                  ///< Counted as missed (still moving).
    int bassNote = 1;                         ///< Highest string number covered.
    int noteWidth = 1;                        ///< Number of strings covered.
    float startX = 0;                         ///< Anchored x at which it appeared.

    /// bassNote and noteWidth from a strings payload (v < 10 pick, else 10a + b strum).
    void setBassAndWidth(int str);
    /// Moves each covered string on to its next tone.
    void setNextTone();
    /// The hit routine: ring, halt, fade, leave the living notes, recycle after 0.2 s.
    engine::Routine hitNote();
    /// Back to its pool.
    void recyleNote();
    /// The miss and removal test against the game clock.
    void update(float dt) override;
    /// Puts the note where the game clock says: due at startX - 2.24 s x noteSpeed, so it
    /// follows the tempo and stands still while the clock does (pause, waiting).
    void place();
};

/// Makes notes from strings events and keeps the living notes in due order.
class NoteSpwaner : public engine::Component {
  public:
    static constexpr float kEndX = -1900;  ///< Anchored x every note moves towards.

    GameEffector* effector = nullptr;                   ///< Hit effects.
    CrdGameController* controller = nullptr;            ///< The game controller.
    GameDJ* DJ = nullptr;                               ///< Tone queues.
    std::string pickNotePreb = "Templates/PickNote";    ///< Template of a pick note.
    std::string strumNotePreb = "Templates/StrumNote";  ///< Template of a strum note.
    std::vector<engine::Element*> pickNotePool;         ///< Idle pick notes; last in, first out.
    std::vector<engine::Element*> strumNotePool;        ///< Idle strum notes; last in, first out.
    std::deque<NoteObj*> livingNotes;                   ///< Notes not yet hit or missed, due order.
    float noteSpeed = 520;                              ///< Leftward speed, field units per second.

    /// Creates and launches the note of one strings event.
    void ovulation(const engine::TrackEvent& stringEvent);
    /// A pick note on string `str`, placed and moving.
    engine::Element& spwanPick(int str);
    /// A strum note for payload 10a + b, placed, sized, turned if a < b, and moving.
    engine::Element& spwanStrum(int str);
    /// An idle pick note shown, or a new one.
    engine::Element& getPickNote();
    /// An idle strum note shown, or a new one.
    engine::Element& getStrumkNote();
    /// Stops, hides and pools a pick note.
    void recyclePickNote(engine::Element& pickNote);
    /// Stops, un-turns, hides and pools a strum note.
    void recycleStrumNote(engine::Element& strumNote);
    /// Turns a strum note drawn from a lower to a higher string number half a turn.
    void setStrumInvert(int str1, int str2, engine::Element& tempRec);
    /// Returns every living note to its pool and empties the queue.
    void clearScreen();
    /// Takes the note off the living notes (the head, in practice).
    void removeLiving(NoteObj* note);

  private:
    engine::Element& makeNote(const std::string& preb, int type);
    void launch(engine::Element& note);
};

}  // namespace Controller
