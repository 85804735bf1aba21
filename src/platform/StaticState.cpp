#include "platform/StaticState.h"

#include <vector>

namespace engine {

namespace {

// A function-local list, so registrations from other files' static initialisers never run
// before it exists.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}

}  // namespace

bool registerStaticReset(void (*reset)()) {
    resets().push_back(reset);
    return true;
}

void resetStatics() {
    for (void (*reset)() : resets())
        reset();
}

}  // namespace engine
