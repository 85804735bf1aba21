/*
 * Puts the app's static state back to a fresh start, so that one test or benchmark can't see what
 * another left behind. Foundation state is reset unconditionally, and each optional subsystem only
 * when its SIX_HAS_ macro is on. The same macros guard the includes, so a new subsystem needs its
 * header and its reset under one condition.
 */
#include "support/AppStatics.h"

#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#if SIX_HAS_GUITAR
#include "guitar/ChordCollectionLogic.h"
#include "guitar/ChordCollectionPool.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/ResourceManager.h"
#endif
#if SIX_HAS_PATTERNS
#include "patterns/PatternCollection.h"
#endif
#if SIX_HAS_CHORDLIB
#include "chordlib/CrdLibController.h"
#endif
#if SIX_HAS_REVIEW
#include "review/ReviewStrategyManager.h"
#endif
#if SIX_HAS_SONGGAME
#include "songgame/CrdGameController.h"
#endif
#if SIX_HAS_PRACTICE
#include "practice/PracticeSettings.h"
#endif

void resetAppStatics() {
    Util::Util::ResetForTests();
    Util::datapath::ResetForTests();
    Dao::ChordDao::Reset();
    Dao::UserPortraitDao::portrait.reset();
#if SIX_HAS_GUITAR
    Logic::ResourceManager::ResetForTests();
    Logic::ChordCollectionLogic::ResetForTests();
    // The pools are emptied in place: the shared instance stays, and only its containers lose
    // their entries.
    auto& bar = ObjectPool::ChordCollectionPool::Instance();
    bar.chordCollections.clear();
    bar.chordItemCollections.clear();
    auto& strings = ObjectPool::GuitarStringPool::Instance();
    strings.guitarStringDic.clear();
    strings.guitarStringNoteDic.clear();
#endif
#if SIX_HAS_PATTERNS
    ObjectPool::PatternCollection::Instance().chosenPats.clear();
#endif
#if SIX_HAS_CHORDLIB
    Controller::CrdLibController::ResetForTests();
#endif
#if SIX_HAS_REVIEW
    Util::ReviewStrategyManager::ResetForTests();
#endif
#if SIX_HAS_SONGGAME
    // Clearing the hooks keeps a callback installed by one test from being called during a later
    // one.
    Controller::CrdGameController::RequestAppReviewAtQuit = nullptr;
    Controller::CrdGameController::RequestAppReviewAtResults = nullptr;
#endif
#if SIX_HAS_PRACTICE
    Practice::ResetPracticeStatics();
#endif
}
