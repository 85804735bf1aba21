#include "guitar/CrdFingerGuide.h"

#include <algorithm>
#include <string>

#include "guitar/ChordCollectionLogic.h"
#include "platform/Engine.h"
#include "platform/Image.h"

namespace Controller {

namespace {
// Highest fret of the neck.
constexpr int kMaxFret = 24;
// Fret columns the guide's art shows.
constexpr int kFretColumns = 5;

}  // namespace

void showFingerLabels(const std::array<engine::Element*, 4>& labels,
                      const std::array<int, 6>& fingers,
                      const std::function<void(engine::Element&, const FingerSpan&)>& place) {
    for (int f = 1; f <= 4; ++f) {
        engine::Element* label = labels[size_t(f - 1)];
        if (label == nullptr)
            continue;
        const FingerSpan span = SpanOfFinger(fingers, f);
        label->setActive(span.count > 0);
        if (span.count > 0)
            place(*label, span);
    }
}

void CrdFingerGuide::setCrdGraphic(const Chord& chord) {
    chodInGraph = chord;
    frets = chord.FretNumbers();
    fingers = chord.FingerNumbers();

    lowestFret = 99;
    for (int f : frets)
        if (f >= 0 && f < lowestFret)
            lowestFret = f;
    // No pressed string (or only the first fret): the diagram starts at the nut.
    if (lowestFret <= 1 || lowestFret > kMaxFret)
        lowestFret = 1;
    // A shape with open strings high up the neck (8x0788) would run past the guide's five
    // frets when counted from the nut: it starts at its lowest pressed fret instead.
    int lowestPressed = 99, highest = 0;
    for (int f : frets)
        if (f > 0) {
            lowestPressed = std::min(lowestPressed, f);
            highest = std::max(highest, f);
        }
    if (highest - lowestFret >= kFretColumns && lowestPressed < 99)
        lowestFret = lowestPressed;
    for (size_t j = 0; j < fretLables.size(); ++j)
        if (fretLables[j] != nullptr)
            fretLables[j]->text = std::to_string(lowestFret + int(j));

    auto& resources = engine::Engine::current().resources();
    showFingerLabels(fingerLables, fingers, [&](engine::Element& label, const FingerSpan& span) {
        auto& r = label.rect();
        const int a = span.first, b = span.last;
        const float y = float(a) * -kRowStep + kRowOffset;
        const float column = float(frets[size_t(a)] - lowestFret);
        auto* image = label.getComponent<engine::Image>();
        if (span.count == 1) {
            r.setSize({kLabelSize, kLabelSize});
            r.anchoredPosition = {column * -kDotColumnStep + kFirstColumn, y};
            if (image != nullptr)
                image->picture = resources.picture("Images/FingerDot");
        } else {
            // The bar covers the strings this finger presses: to string 1 for a full barre,
            // not across open strings beyond a partial one (x33000).
            r.setSize({kLabelSize, float(b - a) * kRowStep + kLabelSize});
            r.anchoredPosition = {column * -kBarreColumnStep + kFirstColumn, y};
            if (image != nullptr)
                image->picture = resources.picture("Images/FingerBarre");
        }
    });
}

void CrdFingerGuide::onDestroy() {
    if (Logic::ChordCollectionLogic::graphic == &element())
        Logic::ChordCollectionLogic::graphic = nullptr;
}

}  // namespace Controller
