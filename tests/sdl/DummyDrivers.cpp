// The SDL tests run without a display or sound card: SDL's dummy drivers stand in for both.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();
}  // namespace
