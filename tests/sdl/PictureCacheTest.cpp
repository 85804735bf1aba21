// Picture textures: sizes within the renderer's limit, rasters off the main thread with a
// stand-in, no raster for a passing scale, and textures kept until a screen no longer draws them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/PictureCache.h"

using namespace engine::sdl;
namespace fs = std::filesystem;

namespace {

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("six_picture_cache_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
        fs::create_directories(dir);
        svg = dir / "disc.svg";
        std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
                              "height=\"100\"><ellipse cx=\"100\" cy=\"50\" rx=\"90\" ry=\"40\" "
                              "fill=\"#1fb5a8\"/></svg>";
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        fs::remove_all(dir);
    }
    // One drawn frame of the picture at width w (its height follows the aspect).
    const PictureCache::Entry* frame(PictureCache& cache, float w) {
        const auto* e = cache.get(svg, w, w / 2, {200, 100});
        cache.endFrame();
        return e;
    }

    fs::path dir, svg;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(Pictures, NoTextureExceedsTheRenderersLimit) {
    PictureCache cache(renderer);
    ASSERT_GT(cache.maxEdge(), 0);
    ASSERT_LE(cache.maxEdge(), 4096);
    // Just under the limit a bucket rounds up past it; far over it the limit holds too.
    for (float w : {float(cache.maxEdge()) - 10, float(cache.maxEdge()) * 3}) {
        SCOPED_TRACE(w);
        const auto* e = cache.get(svg, w, w / 2, {200, 100});
        ASSERT_NE(e, nullptr);
        EXPECT_LE(std::max(e->width, e->height), cache.maxEdge());
        EXPECT_GE(e->width, cache.maxEdge() * 0.8);
    }
}

TEST_F(Pictures, InTheBackgroundAStandInShowsUntilTheRealSizeIsReady) {
    PictureCache cache(renderer);
    cache.setBackground(true);
    const auto* first = frame(cache, 1500);
    ASSERT_NE(first, nullptr);
    EXPECT_LE(first->width, 256);  // made at once, small
    cache.waitIdle();
    EXPECT_EQ(cache.collect(), 1);
    const auto* sharp = frame(cache, 1500);
    ASSERT_NE(sharp, nullptr);
    EXPECT_GE(sharp->width, 1500);
    EXPECT_EQ(cache.rasterCount(), 2);
}

TEST_F(Pictures, APassingScaleNeverRasterisesALastingOneDoes) {
    PictureCache cache(renderer);
    cache.setBackground(true);
    frame(cache, 200);
    cache.waitIdle();
    cache.collect();
    const long made = cache.rasterCount();
    // A strike: 2.5 x for a quarter second, then back.
    for (int i = 0; i < 15; ++i) {
        EXPECT_NE(frame(cache, 500), nullptr);
    }
    for (int i = 0; i < 60; ++i) {
        frame(cache, 200);
    }
    cache.waitIdle();
    EXPECT_EQ(cache.collect(), 0);
    EXPECT_EQ(cache.rasterCount(), made);
    // Drawn larger for good: sharp again after a moment.
    for (int i = 0; i < 40; ++i) {
        frame(cache, 500);
    }
    cache.waitIdle();
    EXPECT_EQ(cache.collect(), 1);
    EXPECT_GE(frame(cache, 500)->width, 500);
    EXPECT_EQ(cache.rasterCount(), made + 1);
}

TEST_F(Pictures, TexturesStayWhileTheScreenDrawsThemAndGoWithIt) {
    PictureCache cache(renderer);
    frame(cache, 300);
    for (int i = 0; i < 2000; ++i) {
        cache.endFrame();  // a long rest: nothing drawn, nothing lost
    }
    const long made = cache.rasterCount();
    EXPECT_NE(frame(cache, 300), nullptr);
    EXPECT_EQ(cache.rasterCount(), made);
    // The next screen draws the picture at another size: the old size goes.
    frame(cache, 100);
    cache.screenChanged();
    EXPECT_EQ(cache.size(), 1u);
}

// A picture without a clear pixel is marked opaque (copied without blending); one with any is not.
TEST_F(Pictures, OpaquePicturesAreKnown) {
    const fs::path full = dir / "full.svg";
    std::ofstream(full) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                           "<rect width=\"200\" height=\"100\" fill=\"#202830\"/></svg>";
    PictureCache cache(renderer);
    const auto* solid = cache.get(full, 200, 100, {200, 100});
    const auto* disc = cache.get(svg, 200, 100, {200, 100});
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(solid->opaque);
    EXPECT_FALSE(disc->opaque);
}
