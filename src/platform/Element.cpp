/*
 * Keeps the element tree and drives component lifecycles from it. Changes to visibility, parentage
 * or components end in sync(), which compares what a component should be with its awoken_ and
 * live_ flags and makes the calls that are due. destroy() only marks and disables;
 * removeDestroyed() later runs the last callbacks and frees the memory. Callbacks may change the
 * tree while it is being walked, so flags are set before calls and the lifecycle loops go by
 * index.
 */
#include "platform/Element.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace {
// Components added while a screen or template is built wake together when the build ends.
int buildDepth = 0;
// A static inside the function, so the list is built on first use.
std::vector<Component*>& deferredComponents() {
    static std::vector<Component*> list;
    return list;
}
}  // namespace

BuildScope::BuildScope() {
    ++buildDepth;
}

BuildScope::~BuildScope() {
    // An inner scope leaves the waking to the outermost one.
    if (--buildDepth > 0)
        return;
    // Taken out of the shared list first, because an awake() below may open a new scope that fills
    // that list again.
    auto list = std::move(deferredComponents());
    deferredComponents().clear();
    // All flags drop before the first wake: if one awake() shows or hides other elements, sync()
    // must not skip their components as still deferred.
    for (Component* c : list)
        c->deferred_ = false;
    for (Component* c : list)
        if (c->element_)
            Element::sync(*c);
}

bool BuildScope::building() {
    return buildDepth > 0;
}

Element::Element(std::string name) : name_(std::move(name)) {
    rect_.owner = this;
}

Element::~Element() {
    runDestroyCallbacks();
    if (Engine* e = Engine::currentOrNull())
        e->forgetElement(this);
    // Children go before our components: their onDestroy ran already, but their destructors
    // may still reach components up the tree.
    children_.clear();
    // A component freed during a build must leave the waiting list, or the end of the scope would
    // use a dangling pointer.
    for (auto& c : components_)
        if (c->deferred_)
            std::erase(deferredComponents(), c.get());
    components_.clear();
}

bool Element::activeInHierarchy() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->active_ || e->destroyed_)
            return false;
    return true;
}

// Safe to repeat: without a state change no lifecycle call is made. awake() needs just a shown
// element, so a disabled component is awoken too, but gets onEnable() only once it is enabled.
void Element::sync(Component& c) {
    ++treeVersion_;
    if (c.deferred_ || c.destroyed_)
        return;
    const bool shown = c.element_->activeInHierarchy();
    if (!c.awoken_ && shown) {
        c.awoken_ = true;
        c.awake();
    }
    // awake() may have hidden the element or disabled the component: look again
    const bool live = c.awoken_ && c.enabled_ && !c.destroyed_ && c.element_->activeInHierarchy();
    if (live && !c.live_) {
        c.live_ = true;
        c.onEnable();
    } else if (!live && c.live_) {
        c.live_ = false;
        c.onDisable();
    }
    // Asks about the element, not about live_: disabling a component alone leaves its routines
    // running.
    if (!c.element_->activeInHierarchy())
        c.stopAllRoutines();  // hiding or destroying an element ends its routines
}

void Element::refreshActive() {
    for (size_t i = 0; i < components_.size(); ++i)
        sync(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive();
}

void Element::setActive(bool shown) {
    if (active_ == shown)
        return;
    active_ = shown;
    ++treeVersion_;
    refreshActive();
}

Element* Element::child(size_t i) const {
    return i < children_.size() ? children_[i].get() : nullptr;
}

Element& Element::createChild(std::string name) {
    return addChild(std::make_unique<Element>(std::move(name)));
}

// An index out of range appends: with 3 children, both -1 and 5 insert at 3. The parent is set
// before refreshActive(), which wakes components that are now shown.
Element& Element::addChild(std::unique_ptr<Element> e, int index) {
    Element& ref = *e;
    ref.parent_ = this;
    const int n = int(children_.size());
    const int at = (index < 0 || index > n) ? n : index;
    children_.insert(children_.begin() + at, std::move(e));
    ++treeVersion_;
    ref.refreshActive();
    return ref;
}

// The caller becomes the owner. A root gives null, as no parent holds the pointer that could be
// handed over.
std::unique_ptr<Element> Element::detach() {
    if (!parent_)
        return nullptr;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    std::unique_ptr<Element> self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    ++treeVersion_;
    return self;
}

void Element::setParent(Element& newParent, int index) {
    // Moving an element below itself would make a cycle that owns itself and is cut off from the
    // tree.
    if (&newParent == this || newParent.isDescendantOf(*this)) {
        Log::error("Element \"" + name_ + "\" cannot become a child of its own subtree");
        return;
    }
    if (!parent_) {
        Log::error("Element \"" + name_ + "\" is a root and cannot be moved");
        return;
    }
    if (parent_ == &newParent && index < 0) {
        setAsLastSibling();
        return;
    }
    // The lifecycle is refreshed only after the insertion, so a move between two shown parents
    // causes no onDisable() or onEnable().
    newParent.addChild(detach(), index);
}

bool Element::isDescendantOf(const Element& other) const {
    for (const Element* e = parent_; e; e = e->parent_)
        if (e == &other)
            return true;
    return false;
}

int Element::siblingIndex() const {
    if (!parent_)
        return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this)
            return int(i);
    return 0;
}

