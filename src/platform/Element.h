#pragma once
// A UI node: a name, shown/hidden, a rect, ordered children it owns, and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/RectTransform.h"

namespace engine {

/// A named node of a screen. Parents own their children; destroy() removes at the frame's end.
class Element {
  public:
    explicit Element(std::string name);  ///< A root-less element with a default rect.
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element();

    const std::string& name() const { return name_; }            ///< Its name.
    void setName(std::string name) { name_ = std::move(name); }  ///< Renames it.

    bool activeSelf() const { return active_; }  ///< Own shown flag.
    bool activeInHierarchy() const;  ///< Shown itself and all ancestors, and not destroyed.
    void setActive(bool shown);      ///< Shows/hides; hiding ends the subtree's routines.

    Element* parent() const { return parent_; }             ///< Parent, null for a root.
    size_t childCount() const { return children_.size(); }  ///< Number of children.
    Element* child(size_t i) const;                         ///< i-th child or null.
    const std::vector<std::unique_ptr<Element>>& children() const {
        return children_;
    }                                        ///< In order.
    Element& createChild(std::string name);  ///< Appends a new child.
    /// Takes ownership of e as a child at index (-1 = last); returns it.
    Element& addChild(std::unique_ptr<Element> e, int index = -1);
    /// Moves this element under newParent at index (-1 = last), keeping its local values.
    void setParent(Element& newParent, int index = -1);
    bool isDescendantOf(const Element& other) const;  ///< True if other is an ancestor.
    int siblingIndex() const;                         ///< Index among the parent's children.
    void setSiblingIndex(int index);                  ///< Moves it among its siblings (clamped).
    void setAsLastSibling();                          ///< Draws it on top of its siblings.
    void setAsFirstSibling();                         ///< Draws it below its siblings.
    /// First descendant (depth-first, hidden ones too, destroyed ones not) with this name.
    Element* find(std::string_view name) const;
    /// Descendant by a '/'-separated path of child names, e.g. "Panel/Ok".
    Element* findPath(std::string_view path) const;

    RectTransform& rect() { return rect_; }              ///< Its rect (mutable).
    const RectTransform& rect() const { return rect_; }  ///< Its rect.

    /// Adds a component; awake()/onEnable() run at once if it is shown (after the build while a
    /// screen or template is being built, later if hidden).
    template <class T, class... A>
    T& addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// First component of type T on this element, or null.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                return t;
        return nullptr;
    }
    /// First T on this element or a descendant (depth-first); hidden ones only if asked.
    template <class T>
    T* getComponentInChildren(bool includeHidden = false) const {
        T* found = nullptr;
        visit(includeHidden, [&](const Element& e) {
            found = e.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    /// Every T on this element and its descendants, depth-first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeHidden = false) const {
        std::vector<T*> out;
        visit(includeHidden, [&](const Element& e) {
            for (auto& c : e.components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                    out.push_back(t);
            return true;
        });
        return out;
    }
    /// The components in the order added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void destroy();            ///< Marks it (and its subtree) for removal at the end of the frame.
    bool isDestroyed() const;  ///< True if it or an ancestor was marked for removal.
    bool destroyMarked() const { return destroyed_; }  ///< True if destroy() was called on it.

    /// Depth-first walk (self first); f returns false to stop. Hidden subtrees only if asked.
    template <class F>
    bool visit(bool includeHidden, F&& f) const {
        if (destroyed_ || (!includeHidden && !active_))
            return true;
        if (!f(*this))
            return false;
        for (size_t i = 0; i < children_.size(); ++i)
            if (!children_[i]->visit(includeHidden, f))
                return false;
        return true;
    }

    /// Runs onDestroy of the marked subtrees and frees them; true if any (called by the engine).
    bool removeDestroyed();
    /// Calls onDestroy of every awoken component in the subtree (before it is freed).
    void runDestroyCallbacks();
    /// Brings lifecycle state (awake, onEnable/onDisable, routines) in line with the hierarchy.
    void refreshActive();
    /// Count of changes to any tree (shown, added, moved, removed, components); pointer routing
    /// finds its targets again when it moves. Rect writes count from the next frame.
    static std::uint64_t treeVersion() { return treeVersion_; }
    /// Marks a change made outside a frame (e.g. scrolling on a drag), so pointers see it now.
    static void touchTree() { ++treeVersion_; }

  private:
    friend class Component;
    friend class BuildScope;
    void attach(std::unique_ptr<Component> c);
    std::unique_ptr<Element> detach();  // out of the parent, without lifecycle calls
    static void sync(Component& c);

    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    Element* parent_ = nullptr;
    RectTransform rect_;
    std::vector<std::unique_ptr<Element>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    static inline std::uint64_t treeVersion_ = 0;
};

/// While one is alive, awake()/onEnable() of newly added components wait until the outermost
/// scope ends, so a screen or template is complete before its components wake (as on load).
class BuildScope {
  public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    static bool building();  ///< True while any scope is alive.
};

}  // namespace engine
