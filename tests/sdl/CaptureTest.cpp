// The SDL capture device on SDL's dummy driver: either it listens (silence) or it says why not,
// and either way reading, choosing and pausing never fail the run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/sdl/SdlCapture.h"

namespace {

TEST(SdlCapture, ListensOrSaysWhyAndNeverFailsTheRun) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        engine::sdl::SdlCapture mic;
        std::vector<float> got;
        mic.read(0, got);
        EXPECT_TRUE(mic.available() || !mic.problem().empty());
        if (!mic.available()) {
            EXPECT_TRUE(got.empty());
        }
        mic.pause();
        mic.read(0.1, got);
        // A device that does not exist is refused with a sentence, not a crash.
        EXPECT_FALSE(mic.choose("No Such Microphone 0xdead"));
        EXPECT_FALSE(mic.problem().empty());
        mic.read(0.2, got);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