void Element::setSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    const int from = siblingIndex();
    const int to = std::clamp(index, 0, int(sib.size()) - 1);
    ++treeVersion_;
    // Rotating shifts the elements between by one and keeps their order: in A B C D, moving 0 to 2
    // gives B C A D, and moving 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(sib.begin() + from, sib.begin() + from + 1, sib.begin() + to + 1);
    else if (from > to)
        std::rotate(sib.begin() + to, sib.begin() + from, sib.begin() + from + 1);
}

void Element::setAsLastSibling() {
    // One past the end, which setSiblingIndex() clamps to the last place.
    setSiblingIndex(int(parent_ ? parent_->children_.size() : 0));
}
void Element::setAsFirstSibling() {
    setSiblingIndex(0);
}

// A child's whole subtree is searched before its next sibling, and the element itself is not a
// candidate.
Element* Element::find(std::string_view name) const {
    for (auto& c : children_) {
        if (c->destroyed_)
            continue;
        if (c->name_ == name)
            return c.get();
        if (Element* f = c->find(name))
            return f;
    }
    return nullptr;
}

// "Panel/Ok" takes the first child "Panel", then its first child "Ok". It does not go back to try
// a second "Panel" if the first has no "Ok". An empty path gives null, and a trailing slash is
// ignored.
Element* Element::findPath(std::string_view path) const {
    const Element* cur = this;
    while (cur && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Element* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<Element*>(cur == this ? nullptr : cur);
}

void Element::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Must be set before sync(), which reads the element through it.
    ref.element_ = this;
    components_.push_back(std::move(c));
    if (BuildScope::building()) {
        ref.deferred_ = true;
        deferredComponents().push_back(&ref);
    } else {
        sync(ref);
    }
}

void Element::destroy() {
    if (destroyed_)
        return;
    // Marked before the refresh, so activeInHierarchy() is already false for the whole subtree.
    // Descendants are not marked themselves; they learn it from their ancestors.
    destroyed_ = true;
    ++treeVersion_;
    refreshActive();  // disables the subtree and ends its routines now
}

bool Element::isDestroyed() const {
    for (const Element* e = this; e; e = e->parent_)
        if (e->destroyed_)
            return true;
    return false;
}

// Can run twice on one subtree, from removeDestroyed() and again from the destructor; the
// component's destroyed_ flag keeps the second pass from repeating callbacks. A component that
// never woke gets no onDestroy().
void Element::runDestroyCallbacks() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_)
            continue;
        if (c.live_) {
            c.live_ = false;
            c.onDisable();
        }
        c.stopAllRoutines();
        c.destroyed_ = true;
        if (c.awoken_)
            c.onDestroy();
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->runDestroyCallbacks();
}

bool Element::removeDestroyed() {
    bool any = false;
    for (size_t i = 0; i < children_.size();) {
        Element* c = children_[i].get();
        if (!c->destroyed_) {
            // The recursive call stands first, so an earlier hit cannot short-circuit it and leave
            // marked elements deeper down.
            any = c->removeDestroyed() || any;
            ++i;
            continue;
        }
        // Runs while the subtree is still attached, so callbacks can reach parents and siblings. i
        // stays put afterwards, since the next child moves into the erased place.
        c->runDestroyCallbacks();
        // onDestroy may have reordered our children: look the element up again
        auto it =
            std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == c; });
        if (it != children_.end())
            children_.erase(it);
        ++treeVersion_;
        any = true;
    }
    return any;
}

}  // namespace engine
