/*
 * Keeps the chosen pattern records in slot order and mirrors them to the user's file, which each
 * successful add or removal rewrites whole. Clearing the public vector directly, as the reset hook
 * does, writes nothing. Records are matched by shared pointer, so an equal copy is not found.
 */
#include "patterns/PatternCollection.h"

#include "foundation/UserDao.h"
#include "platform/StaticState.h"

namespace ObjectPool {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered =
    engine::registerStaticReset([] { PatternCollection::Instance().chosenPats.clear(); });

}  // namespace

PatternCollection& PatternCollection::Instance() {
    static PatternCollection* collection = new PatternCollection();  // kept for the whole run
    return *collection;
}

bool PatternCollection::addPattern(const std::shared_ptr<Pattern>& pattern) {
    // Null is refused because writeUserFile dereferences every entry.
    if (chosenPats.size() >= kMaxChosen || pattern == nullptr)
        return false;
    chosenPats.push_back(pattern);
    writeUserFile();
    return true;
}

int PatternCollection::deletPattern(const std::shared_ptr<Pattern>& pattern) {
    for (size_t i = 0; i < chosenPats.size(); ++i) {
        if (chosenPats[i] == pattern) {
            // Later entries move down one slot, so positions past i that a caller kept are stale.
            chosenPats.erase(chosenPats.begin() + long(i));
            writeUserFile();
            return int(i);
        }
    }
    return kNotFound;
}

std::vector<int> PatternCollection::writeUserFile() const {
    std::vector<int> idx;
    idx.reserve(chosenPats.size());
    for (const auto& p : chosenPats)
        idx.push_back(p->idx);
    Dao::UserPatternDao::WritePortraitFile(idx);
    return idx;
}

}  // namespace ObjectPool
