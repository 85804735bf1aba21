#include "platform/Engine.h"

#include <stdexcept>

#include "platform/LayoutGroup.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(std::unique_ptr<AudioBackend> audio, std::unique_ptr<Device> device,
               Resources resources)
    : resources_(std::move(resources)),
      audio_(std::move(audio)),
      device_(std::move(device)),
      input_(screens_) {
    if (current_)
        throw std::logic_error("Only one engine may run at a time");
    if (!audio_ || !device_)
        throw std::invalid_argument("Engine needs an audio backend and a device");
    current_ = this;
}

Engine::~Engine() {
    // Components still reach the engine from onDestroy: tear the screens down while current.
    if (current_ == this) {
        screens_.shutdown();
        tweens_.clear();
        current_ = nullptr;
    }
}

Engine& Engine::current() {
    if (!current_)
        throw std::logic_error("No engine is running");
    return *current_;
}

Engine* Engine::currentOrNull() {
    return current_;
}

void Engine::forgetElement(const Element* e) {
    tweens_.dropOwner(e);
    input_.forget(e);
}

void Engine::tick(float realDt) {
    inFrame_ = true;
    clock_.advance(realDt);
    // MIDI arrives on its own threads; it is acted on here, on the main thread, in the frame.
    midi_.deliver();
    // Components added during this frame join on the next one.
    std::vector<Component*> comps;
    for (Element* root : screens_.roots())
        root->visit(false, [&](const Element& e) {
            for (auto& c : e.components())
                comps.push_back(c.get());
            return true;
        });
    for (Component* c : comps)
        if (!c->started() && c->isActiveAndEnabled())
            c->runStartIfDue();
    const float dt = clock_.deltaTime();
    for (Component* c : comps)
        if (c->started() && c->isActiveAndEnabled())
            c->update(dt);
    bool routines = false;
    for (Component* c : comps)
        if (c->hasRoutineSlots() && c->awoken() && c->element().activeInHierarchy()) {
            c->tickRoutines(clock_);
            routines = routines || c->hasRoutineSlots();
        }
    animating_ = routines || tweens_.count() > 0;
    tweens_.tick(dt, clock_.unscaledDeltaTime(), clock_.frameCount());
    for (Element* root : screens_.roots())
        LayoutGroup::layoutTree(*root);
    // onDestroy may destroy more; a few rounds settle it
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        for (Element* root : screens_.roots())
            any = root->removeDestroyed() || any;
        if (!any)
            break;
    }
    if (screens_.switchPending()) {
        screens_.applyPending();
        LayoutGroup::layoutTree(screens_.currentRoot());
    }
    // Tweens and layouts may have moved rects: pointers check their targets.
    input_.frameEnded();
    inFrame_ = false;
}

}  // namespace engine
