// The app tests draw offscreen and need no display or sound card.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();
}  // namespace
