#include "platform/sdl/PictureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Log.h"

namespace engine::sdl {

namespace {

// Textures are freed when a screen no longer draws them, not by age: a string's picture must
// still be there for the first strike after a long rest.
constexpr long kNeverByAge = LONG_MAX / 4;
// Largest SVG rasterisation edge even where the renderer takes more.
constexpr int kMaxEdge = 4096;
// Edge of the stand-in made at once for a picture never drawn before, px.
constexpr int kStandInEdge = 256;
// Drawn frames a larger size must be wished for before it is rasterised: a strike's scale
// passes sooner.
constexpr long kSettleFrames = 30;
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

// True if no pixel of the surface lets anything through (a picture that can be copied without
// blending, several times faster in the software renderer). Stops at the first clear pixel.
bool fullyOpaque(SDL_Surface* s) {
    if (s->format->Amask == 0) {
        return true;
    }
    if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) {
        return false;
    }
    const Uint32 mask = s->format->Amask;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer) : entries_(renderer, kNeverByAge) {
    SDL_RendererInfo info{};
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
        info.max_texture_width > 0 && info.max_texture_height > 0) {
        maxEdge_ = std::min({kMaxEdge, info.max_texture_width, info.max_texture_height});
    }
}

PictureCache::~PictureCache() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    for (Job& j : jobs_) {
        SDL_FreeSurface(j.surface);
    }
    for (Job& j : done_) {
        SDL_FreeSurface(j.surface);
    }
}

int PictureCache::scaleBucket(float scale) {
    return static_cast<int>(std::ceil(std::log2(std::max(scale, 1e-4f)) * 4.0f - 1e-4f));
}

float PictureCache::bucketScale(int bucket) {
    return std::exp2(static_cast<float>(bucket) / 4.0f);
}

