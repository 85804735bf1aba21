#pragma once
// Arrow keys and Enter over the shown lists: one focused item, marked, kept in view.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Keyboard.h"
#include "platform/ScrollRect.h"

namespace desktop {

/// Moves a focus through the items (the content's shown children) of the shown scroll views.
/// Arrows go to the nearest item that way, Tab to the next list, Enter clicks the focused item's
/// first button. Lives on the key bindings' element; the marker is its child, drawn on top.
class ListFocus : public engine::Component {
  public:
    /// Handles an arrow, Tab, Home/End, PageUp/PageDown or Enter; true if it took the key.
    bool handle(const engine::KeyEvent& key);
    /// The focused item, or null (found again from the list and the index each time).
    engine::Element* focused() const;
    /// Forgets the focus (the screen changed, a panel closed).
    void clear();
    /// Frame tick: keeps the marker on the focused item, or hides it.
    void update(float dt) override;

    /// Shown scroll views with items, in drawing order (the last one is on top).
    static std::vector<engine::ScrollRect*> lists();
    /// The shown items of `list`, in order.
    static std::vector<engine::Element*> items(const engine::ScrollRect& list);
    /// Sends a click to the first shown element under (and including) `e` that takes clicks;
    /// true if one did.
    static bool clickFirst(engine::Element& e);
    /// Sends a click to `e` if it takes clicks; true if it did.
    static bool click(engine::Element& e);

  private:
    engine::ScrollRect* list() const;
    void focus(engine::ScrollRect& list, int index);
    engine::Element& marker();

    engine::ScrollRect* list_ = nullptr;  // checked against lists() before each use
    int index_ = -1;
    long screen_ = -1;  // Screens::loadCount() the focus belongs to
    engine::Element* marker_ = nullptr;
};

}  // namespace desktop
