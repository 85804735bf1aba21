#include "platform/HitIndex.h"

#include <algorithm>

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

bool overlaps(Rect a, Rect b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void HitIndex::build(Screens& screens) {
    targets_.clear();
    farTargets_.clear();
    masks_.clear();
    order_ = 0;
    const Rect canvas{0, 0, kCanvasSize.x, kCanvasSize.y};
    for (Element* root : screens.roots())
        add(*root, Affine2{}, canvas, kCanvasSize, -1);
}

void HitIndex::add(Element& e, const Affine2& parentToCanvas, Rect parentLocal, Vec2 parentSize,
                   int mask) {
    if (!e.activeSelf() || e.destroyMarked())
        return;
    const RectTransform& rt = e.rect();
    const Vec2 size = rt.sizeIn(parentSize);
    const Rect local{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    const Affine2 toCanvas = parentToCanvas * rt.localToParentIn(parentLocal);
    bool target = false, clips = false;
    flagsOf(e, target, clips);
    if (target || clips) {
        // Collapsed to a line or point by a zero scale: nothing in it can be hit.
        const bool flat = toCanvas.determinant() == 0;
        if (flat && clips)
            return;
        const Box box{flat ? Affine2{} : toCanvas.inverse(), local, toCanvas.bounds(local), mask};
        if (clips) {
            masks_.push_back(box);
            mask = int(masks_.size()) - 1;
        }
        if (target && !flat) {
            // Moves are clipped to the canvas widened by one canvas on every side; what lies
            // wholly beyond can only be pointed at, not crossed.
            const bool reachable = overlaps(box.bounds, kPointerReach);
            (reachable ? targets_ : farTargets_)
                .push_back({Box{box.toLocal, local, box.bounds, mask}, &e, order_});
        }
    }
    ++order_;
    for (size_t i = 0; i < e.childCount(); ++i)
        add(*e.child(i), toCanvas, local, size, mask);
}

bool HitIndex::inside(const Box& b, Vec2 p) const {
    for (const Box* x = &b;; x = &masks_[size_t(x->mask)]) {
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
