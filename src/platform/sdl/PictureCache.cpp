#include "platform/sdl/PictureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine::sdl {

namespace {

constexpr long kEvictAfterFrames = 600;
// Largest SVG rasterisation edge; beyond this the texture is stretched instead.
constexpr float kMaxEdge = 4096.0f;
// PNGs are size independent and share one bucket.
constexpr int kUnsizedBucket = -1000;

bool isSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

SDL_Surface* loadSvg(const std::filesystem::path& file, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface =
        (width > 0 || height > 0) ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer) : entries_(renderer, kEvictAfterFrames) {}

int PictureCache::scaleBucket(float scale) {
    return static_cast<int>(std::ceil(std::log2(std::max(scale, 1e-4f)) * 4.0f - 1e-4f));
}

float PictureCache::bucketScale(int bucket) {
    return std::exp2(static_cast<float>(bucket) / 4.0f);
}

std::pair<int, int> PictureCache::intrinsicSize(const std::filesystem::path& file) {
    const std::string name = file.string();
    auto it = intrinsic_.find(name);
    if (it != intrinsic_.end()) {
        return it->second;
    }
    SDL_Surface* surface = isSvg(file) ? loadSvg(file, 0, 0) : IMG_Load(name.c_str());
    std::pair<int, int> size{0, 0};
    if (surface != nullptr) {
        size = {surface->w, surface->h};
        SDL_FreeSurface(surface);
    }
    intrinsic_.emplace(name, size);
    return size;
}

const PictureCache::Entry* PictureCache::get(const std::filesystem::path& file, float pixelWidth,
                                             float pixelHeight, std::pair<int, int> natural) {
    const std::string name = file.string();
    if (failed_.count(name) != 0) {
        return nullptr;
    }
    const bool svg = isSvg(file);
    int bucket = kUnsizedBucket;
    int rasterWidth = 0;
    if (svg) {
        const auto [iw, ih] =
            natural.first > 0 && natural.second > 0 ? natural : intrinsicSize(file);
        if (iw <= 0 || ih <= 0) {
            failed_.emplace(name, true);
            Log::error("cannot read picture " + name + ": " + IMG_GetError());
            return nullptr;
        }
        // The larger of the two scales keeps a stretched picture sharp along its long side.
        float scale =
            std::max(pixelWidth / static_cast<float>(iw), pixelHeight / static_cast<float>(ih));
        scale = std::min(scale, kMaxEdge / static_cast<float>(std::max(iw, ih)));
        bucket = scaleBucket(scale);
        rasterWidth = std::max(1, static_cast<int>(std::lround(iw * bucketScale(bucket))));
    }
    Key key{name, bucket};
    if (const Entry* cached = entries_.find(key)) {
        return cached;
    }
    SDL_Surface* surface = svg ? loadSvg(file, rasterWidth, 0) : IMG_Load(name.c_str());
    if (surface == nullptr) {
        failed_.emplace(name, true);
        Log::error("cannot read picture " + name + ": " + IMG_GetError());
        return nullptr;
    }
    const Entry* entry = entries_.insert(std::move(key), surface);
    if (entry == nullptr) {
        Log::error("cannot upload picture " + name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
    return entry;
}

}  // namespace engine::sdl
