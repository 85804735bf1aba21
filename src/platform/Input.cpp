#include "platform/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Screens.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

namespace engine {

namespace {

// Clips the segment a-b to the pointers' reach, the only place elements are hit; false if it
// misses that area. Doubles, since a - b of two finite floats may overflow.
bool clipToReach(Vec2& a, Vec2& b) {
    const double ax = a.x, ay = a.y, dx = double(b.x) - ax, dy = double(b.y) - ay;
    double t0 = 0, t1 = 1;
    if (!clipSegment(kPointerReach, ax, ay, dx, dy, t0, t1))
        return false;
    a = {float(ax + dx * t0), float(ay + dy * t0)};
    b = {float(ax + dx * t1), float(ay + dy * t1)};
    return true;
}

double nowOr(std::optional<double> time) {
    if (time)
        return *time;
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().realNow() : 0.0;
}

bool has(const std::vector<Element*>& v, const Element* e) {
    return std::find(v.begin(), v.end(), e) != v.end();
}

}  // namespace

Element* findHandler(Element* e, unsigned event) {
    for (Element* x = e; x; x = x->parent())
        for (auto& c : x->components())
            if (c->isActiveAndEnabled() && (c->pointerEvents() & event))
                return x;
    return nullptr;
}

void sendEvent(Element& e, unsigned event, PointerEvent& ev) {
    for (size_t i = 0; i < e.components().size(); ++i) {
        Component& c = *e.components()[i];
        if (!c.isActiveAndEnabled() || !(c.pointerEvents() & event))
            continue;
        switch (event) {
            case kPointerDown:
                c.onPointerDown(ev);
                break;
            case kPointerUp:
                c.onPointerUp(ev);
                break;
            case kPointerClick:
                c.onPointerClick(ev);
                break;
            case kPointerEnter:
                c.onPointerEnter(ev);
                break;
            case kPointerExit:
                c.onPointerExit(ev);
                break;
            case kPointerBeginDrag:
                c.onBeginDrag(ev);
                break;
            case kPointerDrag:
                c.onDrag(ev);
                break;
            case kPointerEndDrag:
                c.onEndDrag(ev);
                break;
            default:
                break;
        }
    }
}

const HitIndex& Input::index() const {
    if (!indexValid_ || indexVersion_ != Element::treeVersion()) {
        // Same trees and every target where it was: the index stands.
        if (!indexBuilt_ || indexVersion_ != Element::treeVersion() || !index_.current()) {
            index_.build(screens_);
            ++builds_;
        }
        indexBuilt_ = true;
        indexValid_ = true;
        indexVersion_ = Element::treeVersion();
    }
    return index_;
}

void Input::frameEnded() {
    indexValid_ = false;
    if (pressedCount() > 0)
        index();
}

Element* Input::raycast(Vec2 p) const {
    return index().at(p);
}

void Input::hover(Pointer& p, Element* hit) {
    std::vector<Element*> chain;
    for (Element* x = hit; x; x = x->parent())
        chain.push_back(x);
    p.ev.hit = hit;
    if (chain == p.hovered)
        return;
    const auto old = std::exchange(p.hovered, chain);
    // Leave what is no longer under the pointer, then enter what newly is, deepest first.
    for (Element* e : old)
        if (!has(chain, e))
            sendEvent(*e, kPointerExit, p.ev);
    for (Element* e : chain)
        if (!has(old, e))
            sendEvent(*e, kPointerEnter, p.ev);
}

void Input::pointerDown(int id, Vec2 pos, std::optional<double> time) {
    // A press starts a gesture: whatever was set since the last frame counts.
    indexValid_ = false;
    if (isDown(id))
        pointerUp(id, pointers_[id].ev.position);  // a lost release
    Pointer& p = pointers_[id];
    p = Pointer{};
    p.down = true;
    p.ev.pointerId = id;
    p.ev.position = p.ev.pressPosition = pos;
    p.ev.time = nowOr(time);
    p.ev.speed = 0;
    p.timeKnown = true;
    Element* hit = raycast(pos);
    hover(p, hit);
    if (!p.down)
        return;
    p.pressTarget = findHandler(hit, kPointerDown);
    p.ev.pressed = p.pressTarget;
    if (p.pressTarget)
        sendEvent(*p.pressTarget, kPointerDown, p.ev);
    else
        p.pressTarget = p.ev.pressed = findHandler(hit, kPointerClick);
    p.eligibleForClick = true;
    p.dragTarget = findHandler(hit, kPointerDrag);
    if (p.dragTarget)
        for (size_t i = 0; i < p.dragTarget->components().size(); ++i) {
            Component& c = *p.dragTarget->components()[i];
            if (c.isActiveAndEnabled() && (c.pointerEvents() & kPointerDrag))
                c.onInitializePotentialDrag(p.ev);
        }
}

void Input::pointerMove(int id, Vec2 pos, std::optional<double> time) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down)
        return;  // a pointer that is not pressed never acts
    Pointer& p = it->second;
    const Vec2 from = p.ev.position;
    p.ev.delta = pos - from;
    // The move runs from the previous event's time to this one's; when that start is unknown
    // or long ago (a resting finger), it is taken to have ended now at a plausible hand speed.
    const double t1 = nowOr(time);
    const double length = p.ev.delta.length();
    double span = t1 - p.ev.time;
    if (!p.timeKnown || !(span > 0) || span > maxMoveGap)
        span = std::min(maxMoveGap, length / double(handSpeed));
    const double t0 = t1 - span;
    p.ev.speed = span > 0 ? float(length / span) : 0.0f;
    const auto timeAt = [&](Vec2 q) {
        return length > 0 ? t0 + span * std::min(1.0, double((q - from).length()) / length) : t1;
    };
    // Every element the segment crosses is entered, in crossing order. Only its part near the
    // canvas counts: a scripted move may span 1e30 units.
    Vec2 a = from, b = pos;
    const bool near = clipToReach(a, b);
    if (near) {
        Vec2 start = a;
        // A handler may change the screen: what lies ahead is then found again from there.
        for (int round = 0; round < 1000 && p.down; ++round) {
            const auto crossings = index().along(start, b);
            const std::uint64_t version = Element::treeVersion();
            Vec2 resume = start;
            for (const HitIndex::Crossing& c : crossings) {
                if (!p.down)
                    break;
                p.ev.position = lerp(start, b, c.from);
                p.ev.time = timeAt(p.ev.position);
                hover(p, c.hit);
                if (Element::treeVersion() != version && c.to < 1) {
                    resume = lerp(start, b, c.to);
                    break;
                }
            }
            if (resume == start)
                break;
            start = resume;
        }
    }
    p.ev.time = t1;
    if (p.down && (!near || !(b == pos)))
        hover(p, raycast(pos));
    p.ev.position = pos;
    p.ev.time = t1;
    p.timeKnown = true;
    if (!p.down)
        return;
    if (p.dragTarget && !p.ev.dragging && (pos - p.ev.pressPosition).length() >= dragThreshold) {
        p.ev.dragging = true;
        p.eligibleForClick = false;
        sendEvent(*p.dragTarget, kPointerBeginDrag, p.ev);
        if (p.pressTarget && p.pressTarget != p.dragTarget) {
            sendEvent(*p.pressTarget, kPointerUp, p.ev);  // the drag takes over from the press
            p.pressTarget = p.ev.pressed = nullptr;
        }
    }
    if (p.ev.dragging && p.dragTarget)
        sendEvent(*p.dragTarget, kPointerDrag, p.ev);
}

