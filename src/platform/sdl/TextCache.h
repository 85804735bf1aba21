#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/TextFit.h"
#include "platform/sdl/FontRuns.h"
#include "platform/sdl/TextScript.h"
#include "platform/sdl/TextureCache.h"

namespace engine::sdl {

/// Horizontal alignment of the lines of a rendered text block.
enum class LineAlign { Left, Center, Right };

/// Opens the Noto fonts by size and shapes text through SDL2_ttf with HarfBuzz.
class FontLibrary {
  public:
    /// Initialises SDL2_ttf (reference counted by SDL2_ttf itself).
    FontLibrary();
    /// Closes every font and releases SDL2_ttf.
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Font for the script of `text` at `pixelSize` (em size in pixels), set up for that script's
    /// shaping (direction and HarfBuzz script tag); null if the font file cannot be opened.
    TTF_Font* fontFor(std::string_view text, int pixelSize, bool bold);

    /// Renders `text` white on transparent, shaped; lines wrap at `wrapWidth` pixels (0: only at
    /// line breaks). The caller frees the surface; null for empty text or a missing font.
    SDL_Surface* renderWhite(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                             LineAlign align);

    /// Width in pixels of one line of `text` (no line breaks) as renderWhite draws it.
    int lineWidth(std::string_view line, int pixelSize, bool bold);
    /// Distance between the baselines of two lines of `text`, pixels.
    int lineSkip(std::string_view text, int pixelSize, bool bold);

    /// Runs of one line of `text` in visual order, each in a face that has its glyphs (Arabic
    /// and Thai text fall back to NotoSans for what their face lacks).
    std::vector<TextRun> runsFor(std::string_view line, bool bold);

  private:
    TTF_Font* open(Script script, int pixelSize, bool bold);
    TTF_Font* openFace(const FontFace& face, int pixelSize);
    TTF_Font* openRun(const TextRun& run, int pixelSize, bool bold);
    bool covers(std::string_view text, bool bold);  // the Latin face has every glyph
    SDL_Surface* renderMixed(const std::string& text, Script script, int pixelSize, bool bold,
                             int wrapWidth, LineAlign align);
    int runsWidth(const std::vector<TextRun>& runs, int pixelSize, bool bold);
    std::map<std::pair<FontFace, int>, TTF_Font*> fonts_;
};

/// Caches white text textures per renderer; the draw call tints them with the text's colour.
class TextCache {
  public:
    /// A cached text texture with its size in pixels.
    using Entry = CachedTexture;

    /// Cache drawing into `renderer` (not owned; must outlive the cache).
    explicit TextCache(SDL_Renderer* renderer);

    /// Texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels; null for empty text.
    const Entry* get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                     LineAlign align);

    /// `text` fitted into a box of boxWidth x boxHeight pixels (engine::fitText with this
    /// library's measures), remembered per arguments.
    const FittedText& fit(const std::string& text, int pixelSize, int minPixelSize, bool bold,
                          int boxWidth, int boxHeight, bool wrap);
    /// Distance between baselines of `text`'s lines, pixels.
    int lineSkip(const std::string& text, int pixelSize, bool bold) {
        return fonts_.lineSkip(text, pixelSize, bold);
    }

    /// Called once per drawn frame: drops textures unused for a few seconds of frames.
    void endFrame() { entries_.endFrame(); }

    /// Number of cached textures (for tests and diagnostics).
    size_t size() const { return entries_.size(); }

  private:
    using Key = std::tuple<std::string, int, bool, int, int>;
    using FitKey = std::tuple<std::string, int, int, bool, int, int, bool>;
    FontLibrary fonts_;
    TextureCache<Key> entries_;
    std::map<FitKey, FittedText> fits_;
};

}  // namespace engine::sdl
