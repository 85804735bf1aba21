#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "platform/sdl/TextureCache.h"

namespace engine::sdl {

/// Loads picture files into textures of one renderer: PNGs once, SVGs rasterised at the size
/// they are drawn at (rounded up to a size bucket so small size changes reuse one texture).
class PictureCache {
  public:
    /// A cached picture texture with its size in pixels.
    using Entry = CachedTexture;

    /// Cache drawing into `renderer` (not owned; must outlive the cache).
    explicit PictureCache(SDL_Renderer* renderer);

    /// Texture of `file` for drawing at pixelWidth x pixelHeight output pixels; `natural` is the
    /// file's own size if known ({0,0}: read it). Null if the file cannot be read (logged once).
    const Entry* get(const std::filesystem::path& file, float pixelWidth, float pixelHeight,
                     std::pair<int, int> natural = {0, 0});

    /// Intrinsic size of a picture file in pixels (SVG: its document size); {0,0} if unreadable.
    std::pair<int, int> intrinsicSize(const std::filesystem::path& file);

    /// Called once per drawn frame: drops textures unused for a few seconds of frames.
    void endFrame() { entries_.endFrame(); }

    /// Number of cached textures (for tests and diagnostics).
    size_t size() const { return entries_.size(); }

    /// Size bucket for an SVG scale factor: powers of 2^(1/4), so a texture is at most ~19% larger
    /// than needed and a growing tween makes only a few rasterisations.
    static int scaleBucket(float scale);
    /// Scale factor of a bucket.
    static float bucketScale(int bucket);

  private:
    using Key = std::tuple<std::string, int>;
    TextureCache<Key> entries_;
    std::map<std::string, std::pair<int, int>> intrinsic_;
    std::map<std::string, bool> failed_;
};

}  // namespace engine::sdl
