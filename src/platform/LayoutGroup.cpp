/*
 * Arranges child elements in columns, rows and grids by writing their rects. A layout run visits
 * the tree twice, first from the leaves up so that fitted sizes are known, then from the root down
 * so that sizes imposed by parents reach nested groups. Each arrangement pins its children to the
 * top-left corner, settles their sizes, measures the whole block and then places them by the
 * alignment.
 */
#include "platform/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/Element.h"

namespace engine {

namespace {

// Hidden and destroyed children are left out entirely, so they take neither a cell nor a gap. The
// order of children() decides the layout order.
std::vector<Element*> laidOut(Element& e) {
    std::vector<Element*> out;
    for (auto& c : e.children())
        if (c->activeSelf() && !c->destroyMarked())
            out.push_back(c.get());
    return out;
}

// Fraction of free space before the block: 0 = start, 0.5 = middle, 1 = end.
float alignX(TextAlign a) {
    switch (a) {
        case TextAlign::UpperCenter:
        case TextAlign::Center:
        case TextAlign::LowerCenter:
            return 0.5f;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return 1;
        default:
            return 0;
    }
}

float alignY(TextAlign a) {  // measured downward from the top
    switch (a) {
        case TextAlign::MiddleLeft:
        case TextAlign::Center:
        case TextAlign::MiddleRight:
            return 0.5f;
        case TextAlign::LowerLeft:
        case TextAlign::LowerCenter:
        case TextAlign::LowerRight:
            return 1;
        default:
            return 0;
    }
}

// Anchors the child to its parent's top-left corner, keeping its current size.
Vec2 pinTopLeft(Element& c) {
    RectTransform& r = c.rect();
    // The size is read before the anchors change, since it can depend on them. With both anchors
    // on one point, sizeDelta alone holds the size.
    const Vec2 s = r.size();
    r.anchorMin = r.anchorMax = {0, 1};
    r.sizeDelta = s;
    return s;
}

}  // namespace

void LayoutGroup::place(Element& child, Vec2 topLeft) {
    RectTransform& r = child.rect();
    const Vec2 s = r.size();
    // Valid only after pinTopLeft, as the position is relative to the parent's top-left corner.
    // The y is negated because topLeft grows downward. A 100 by 40 child with a centred pivot at
    // (10, 20) gets (60, -40).
    r.anchoredPosition = {topLeft.x + r.pivot.x * s.x, -(topLeft.y + (1 - r.pivot.y) * s.y)};
}

void LayoutGroup::layoutNow() {
    layoutTree(element());
}

void LayoutGroup::layoutTree(Element& root) {
    // Sizes fitted to content go up from the leaves first; positions then go down.
    auto arrangeAll = [](Element& e) {
        for (auto& c : e.components())
            if (c->kind() == ComponentKind::LayoutGroup && c->isActiveAndEnabled())
                static_cast<LayoutGroup*>(c.get())->arrange();
    };
    auto post = [&](auto& self, Element& e) -> void {
        if (!e.activeSelf() || e.destroyMarked())
            return;
        for (size_t i = 0; i < e.childCount(); ++i)
            self(self, *e.child(i));
        arrangeAll(e);
    };
    // Children come before their parent here, so a parent that fits its content adds up sizes its
    // nested groups have already settled.
    post(post, root);
    // The second pass repeats the work from the top because a parent may have just resized a child
    // that is itself a group, and that child must arrange within its new size.
    root.visit(false, [&](const Element& e) {
        arrangeAll(const_cast<Element&>(e));
        return true;
    });
}

void VerticalLayoutGroup::arrange() {
    Element& self = element();
    auto kids = laidOut(self);
    const float innerW = self.rect().size().x - padding.left - padding.right;
    float innerH = self.rect().size().y - padding.top - padding.bottom;
    const int n = int(kids.size());
    // The gaps are taken off before sharing: 320 high with three children and spacing 10 gives
    // (320 - 20) / 3 = 100 each. The test on n avoids dividing by zero.
    const float share = n > 0 ? (innerH - spacing * float(n - 1)) / float(n) : 0;
    float total = 0;
    for (Element* c : kids) {
        Vec2 s = pinTopLeft(*c);
        if (controlChildWidth)
            s.x = innerW;
        // When fitting, this element's height comes from its children, so they keep their own
        // heights instead of sharing it.
        if (controlChildHeight && !fitContent)
            s.y = share;
        c->rect().sizeDelta = s;
        total += s.y;
    }
    total += n > 1 ? spacing * float(n - 1) : 0;
    if (fitContent) {
        self.rect().setSizeY(total + padding.top + padding.bottom);
        // The block now fills the inner height exactly, so the alignment offset below becomes
        // zero.
        innerH = total;
    }
    // With 300 inside and a total of 200, middle alignment starts 50 below the padding. Children
    // taller than the space make the offset negative, so a centred column spills equally past both
    // ends.
    float y = padding.top + (innerH - total) * alignY(childAlignment);
    for (Element* c : kids) {
        const Vec2 s = c->rect().size();
        place(*c, {padding.left + (innerW - s.x) * alignX(childAlignment), y});
        y += s.y + spacing;
    }
}

// Works as the vertical group with the axes swapped: width is shared or fitted, and each child is
// aligned vertically on its own.
void HorizontalLayoutGroup::arrange() {
    Element& self = element();
    auto kids = laidOut(self);
    float innerW = self.rect().size().x - padding.left - padding.right;
    const float innerH = self.rect().size().y - padding.top - padding.bottom;
    const int n = int(kids.size());
    const float share = n > 0 ? (innerW - spacing * float(n - 1)) / float(n) : 0;
    float total = 0;
    for (Element* c : kids) {
        Vec2 s = pinTopLeft(*c);
        if (controlChildHeight)
            s.y = innerH;
        if (controlChildWidth && !fitContent)
            s.x = share;
        c->rect().sizeDelta = s;
        total += s.x;
    }
    total += n > 1 ? spacing * float(n - 1) : 0;
    if (fitContent) {
        self.rect().setSizeX(total + padding.left + padding.right);
        innerW = total;
    }
    float x = padding.left + (innerW - total) * alignX(childAlignment);
    for (Element* c : kids) {
        const Vec2 s = c->rect().size();
        place(*c, {x, padding.top + (innerH - s.y) * alignY(childAlignment)});
        x += s.x + spacing;
    }
}

int GridLayoutGroup::columns() const {
    const int n = int(laidOut(element()).size());
    const int k = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return k;
        case Constraint::FixedRowCount:
            // Rounds up, so 7 children in 3 rows need 3 columns. The row count is an upper limit:
            // 4 children give 2 columns and fill just 2 rows.
            return std::max(1, (n + k - 1) / k);
        case Constraint::Flexible:
            break;
    }
    const float innerW = element().rect().size().x - padding.left - padding.right;
    // One extra gap is added because the last column has none after it: 430 wide with cells of 100
    // and gaps of 10 gives 440 / 110 = 4. The small margin stops rounding from losing a column
    // that fits exactly.
    return std::max(1, int(std::floor((innerW + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::arrange() {
    Element& self = element();
    auto kids = laidOut(self);
    const int n = int(kids.size());
    const int cols = columns();
    const int rows = n > 0 ? (n + cols - 1) / cols : 0;
    // Unfilled columns don't count towards the block, so two children in a five-column grid are
    // centred as a pair.
    const int usedCols = std::min(cols, n);
    const float blockW = usedCols > 0 ? usedCols * cellSize.x + (usedCols - 1) * spacing.x : 0;
    const float blockH = rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0;
    // Only the height is fitted; a flexible column count is derived from the width.
    if (fitContent)
        self.rect().setSizeY(blockH + padding.top + padding.bottom);
    const float innerW = self.rect().size().x - padding.left - padding.right;
    const float innerH = self.rect().size().y - padding.top - padding.bottom;
    const float x0 = padding.left + (innerW - blockW) * alignX(childAlignment);
    const float y0 = padding.top + (innerH - blockH) * alignY(childAlignment);
    for (int i = 0; i < n; ++i) {
        pinTopLeft(*kids[i]);
        kids[i]->rect().sizeDelta = cellSize;
        // With 3 columns, child 5 lands in column 2, row 1. A partly filled last row starts at the
        // block's left edge.
        const int col = i % cols, row = i / cols;
        place(*kids[i], {x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y)});
    }
}

}  // namespace engine
