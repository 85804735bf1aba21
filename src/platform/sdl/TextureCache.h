#pragma once

#include <SDL.h>

#include <map>
#include <utility>
#include <vector>

namespace engine::sdl {

/// A cached texture with its size in pixels.
struct CachedTexture {
    SDL_Texture* texture = nullptr;  ///< Owned by the cache.
    int width = 0;                   ///< Texture width, px.
    int height = 0;                  ///< Texture height, px.
    long lastUsed = 0;               ///< Frame number of the last lookup.
    bool opaque = false;             ///< Every pixel fully opaque (drawn without blending).
};

/// Textures of one renderer by key; one not looked up for `evictAfterFrames` frames is dropped.
/// Shared by the picture and text caches, which differ only in how a surface is made.
template <class Key>
class TextureCache {
  public:
    /// Cache for `renderer` (not owned; must outlive the cache), evicting after that many frames.
    TextureCache(SDL_Renderer* renderer, long evictAfterFrames)
        : renderer_(renderer), evictAfterFrames_(evictAfterFrames) {}
    /// Destroys every cached texture.
    ~TextureCache() {
        for (auto& [key, entry] : entries_) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture under `key`, marked used this frame; null if it is not cached.
    const CachedTexture* find(const Key& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return nullptr;
        }
        it->second.lastUsed = frame_;
        return &it->second;
    }

    /// Uploads `surface` (freed here) as the alpha-blended texture under `key`; null if the
    /// upload fails (SDL_GetError says why).
    const CachedTexture* insert(Key key, SDL_Surface* surface, bool opaque = false) {
        CachedTexture entry;
        entry.opaque = opaque;
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        entry.lastUsed = frame_;
        SDL_FreeSurface(surface);
        if (entry.texture == nullptr) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        return &entries_.emplace(std::move(key), entry).first->second;
    }

    /// Called once per drawn frame: drops the textures unused for too many frames.
    void endFrame() {
        ++frame_;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (frame_ - it->second.lastUsed > evictAfterFrames_) {
                SDL_DestroyTexture(it->second.texture);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// Number of cached textures.
    size_t size() const { return entries_.size(); }
    /// Frames ended so far (the value lastUsed is compared with).
    long frame() const { return frame_; }
    /// Drops the textures not looked up since `frame`; returns their keys.
    std::vector<Key> dropUnusedSince(long frame) {
        std::vector<Key> dropped;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.lastUsed < frame) {
                SDL_DestroyTexture(it->second.texture);
                dropped.push_back(it->first);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        return dropped;
    }

  private:
    SDL_Renderer* renderer_;
    long evictAfterFrames_;
    std::map<Key, CachedTexture> entries_;
    long frame_ = 0;
};

}  // namespace engine::sdl
