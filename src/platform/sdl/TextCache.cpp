#include "platform/sdl/TextCache.h"

#include "platform/Log.h"

namespace engine::sdl {

namespace {
// Texts not drawn for this many frames are dropped, so changing labels (scores, timers) do not pile
// up.
constexpr long kEvictAfterFrames = 300;
}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        Log::error(std::string("TTF_Init failed: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

TTF_Font* FontLibrary::fontFor(std::string_view text, int pixelSize, bool bold) {
    const Script script = detectScript(text);
    const std::string path = fontPathFor(script, bold);
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts_.find(key);
    TTF_Font* font = nullptr;
    if (it != fonts_.end()) {
        font = it->second;
    } else {
        font = TTF_OpenFont(path.c_str(), pixelSize);
        if (font == nullptr) {
            Log::error("cannot open font " + path + ": " + TTF_GetError());
            return nullptr;
        }
        fonts_.emplace(std::move(key), font);
    }
    // Direction and script belong to the font object, which is shared by all texts of one size.
    TTF_SetFontDirection(font, isRightToLeft(script) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, scriptTag(script));
    return font;
}

SDL_Surface* FontLibrary::renderWhite(const std::string& text, int pixelSize, bool bold,
                                      int wrapWidth, LineAlign align) {
    if (text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    TTF_Font* font = fontFor(text, pixelSize, bold);
    if (font == nullptr) {
        return nullptr;
    }
    switch (align) {
        case LineAlign::Left:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
            break;
        case LineAlign::Center:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
            break;
        case LineAlign::Right:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
            break;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (surface == nullptr) {
        Log::warning(std::string("cannot render text: ") + TTF_GetError());
    }
    return surface;
}

TextCache::TextCache(SDL_Renderer* renderer) : entries_(renderer, kEvictAfterFrames) {}

const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize, bool bold,
                                       int wrapWidth, LineAlign align) {
    if (text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(align)};
    if (const Entry* cached = entries_.find(key)) {
        return cached;
    }
    SDL_Surface* surface = fonts_.renderWhite(text, pixelSize, bold, wrapWidth, align);
    if (surface == nullptr) {
        return nullptr;
    }
    return entries_.insert(std::move(key), surface);
}

}  // namespace engine::sdl