void PictureCache::setBackground(bool on) {
    background_ = on;
    if (on && !worker_.joinable()) {
        worker_ = std::thread(&PictureCache::work, this);
    }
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

const PictureCache::Entry* PictureCache::rasterNow(const std::string& name, int bucket, int width) {
    SDL_Surface* surface = loadSvg(name, width, 0);
    ++rasters_;
    if (surface == nullptr) {
        failed_.emplace(name, true);
        Log::error("cannot read picture " + name + ": " + IMG_GetError());
        return nullptr;
    }
    const Entry* entry = entries_.insert(Key{name, bucket}, surface, fullyOpaque(surface));
    if (entry == nullptr) {
        Log::error("cannot upload picture " + name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
    files_[name].buckets.insert(bucket);
    return entry;
}

void PictureCache::queue(const std::string& name, File& f, int bucket, int width) {
    if (f.pending.count(bucket) != 0) {
        return;
    }
    f.pending.insert(bucket);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{name, bucket, width, nullptr});
    }
    wake_.notify_one();
}

const PictureCache::Entry* PictureCache::get(const std::filesystem::path& file, float pixelWidth,
                                             float pixelHeight, std::pair<int, int> natural) {
    const std::string name = file.string();
    if (failed_.count(name) != 0) {
        return nullptr;
    }
    if (!isSvg(file)) {
        Key key{name, kUnsizedBucket};
        if (const Entry* cached = entries_.find(key)) {
            return cached;
        }
        SDL_Surface* surface = IMG_Load(name.c_str());
        if (surface == nullptr) {
            failed_.emplace(name, true);
            Log::error("cannot read picture " + name + ": " + IMG_GetError());
            return nullptr;
        }
        const Entry* entry = entries_.insert(std::move(key), surface, fullyOpaque(surface));
        if (entry == nullptr) {
            Log::error("cannot upload picture " + name + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
        return entry;
    }
    // Plain locals, not a structured binding: lambdas below use them (clang 14 cannot capture
    // bindings).
    const std::pair<int, int> size =
        natural.first > 0 && natural.second > 0 ? natural : intrinsicSize(file);
    const int iw = size.first, ih = size.second;
    if (iw <= 0 || ih <= 0) {
        failed_.emplace(name, true);
        Log::error("cannot read picture " + name + ": " + IMG_GetError());
        return nullptr;
    }
    const int longEdge = std::max(iw, ih);
    const auto edgeOf = [&](int b) { return std::lround(longEdge * bucketScale(b)); };
    const auto widthOf = [&](int b) {
        return std::max(1, static_cast<int>(std::lround(iw * bucketScale(b))));
    };
    // The larger of the two scales keeps a stretched picture sharp along its long side.
    const float scale =
        std::max(pixelWidth / static_cast<float>(iw), pixelHeight / static_cast<float>(ih));
    const float fitted = std::min(scale, float(maxEdge_) / float(longEdge));
    int bucket = scaleBucket(fitted);
    // What the worker makes is the drawn size itself, so a still picture is copied one to one
    // (a stretched copy costs the software renderer several times more).
    const int exactWidth = std::max(1, static_cast<int>(std::lround(iw * fitted)));
    // Buckets round up: step down until the texture fits the renderer.
    while (edgeOf(bucket) > maxEdge_ && bucket > -64) {
        --bucket;
    }
    if (const Entry* cached = entries_.find(Key{name, bucket})) {
        return cached;
    }
    if (!background_) {
        return rasterNow(name, bucket, widthOf(bucket));
    }
    File& f = files_[name];
    if (f.buckets.empty()) {
        // Never drawn: a small stand-in now, the real size from the worker.
        int standIn = bucket;
        while (edgeOf(standIn) > kStandInEdge && standIn > -64) {
            --standIn;
        }
        const Entry* entry = rasterNow(name, standIn, widthOf(standIn));
        if (standIn != bucket) {
            queue(name, f, bucket, std::min(exactWidth, widthOf(bucket)));
            // Stretched for a few frames only: the software renderer's filtered stretch of a
            // full-screen picture would cost a frame by itself.
            if (entry != nullptr) {
                SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeNearest);
            }
        }
        return entry;
    }
    // The nearest size made: the smallest larger one, else the largest smaller one.
    auto above = f.buckets.lower_bound(bucket);
    const int best = above != f.buckets.end() ? *above : *f.buckets.rbegin();
    const long frame = entries_.frame();
    if (best < bucket || best > bucket + 4) {
        // Too small (blurred) or over twice too large: worth a raster once the wish lasts.
        if (f.wish != bucket) {
            f.wish = bucket;
            f.wishSince = frame;
        } else if (frame - f.wishSince >= kSettleFrames) {
            queue(name, f, bucket, std::min(exactWidth, widthOf(bucket)));
        }
    }
    return entries_.find(Key{name, best});
}

void PictureCache::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
        if (quit_) {
            return;
        }
        Job job = jobs_.front();
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job.surface = loadSvg(job.file, job.width, 0);
        job.opaque = job.surface != nullptr && fullyOpaque(job.surface);
        ++rasters_;
        lock.lock();
        busy_ = false;
        done_.push_back(job);
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

void PictureCache::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return (jobs_.empty() && !busy_) || quit_ || !worker_.joinable(); });
}

int PictureCache::collect() {
    std::vector<Job> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    int uploaded = 0;
    for (Job& job : done) {
        File& f = files_[job.file];
        f.pending.erase(job.bucket);
        if (job.surface == nullptr) {
            continue;  // the stand-in stays; the file itself was read before
        }
        if (entries_.find(Key{job.file, job.bucket}) != nullptr) {
            SDL_FreeSurface(job.surface);
            continue;
        }
        const Entry* entry = entries_.insert(Key{job.file, job.bucket}, job.surface, job.opaque);
        if (entry != nullptr) {
            SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
            f.buckets.insert(job.bucket);
            ++uploaded;
        }
    }
    return uploaded;
}

void PictureCache::endFrame() {
    entries_.endFrame();
}

void PictureCache::screenChanged() {
    // The frame just ended is the new screen's first: keep what it drew.
    for (const Key& key : entries_.dropUnusedSince(entries_.frame() - 1)) {
        auto it = files_.find(std::get<0>(key));
        if (it != files_.end()) {
            it->second.buckets.erase(std::get<1>(key));
        }
    }
}

}  // namespace engine::sdl