void Input::pointerUp(int id, Vec2 pos, std::optional<double> time) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down)
        return;
    if (!(pos == it->second.ev.position))
        pointerMove(id, pos, time);
    Pointer& p = it->second;
    if (!p.down)
        return;
    p.down = false;  // handlers below may re-enter Input
    p.ev.position = pos;
    p.ev.delta = {};
    Element* hit = p.ev.hit;
    Element* press = p.pressTarget;
    Element* drag = p.ev.dragging ? p.dragTarget : nullptr;
    const bool click = press && p.eligibleForClick && findHandler(hit, kPointerClick) == press;
    if (press)
        sendEvent(*press, kPointerUp, p.ev);
    if (click && p.pressTarget == press)
        sendEvent(*press, kPointerClick, p.ev);
    if (drag && p.dragTarget == drag)
        sendEvent(*drag, kPointerEndDrag, p.ev);
    hover(p, nullptr);  // a lifted finger leaves everything
    p.pressTarget = p.dragTarget = nullptr;
    p.ev.pressed = nullptr;
    p.ev.dragging = false;
}

bool Input::wheel(Vec2 canvasPos, Vec2 notches) {
    // A view at its end hands the turn on to the view around it, as browsers do.
    for (Element* e = raycast(canvasPos); e != nullptr; e = e->parent()) {
        ScrollRect* scroll = e->getComponent<ScrollRect>();
        if (scroll != nullptr && scroll->isActiveAndEnabled() && scroll->scrollWheel(notches))
            return true;
    }
    return false;
}

void Input::cancelAll() {
    for (auto& [id, p] : pointers_)
        if (p.down)
            pointerUp(id, p.ev.position);
}

bool Input::isDown(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.down;
}

int Input::pressedCount() const {
    return int(
        std::count_if(pointers_.begin(), pointers_.end(), [](auto& kv) { return kv.second.down; }));
}

void Input::forget(const Element* e) {
    indexValid_ = false;
    for (auto& [id, p] : pointers_) {
        std::erase(p.hovered, e);
        if (p.pressTarget == e)
            p.pressTarget = nullptr;
        if (p.dragTarget == e)
            p.dragTarget = nullptr;
        if (p.ev.hit == e)
            p.ev.hit = nullptr;
        if (p.ev.pressed == e)
            p.ev.pressed = nullptr;
    }
}

}  // namespace engine
