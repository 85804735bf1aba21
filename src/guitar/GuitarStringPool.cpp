/*
 * Keeps, by string number, the screen element of each string and the tone it plays outside a song
 * game. InitGuitarStringObject() has to run once a screen is loaded and before tones are set,
 * because it empties both maps. The elements are not owned here; each string's controller calls
 * forget() when it is destroyed.
 */
#include "guitar/GuitarStringPool.h"

#include <string>

#include "platform/Engine.h"
#include "platform/StaticState.h"

namespace ObjectPool {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    auto& strings = GuitarStringPool::Instance();
    strings.guitarStringDic.clear();
    strings.guitarStringNoteDic.clear();
});

}  // namespace

GuitarStringPool* GuitarStringPool::guitarStringPool = nullptr;

GuitarStringPool& GuitarStringPool::Instance() {
    if (guitarStringPool == nullptr)
        guitarStringPool = new GuitarStringPool();  // kept for the whole run
    return *guitarStringPool;
}

void GuitarStringPool::InitGuitarStringObject() {
    guitarStringDic.clear();
    // Tones go too, so a string reads -1 until SetGuitarStringNote() is called again.
    guitarStringNoteDic.clear();
    auto& screens = engine::Engine::current().screens();
    // A string missing from the screen gets no entry, and its lookup returns null.
    for (int n = 1; n <= 6; ++n)
        if (engine::Element* e = screens.find("String_" + std::to_string(n)))
            guitarStringDic[n] = e;
}

engine::Element* GuitarStringPool::GetGuitarStringItemByName(int stringPos) const {
    if (stringPos < 1 || stringPos > 6)
        return nullptr;
    auto it = guitarStringDic.find(stringPos);
    return it == guitarStringDic.end() ? nullptr : it->second;
}

void GuitarStringPool::SetGuitarStringNote(int stringNum, int note) {
    guitarStringNoteDic[stringNum] = note;
}

int GuitarStringPool::GetGuitarStringNote(int stringNum) const {
    auto it = guitarStringNoteDic.find(stringNum);
    return it == guitarStringNoteDic.end() ? -1 : it->second;
}

void GuitarStringPool::forget(const engine::Element* e) {
    // Erasing invalidates the current iterator, so the loop continues from the one erase()
    // returns.
    for (auto it = guitarStringDic.begin(); it != guitarStringDic.end();)
        it = it->second == e ? guitarStringDic.erase(it) : std::next(it);
}

}  // namespace ObjectPool
