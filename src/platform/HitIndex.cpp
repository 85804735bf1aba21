/*
 * Flattens the element trees into lists of targets and masks placed on the canvas, then answers
 * point and segment queries from those lists alone. build() walks depth first, parents before
 * children, so list order is drawing order and a mask is stored before what it clips. Queries
 * climb from a target outwards through the mask indices.
 */
#include "platform/HitIndex.h"

#include <algorithm>
#include <cstring>

#include "platform/Element.h"
#include "platform/RectTransform.h"
#include "platform/Screens.h"

namespace engine {

namespace {

// Flags of e's live components: a pointer target, a mask.
void flagsOf(const Element& e, bool& target, bool& mask) {
    target = mask = false;
    for (auto& c : e.components()) {
        if (!c->enabled())
            continue;
        mask = mask || c->kind() == ComponentKind::RectMask || c->clipsPointers();
        target = target || (c->awoken() && c->isPointerTarget());
    }
}

// What the index reads of one element: its components' flags and, where it places a target or
// a mask (itself or below it), its rect and its children.
std::uint64_t stateOf(const Element& e, bool placed) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&](std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    for (auto& c : e.components())
        mix(std::uint64_t(c->enabled()) | std::uint64_t(c->awoken()) << 1 |
            std::uint64_t(c->isPointerTarget()) << 2 | std::uint64_t(c->clipsPointers()) << 3 |
            std::uint64_t(c->kind() == ComponentKind::RectMask) << 4);
    if (!placed)
        return h;
    const RectTransform& r = e.rect();
    const float f[] = {
        r.anchorMin.x,  r.anchorMin.y,  r.anchorMax.x, r.anchorMax.y,        r.pivot.x,
        r.pivot.y,      r.sizeDelta.x,  r.sizeDelta.y, r.anchoredPosition.x, r.anchoredPosition.y,
        r.localScale.x, r.localScale.y, r.rotation};
    for (float v : f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    return h;
}

// Touching edges count, so a rect without width or height, such as the box of a level segment, can
// still overlap.
bool overlaps(Rect a, Rect b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void HitIndex::build(Screens& screens) {
    targets_.clear();
    farTargets_.clear();
    masks_.clear();
    visited_.clear();
    order_ = 0;
    const Rect canvas{0, 0, kCanvasSize.x, kCanvasSize.y};
    for (Element* root : screens.roots())
        add(*root, Affine2{}, canvas, kCanvasSize, -1);
}

bool HitIndex::add(Element& e, const Affine2& parentToCanvas, Rect parentLocal, Vec2 parentSize,
                   int mask) {
    if (!e.activeSelf() || e.destroyMarked())
        return false;
    // The slot is taken before the children's, and reached by index because the recursion may
    // reallocate visited_. Its state waits until the children have told whether e's rect matters.
    const size_t at = visited_.size();
    visited_.push_back({&e, 0, false});
    const auto noted = [&](bool relevant) {
        visited_[at].relevant = relevant;
        visited_[at].state = stateOf(e, relevant);
        return relevant;
    };
    const RectTransform& rt = e.rect();
    const Vec2 size = rt.sizeIn(parentSize);
    const Rect local{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    const Affine2 toCanvas = parentToCanvas * rt.localToParentIn(parentLocal);
    bool target = false, clips = false;
    flagsOf(e, target, clips);
    if (target || clips) {
        // Collapsed to a line or point by a zero scale: nothing in it can be hit.
        const bool flat = toCanvas.determinant() == 0;
        // Returns without visiting the children, yet as relevant: the rect enters the state, so
        // scaling it up again makes current() false.
        if (flat && clips)
            return noted(true);
        Box box{flat ? Affine2{} : toCanvas.inverse(), local, toCanvas.bounds(local), mask};
        // Wholly outside the masks around it (a chord scrolled out of the bar): never hit.
        const Rect* outer = mask >= 0 ? &masks_[size_t(mask)].bounds : nullptr;
        const bool outside = outer != nullptr && !overlaps(box.bounds, *outer);
        if (clips) {
            if (outside)
                return noted(true);  // so is everything it clips
            // outer points into masks_, so it must not be read after the push. With outer spanning
            // x 0 to 100 and the box 60 to 140, the stored bounds run from 60 to 100.
            if (outer != nullptr) {
                const float x0 = std::max(box.bounds.x, outer->x);
                const float y0 = std::max(box.bounds.y, outer->y);
                const float x1 = std::min(box.bounds.x + box.bounds.w, outer->x + outer->w);
                const float y1 = std::min(box.bounds.y + box.bounds.h, outer->y + outer->h);
                masks_.push_back(Box{box.toLocal, local, Rect{x0, y0, x1 - x0, y1 - y0}, mask});
            } else {
                masks_.push_back(box);
            }
            mask = int(masks_.size()) - 1;
        }
        if (target && !flat && !outside) {
            // Moves are clipped to the canvas widened by one canvas on every side; what lies
            // wholly beyond can only be pointed at, not crossed.
            const bool reachable = overlaps(box.bounds, kPointerReach);
            (reachable ? targets_ : farTargets_)
                .push_back({Box{box.toLocal, local, box.bounds, mask}, &e, order_});
        }
    }
    ++order_;
    bool relevant = target || clips;
    // add() stands left of the || so that a relevant child does not stop its siblings from being
    // visited.
    for (size_t i = 0; i < e.childCount(); ++i)
        relevant = add(*e.child(i), toCanvas, local, size, mask) || relevant;
    return noted(relevant);
}

// Follows element pointers saved by build(), so the tree version must be compared first: an
// element freed since then would be read here.
bool HitIndex::current() const {
    for (const Visit& v : visited_)
        if (stateOf(*v.element, v.relevant) != v.state)
            return false;
    return true;
}

bool HitIndex::inside(const Box& b, Vec2 p) const {
    for (const Box* x = &b;; x = &masks_[size_t(x->mask)]) {
        // The bounds give a cheap refusal; the local test is exact, as a rotated element fills
        // only part of its bounding box.
        if (!x->bounds.contains(p) || !x->local.contains(x->toLocal.apply(p)))
            return false;
        if (x->mask < 0)
            return true;
    }
}

Element* HitIndex::at(Vec2 p) const {
    const Target* best = nullptr;
    for (size_t i = targets_.size(); i-- > 0;)
        if (inside(targets_[i].box, p)) {
            best = &targets_[i];
            break;
        }
    // Far targets lie wholly outside the reach, so points within it skip them. Beyond it a target
    // from either list may be hit, and order decides: a far 9 beats a near 5.
    if (!kPointerReach.contains(p))
        for (size_t i = farTargets_.size(); i-- > 0;)
            if ((best == nullptr || farTargets_[i].order > best->order) &&
                inside(farTargets_[i].box, p)) {
                best = &farTargets_[i];
                break;
            }
    return best ? best->element : nullptr;
}

bool HitIndex::clip(const Box& b, Vec2 a, Vec2 d, float& t0, float& t1) const {
    // An affine map keeps a segment's parameter, so t0 and t1 mean the same in each local space
    // and can be narrowed in turn: 0.2 to 0.8 in the box and 0.5 to 1 in its mask leave 0.5 to
    // 0.8.
    for (const Box* x = &b;; x = &masks_[size_t(x->mask)]) {
        const Vec2 la = x->toLocal.apply(a);
        const Vec2 ld = x->toLocal.apply(a + d) - la;
        if (!clipSegment(x->local, la.x, la.y, ld.x, ld.y, t0, t1))
            return false;
        if (x->mask < 0)
            return true;
    }
}

std::vector<HitIndex::Crossing> HitIndex::along(Vec2 a, Vec2 b) const {
    struct Span {
        float t0, t1;
        size_t index;
    };
    const Vec2 d = b - a;
    const Rect reach{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(d.x), std::abs(d.y)};
    std::vector<Span> spans;
    std::vector<float> cuts{0, 1};
    // farTargets_ is not searched, so the segment must already be clipped to kPointerReach.
    for (size_t i = 0; i < targets_.size(); ++i) {
        const Box& box = targets_[i].box;
        if (!overlaps(reach, box.bounds))
            continue;
        float t0 = 0, t1 = 1;
        if (!clip(box, a, d, t0, t1))
            continue;
        spans.push_back({t0, t1, i});
        cuts.push_back(t0);
        cuts.push_back(t1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Crossing> out;
    // No span starts or ends between neighbouring cuts, so the midpoint speaks for the whole
    // stretch. With A over 0.2 to 0.6 and B above it over 0.4 to 0.8, the result is null to 0.2, A
    // to 0.4, B to 0.8, null to 1; B's two stretches are joined.
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const float mid = (cuts[k] + cuts[k + 1]) / 2;
        Element* top = nullptr;
        size_t best = 0;
        for (const Span& s : spans)
            if (s.t0 <= mid && mid <= s.t1 && (top == nullptr || s.index > best)) {
                best = s.index;
                top = targets_[s.index].element;
            }
        if (!out.empty() && out.back().hit == top)
            out.back().to = cuts[k + 1];
        else
            out.push_back({cuts[k], cuts[k + 1], top});
    }
    return out;
}

}  // namespace engine
