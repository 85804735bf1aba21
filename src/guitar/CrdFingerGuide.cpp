#include "guitar/CrdFingerGuide.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "guitar/ChordCollectionLogic.h"
#include "platform/Engine.h"
#include "platform/Image.h"

namespace Controller {

namespace {
// Highest fret of the neck.
constexpr int kMaxFret = 24;
// Fret columns the guide's art shows.
constexpr int kFretColumns = 5;

// First six comma-separated integers of `text`; a missing, unreadable or out-of-range field
// (lo..hi) gives `fallback`, so the diagram arithmetic never sees a damaged number.
std::array<int, 6> parseSix(std::string_view text, int fallback, int lo, int hi) {
    std::array<int, 6> out;
    out.fill(fallback);
    size_t start = 0;
    for (int i = 0; i < 6 && start <= text.size(); ++i) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view field = text.substr(start, end - start);
        while (!field.empty() && field.front() == ' ')
            field.remove_prefix(1);
        int v = 0;
        auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (ec == std::errc() && p != field.data() && v >= lo && v <= hi)
            out[size_t(i)] = v;
        start = end + 1;
    }
    return out;
}
}  // namespace

void CrdFingerGuide::setCrdGraphic(const Chord& chord) {
    chodInGraph = chord;
    frets = parseSix(chord.Frets, -1, -1, kMaxFret);
    fingers = parseSix(chord.Fingers, 0, 0, 4);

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
    for (int f = 1; f <= 4; ++f) {
        engine::Element* label = fingerLables[size_t(f - 1)];
        if (label == nullptr)
            continue;
        int count = 0, a = -1, b = -1;
        for (int i = 0; i < 6; ++i)
            if (fingers[size_t(i)] == f) {
                if (count == 0)
                    a = i;
                b = i;
                ++count;
            }
        if (count == 0) {
            label->setActive(false);
            continue;
        }
        label->setActive(true);
        auto& r = label->rect();
        const float y = float(a) * -kRowStep + kRowOffset;
        const float column = float(frets[size_t(a)] - lowestFret);
        auto* image = label->getComponent<engine::Image>();
        if (count == 1) {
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
    }
}

void CrdFingerGuide::onDestroy() {
    if (Logic::ChordCollectionLogic::graphic == &element())
        Logic::ChordCollectionLogic::graphic = nullptr;
}

}  // namespace Controller
