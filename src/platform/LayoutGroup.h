#pragma once
// Layout groups: place the shown children of their element in a column, a row or a grid.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Text.h"

namespace engine {

/// Inner margins of a layout, canvas units.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Common part of the layout groups; lays out every frame after the tweens (or layoutNow()).
/// Children are anchored to the parent's top-left with their pivot kept; hidden ones skipped.
class LayoutGroup : public Component {
  public:
    LayoutGroup() : Component(ComponentKind::LayoutGroup) {}
    Padding padding;                                  ///< Margins inside the element's rect.
    TextAlign childAlignment = TextAlign::UpperLeft;  ///< Where the block of children sits.
    bool fitContent = false;  ///< Resize this element along the layout axis to fit the children.
    void layoutNow();         ///< Positions the children at once.
    /// Lays out every layout group under root, parents before children (called by the engine).
    static void layoutTree(Element& root);

  protected:
    virtual void arrange() = 0;
    static void place(Element& child, Vec2 topLeftFromParentTopLeft);  // y grows downward
};

/// Stacks children top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;                ///< Gap between children.
    bool controlChildWidth = false;   ///< Stretch each child to the inner width.
    bool controlChildHeight = false;  ///< Share the inner height equally among children.

  protected:
    void arrange() override;
};

/// Lines children up left to right.
class HorizontalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;                ///< Gap between children.
    bool controlChildWidth = false;   ///< Share the inner width equally among children.
    bool controlChildHeight = false;  ///< Stretch each child to the inner height.

  protected:
    void arrange() override;
};

/// Fills rows of equal cells, left to right, top to bottom.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};                       ///< Size given to every child.
    Vec2 spacing{0, 0};                            ///< Gaps between cells (x, y).
    Constraint constraint = Constraint::Flexible;  ///< How the column count is chosen.
    int constraintCount = 2;                       ///< Columns (or rows) for the fixed constraints.
    int columns() const;                           ///< Column count for the current width/children.

  protected:
    void arrange() override;
};

}  // namespace engine
