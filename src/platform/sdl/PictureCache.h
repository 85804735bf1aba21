#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/sdl/TextureCache.h"

namespace engine::sdl {

/// Loads picture files into textures of one renderer: PNGs once, SVGs rasterised at the size
/// they are drawn at (rounded up to a size bucket so small size changes reuse one texture),
/// never beyond the renderer's texture limit. Textures stay until screenChanged() finds them
/// unused. In the background mode (the window) new sizes are rasterised on a worker thread:
/// until one is ready the nearest size already made is drawn (a small one is made at once for
/// a picture never drawn before), and a size wished for only briefly (a strike's scale) is
/// never rasterised.
class PictureCache {
  public:
    /// A cached picture texture with its size in pixels.
    using Entry = CachedTexture;

    /// Cache drawing into `renderer` (not owned; must outlive the cache).
    explicit PictureCache(SDL_Renderer* renderer);
    /// Stops the worker (waiting for a raster in progress) and frees every texture.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// Texture of `file` for drawing at pixelWidth x pixelHeight output pixels; `natural` is the
    /// file's own size if known ({0,0}: read it). Null if the file cannot be read (logged once).
    const Entry* get(const std::filesystem::path& file, float pixelWidth, float pixelHeight,
                     std::pair<int, int> natural = {0, 0});

    /// Intrinsic size of a picture file in pixels (SVG: its document size); {0,0} if unreadable.
    std::pair<int, int> intrinsicSize(const std::filesystem::path& file);

    /// Called once per drawn frame.
    void endFrame();
    /// Called after the first frame drawn on a new screen: frees what that frame did not draw.
    void screenChanged();
    /// Rasterise new sizes on a worker thread (true) or at once (false, the default: screenshots).
    void setBackground(bool on);
    /// Uploads the rasters the worker finished (main thread, before drawing); returns how many,
    /// so the caller knows the screen must be drawn again.
    int collect();
    /// Blocks until the worker has nothing left to rasterise (tests and benchmarks).
    void waitIdle();

    /// Number of cached textures (for tests and diagnostics).
    size_t size() const { return entries_.size(); }
    /// SVG rasterisations made so far, on any thread.
    long rasterCount() const { return rasters_; }
    /// Longest texture edge this renderer takes, px.
    int maxEdge() const { return maxEdge_; }

    /// Size bucket for an SVG scale factor: powers of 2^(1/4), so a texture is at most ~19% larger
    /// than needed and a growing tween makes only a few rasterisations.
    static int scaleBucket(float scale);
    /// Scale factor of a bucket.
    static float bucketScale(int bucket);

  private:
    using Key = std::tuple<std::string, int>;
    struct File {
        std::set<int> buckets;  // sizes cached
        std::set<int> pending;  // sizes queued on the worker
        int wish = 0;           // a size not cached, wished for since frame wishSince
        long wishSince = -1;
    };
    struct Job {
        std::string file;
        int bucket = 0, width = 0;
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };
    const Entry* rasterNow(const std::string& name, int bucket, int width);
    void queue(const std::string& name, File& f, int bucket, int width);
    void work();

    TextureCache<Key> entries_;
    std::map<std::string, std::pair<int, int>> intrinsic_;
    std::map<std::string, bool> failed_;
    std::map<std::string, File> files_;
    int maxEdge_ = 4096;
    std::atomic<long> rasters_{0};
    bool background_ = false;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Job> done_;
    bool busy_ = false, quit_ = false;
    std::thread worker_;
};

}  // namespace engine::sdl
