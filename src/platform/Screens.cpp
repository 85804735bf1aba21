#include "platform/Screens.h"

#include <utility>

#include "platform/Log.h"

namespace engine {

namespace {
std::unique_ptr<Element> makeRoot(std::string name) {
    auto root = std::make_unique<Element>(std::move(name));
    root->rect().stretch();  // each root is the whole canvas
    return root;
}

// onDestroy runs while the old root is still in place; it is freed only after a fresh root
// has taken its place, so destructors never see a null root.
void replaceRoot(std::unique_ptr<Element>& root, std::string name) {
    root->destroy();
    root->runDestroyCallbacks();
    auto old = std::exchange(root, makeRoot(std::move(name)));
    old.reset();
}
}  // namespace

Screens::Screens() : current_(makeRoot("")), persistent_(makeRoot("DontDestroyOnLoad")) {}

Screens::~Screens() = default;

void Screens::registerScreen(std::string name, std::function<void(Element&)> builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Screens::has(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

void Screens::loadNow(std::string name) {
    if (!has(name)) {
        Log::error("Screen \"" + name + "\" is not registered");
        return;
    }
    pendingNow_ = std::move(name);
}

std::shared_ptr<AsyncLoad> Screens::loadInBackground(std::string name) {
    auto load = std::make_shared<AsyncLoad>();
    load->name = name;
    if (!has(name)) {
        Log::error("Screen \"" + name + "\" is not registered");
        load->cancelled_ = true;
        return load;
    }
    if (pendingAsync_)
        pendingAsync_->cancelled_ = true;  // one background load at a time: the newest wins
    pendingAsync_ = load;
    return load;
}

bool Screens::switchPending() const {
    return !pendingNow_.empty() || pendingAsync_ != nullptr;
}

void Screens::applyPending() {
    if (!pendingNow_.empty()) {
        const std::string name = std::exchange(pendingNow_, {});
        switchTo(name);
        return;  // a background load waits for a later frame end
    }
    if (!pendingAsync_)
        return;
    if (pendingAsync_->progress_ < 0.9f) {
        // Prepared during its first frame; activation is a separate, later frame end.
        pendingAsync_->progress_ = 0.9f;
        return;
    }
    if (!pendingAsync_->allowActivation)
        return;
    auto load = std::exchange(pendingAsync_, nullptr);
    switchTo(load->name);
    load->progress_ = 1;
    load->done_ = true;
}

void Screens::switchTo(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end())
        return;
    auto builder = it->second;  // a builder may register screens
    replaceRoot(current_, name);
    currentName_ = name;
    ++loads_;
    BuildScope scope;
    builder(*current_);
}

void Screens::keepAlive(Element& e) {
    if (&e == persistent_.get() || e.isDescendantOf(*persistent_))
        return;
    if (&e == current_.get() || !e.parent()) {
        Log::warning("Element \"" + e.name() + "\" is a root and cannot be kept alive");
        return;
    }
    e.setParent(*persistent_);
}

Element* Screens::find(std::string_view name) const {
    if (Element* e = current_->find(name))
        return e;
    return persistent_->find(name);
}

void Screens::shutdown() {
    pendingNow_.clear();
    pendingAsync_.reset();
    replaceRoot(current_, "");
    replaceRoot(persistent_, "DontDestroyOnLoad");
    currentName_.clear();
}

}  // namespace engine
