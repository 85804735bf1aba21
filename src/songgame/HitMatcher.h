#pragma once
// Judging string touches against the head note, and the ring shown where a note was hit.

#include <string>
#include <vector>

#include "guitar/GuitarStringController.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace Controller {

class NoteSpwaner;
class NoteObj;
class CrdGameController;

/// Counts touches inside the hit window on strings of the head note; a strum needs one per
/// covered string. Wrong, early and extra touches cost nothing.
class HitMatcher : public engine::Component, public StringTouchJudge {
  public:
    /// Half-width of the hit window for touch screens, s (see README "Song game").
    static constexpr float kTouchHitWindow = 0.15f;

    NoteSpwaner* spwaner = nullptr;           ///< Owner of the living notes.
    CrdGameController* controller = nullptr;  ///< Clock, isGameStart, score.
    float hitWindowScale = kTouchHitWindow;   ///< Half-width of the hit window, s.
    int hitPoint = 0;                         ///< Touches counted towards latestNoteObj.
    NoteObj* latestNoteObj = nullptr;         ///< Head note that hitPoint belongs to.

    /// A string (1..6) sounded: count it towards the head note, start its hit when complete.
    void checkMatch(int strPos) override;
    /// True if the game clock lies within hitWindowScale seconds of latestNoteObj's due time,
    /// on either side alike.
    bool isHitInWindow() const;
    /// Real seconds from latestNoteObj's time to now, less the calibrated latency (+ late).
    double touchOffset() const;
    /// True if string strPos is one latestNoteObj covers.
    bool isHitInArea(int strPos) const;
};

/// The ring that grows and fades where a note was hit; rings are pooled.
class GameEffector : public engine::Component {
  public:
    static constexpr float kRingSeconds = 0.3f;  ///< Length of the ring's animation, s.

    std::string roundPreb = "Templates/HitRing";  ///< Template of a ring.
    std::vector<engine::Element*> roundPool;      ///< Idle rings; last in, first out.

    /// Shows one ring at a hit note's anchored position.
    void getEfeect(engine::Vec2 notePos);
    /// An idle ring shown, or a new one.
    engine::Element& getRound();
    /// Hides and pools a ring.
    void recycleRound(engine::Element& round);
    /// Waits out the ring's animation, then pools it.
    engine::Routine recycleEffect(engine::Element* tempRound);
};

}  // namespace Controller
