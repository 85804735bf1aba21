/*
 * Flips the pattern panel between open and closed on a click. One call starts the slides, switches
 * the lists' area and the slots' delete buttons to match, and records that the library was seen.
 */
#include "patterns/PatternSlidPanel.h"

#include "foundation/UserDao.h"
#include "patterns/ChosenPatCollection.h"
#include "platform/Tween.h"

namespace Controller {

void PatternSlidPanel::slide() {
    const bool open = !isPanelShow;
    // Shown before the slide starts, so the lists move in with the panel. On closing they are
    // hidden in the same call, without waiting out the 0.3 s slide.
    if (open && patternList != nullptr)
        patternList->setActive(true);
    if (patternPanelRect != nullptr)
        engine::tweenAnchorPosX(*patternPanelRect, open ? panelOpenX : panelClosedX, kSlideSeconds);
    if (crdPanelRect != nullptr)
        engine::tweenAnchorPosY(*crdPanelRect, open ? crdOpenY : crdClosedY, kSlideSeconds);
    if (!open && patternList != nullptr)
        patternList->setActive(false);
    for (engine::Element* slot : Logic::ChosenPatCollection::Instance().patsInGroup)
        if (slot != nullptr)
            if (auto* s = slot->getComponent<PatInGroup>())
                s->deletBtGo(open);
    isPanelShow = open;

    auto portrait = Dao::UserPortraitDao::portrait;
    if (portrait == nullptr)
        portrait = Dao::UserPortraitDao::GetPortraitFromFile();
    // The flag limits the file write to the first use.
    if (portrait != nullptr && !portrait->PatLibViewed) {
        portrait->PatLibViewed = true;
        Dao::UserPortraitDao::WritePortraitFile(*portrait);
    }
}

void PatternSlidPanel::onPointerClick(engine::PointerEvent& e) {
    (void)e;
    slide();
}

}  // namespace Controller
