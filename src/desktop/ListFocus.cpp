/*
 * Gives scroll lists a keyboard focus and draws a frame round the focused item. The focus is
 * stored as a list pointer, an index and the screen load count, and is looked up afresh through
 * list() and focused(), so items may come and go between calls. handle() turns a key into a target
 * and passes it to focus(), which clamps the index, scrolls the item into view and places the
 * marker. update() then follows the item each tick and hides the marker once the focus no longer
 * resolves.
 */
#include "desktop/ListFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"

namespace desktop {

namespace {

using engine::Element;
using engine::Key;
using engine::Rect;
using engine::ScrollRect;
using engine::Vec2;

// Items a page key moves over.
constexpr int kPageItems = 5;
// Width of the marker's frame, canvas units.
constexpr float kFrame = 4;
constexpr engine::Color kMarkColor{0.30f, 0.96f, 0.86f, 1};

// Rectangles that merely share an edge do not overlap, because the comparisons are strict.
bool overlaps(Rect a, Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet give a size of 0 instead of a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect viewRect(const ScrollRect& s) {
    const Element& v = s.viewport != nullptr ? *s.viewport : s.element();
    return v.rect().canvasRect();
}

constexpr Rect kCanvas{0, 0, engine::kCanvasSize.x, engine::kCanvasSize.y};

}  // namespace

std::vector<ScrollRect*> ListFocus::lists() {
    std::vector<ScrollRect*> out;
    engine::Engine* eng = engine::Engine::currentOrNull();
    if (eng == nullptr)
        return out;
    // A list counts only if its content is active, its view touches the canvas and it has an item
    // to focus, so Tab never lands on an empty or off-screen list.
    for (Element* root : eng->screens().roots())
        for (ScrollRect* s : root->getComponentsInChildren<ScrollRect>(false))
            if (s->isActiveAndEnabled() && s->content != nullptr &&
                s->content->activeInHierarchy() && overlaps(viewRect(*s), kCanvas) &&
                !items(*s).empty())
                out.push_back(s);
    return out;
}

std::vector<Element*> ListFocus::items(const ScrollRect& list) {
    std::vector<Element*> out;
    if (list.content == nullptr)
        return out;
    for (const auto& c : list.content->children())
        if (c->activeInHierarchy())
            out.push_back(c.get());
    return out;
}

bool ListFocus::click(Element& e) {
    if (!e.activeInHierarchy())
        return false;
    // Only the first enabled component that accepts clicks matters; the event then goes to the
    // element with press and release both at its centre.
    for (const auto& c : e.components())
        if (c->isActiveAndEnabled() && (c->pointerEvents() & engine::kPointerClick) != 0) {
            engine::PointerEvent ev;
            ev.pointerId = engine::kMousePointer;
            ev.position = ev.pressPosition = e.rect().canvasRect().center();
            ev.hit = ev.pressed = &e;
            engine::sendEvent(e, engine::kPointerClick, ev);
            return true;
        }
    return false;
}

bool ListFocus::clickFirst(Element& e) {
    bool done = false;
    // Returning false ends the walk, so one key press clicks at most one element.
    e.visit(false, [&](const Element& x) {
        done = click(const_cast<Element&>(x));
        return !done;
    });
    return done;
}

ScrollRect* ListFocus::list() const {
    engine::Engine* eng = engine::Engine::currentOrNull();
    // The stored pointer may outlive its list, so it is only compared with the live ones, never
    // dereferenced here. The load count also rejects a new list that happens to reuse the address
    // after a screen change.
    if (list_ == nullptr || eng == nullptr || eng->screens().loadCount() != screen_)
        return nullptr;
    const std::vector<ScrollRect*> shown = lists();
    return std::find(shown.begin(), shown.end(), list_) != shown.end() ? list_ : nullptr;
}

Element* ListFocus::focused() const {
    ScrollRect* l = list();
    if (l == nullptr)
        return nullptr;
    const std::vector<Element*> all = items(*l);
    return index_ >= 0 && size_t(index_) < all.size() ? all[size_t(index_)] : nullptr;
}

void ListFocus::clear() {
    list_ = nullptr;
    index_ = -1;
    if (marker_ != nullptr)
        marker_->setActive(false);
}

void ListFocus::focus(ScrollRect& l, int index) {
    const std::vector<Element*> all = items(l);
    if (all.empty())
        return;
    list_ = &l;
    // Callers may pass an index out of range: PageDown from item 7 of 10 asks for 12 and gets 9,
    // PageUp from 3 asks for -2 and gets 0.
    index_ = std::clamp(index, 0, int(all.size()) - 1);
    screen_ = engine::Engine::current().screens().loadCount();
    l.scrollIntoView(*all[size_t(index_)]);
    Element::touchTree();
    // Places the marker at the item's scrolled position now instead of at the next tick.
    update(0);
}

bool ListFocus::handle(const engine::KeyEvent& key) {
    const std::vector<ScrollRect*> shown = lists();
    ScrollRect* current = list();
    if (key.key == Key::Enter) {
        Element* item = focused();
        // Enter counts as taken whenever an item has the focus, even if nothing in it accepts a
        // click.
        return item != nullptr && (clickFirst(*item) || true);
    }
    if (shown.empty())
        return false;
    if (key.key == Key::Tab) {
        auto it = std::find(shown.begin(), shown.end(), current);
        // Without a current list the start value makes Tab pick the first list and Shift+Tab the
        // last. Adding the size keeps the remainder from going negative: of 3 lists, Shift+Tab
        // from 0 gives (0 - 1 + 3) % 3 = 2.
        int i = it == shown.end() ? (key.shift ? 0 : -1) : int(it - shown.begin());
        i = (i + (key.shift ? -1 : 1) + int(shown.size())) % int(shown.size());
        focus(*shown[size_t(i)], 0);
        return true;
    }
    const bool arrow =
        key.key == Key::Up || key.key == Key::Down || key.key == Key::Left || key.key == Key::Right;
    const bool jump = key.key == Key::Home || key.key == Key::End || key.key == Key::PageUp ||
                      key.key == Key::PageDown;
    if (!arrow && !jump)
        return false;
    if (current == nullptr || focused() == nullptr) {
        // The list on top takes the first arrow.
        focus(*shown.back(), 0);
        return true;
    }
    const std::vector<Element*> all = items(*current);
    if (jump) {
        int i = index_;
        if (key.key == Key::Home)
            i = 0;
        else if (key.key == Key::End)
            i = int(all.size()) - 1;
        else
            i += key.key == Key::PageDown ? kPageItems : -kPageItems;
        focus(*current, i);
        return true;
    }
    // The nearest item that way: distance along the arrow, side offsets counting double.
    const Vec2 from = all[size_t(index_)]->rect().canvasRect().center();
    const Vec2 dir = key.key == Key::Up     ? Vec2{0, 1}
                     : key.key == Key::Down ? Vec2{0, -1}
                     : key.key == Key::Left ? Vec2{-1, 0}
                                            : Vec2{1, 0};
    int best = -1;
    float bestCost = std::numeric_limits<float>::max();
    for (size_t i = 0; i < all.size(); ++i) {
        const Vec2 c = all[i]->rect().canvasRect().center();
        // along is the distance in the arrow's direction, side the distance across it; y grows
        // upwards.
        const float along = (c.x - from.x) * dir.x + (c.y - from.y) * dir.y;
        const float side = std::fabs((c.x - from.x) * dir.y - (c.y - from.y) * dir.x);
        // Drops the focused item itself, items level with it or behind it, and those too far
        // aside: 50 units along allow at most 201 across.
        if (along <= 1 || side > along * 4 + 1)
            continue;
        // An item 100 along and 20 aside costs 140, so one 130 straight ahead wins. On a tie the
        // earlier item stays.
        const float cost = along + 2 * side;
        if (cost < bestCost) {
            bestCost = cost;
            best = int(i);
        }
    }
    // With no item that way the focus stays put, yet the key still counts as taken.
    if (best >= 0)
        focus(*current, best);
    return true;
}

// Creates the marker on first use and returns the same element afterwards. Its anchors and pivot
// are at the lower left, so update() can use canvas x and y as its position.
Element& ListFocus::marker() {
    if (marker_ == nullptr) {
        Element& m = element().createChild("KeyFocus");
        // Below the "?" button and the key overlay.
        m.setAsFirstSibling();
        m.rect().setAnchors({0, 0}, {0, 0});
        m.rect().pivot = {0, 0};
        auto& fill = m.addComponent<engine::Image>();
        fill.color = {kMarkColor.r, kMarkColor.g, kMarkColor.b, 0.14f};
        // Clicks have to pass through the marker to the item beneath it.
        fill.raycastTarget = false;
        // The frame: bottom, top, left, right edges.
        const Vec2 anchors[4][2] = {
            {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
        for (int k = 0; k < 4; ++k) {
            Element& edge = m.createChild("Edge" + std::to_string(k));
            edge.rect().setAnchors(anchors[k][0], anchors[k][1]);
            edge.rect().pivot = {0.5f, 0.5f};
            // Anchors stretch each edge along its side, so the frame follows the marker's size
            // without further code. The centred pivot puts half the thickness, 2 units, on either
            // side of the border.
            edge.rect().sizeDelta = k < 2 ? Vec2{0, kFrame} : Vec2{kFrame, 0};
            edge.rect().anchoredPosition = {0, 0};
            auto& img = edge.addComponent<engine::Image>();
            img.color = kMarkColor;
            img.raycastTarget = false;
        }
        marker_ = &m;
    }
    return *marker_;
}

void ListFocus::update(float) {
    Element* item = focused();
    if (item == nullptr) {
        if (marker_ != nullptr && marker_->activeSelf())
            marker_->setActive(false);
        return;
    }
    // A non-null item means list() has just confirmed list_, so it can be dereferenced. Clipping
    // to the view keeps the marker from covering what lies outside a partly scrolled item's list.
    const Rect r = intersect(item->rect().canvasRect(), viewRect(*list_));
    Element& m = marker();
    if (!m.activeSelf())
        m.setActive(true);
    if (m.rect().anchoredPosition != Vec2{r.x, r.y} || m.rect().size() != Vec2{r.w, r.h}) {
        m.rect().anchoredPosition = {r.x, r.y};
        m.rect().setSize({r.w, r.h});
    }
}

}  // namespace desktop
