#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Element.h"
#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/TextCache.h"

namespace engine {
class Screens;
class Image;
class Text;
}  // namespace engine

namespace engine::sdl {

/// Smallest text height drawn, pixels: 9 px stays legible on a desktop screen.
inline constexpr int kMinTextPixels = 9;

/// One text as it was drawn, canvas units (for checks that labels stay inside their rects).
struct DrawnText {
    const Element* element;  ///< The text's element.
    Rect area;               ///< The element's rect on the canvas.
    Rect drawn;              ///< The drawn lines' glyph box on the canvas.
    float size;              ///< Font size drawn at, canvas units.
    float minSize;           ///< Smallest size it could take, canvas units.
    bool cut;                ///< It ends in "…".
    std::string lines;       ///< What was drawn, lines joined by '\n'.
};

/// Draws element trees onto one SDL renderer: images (pictures, tint, gradient, plain rects) and
/// texts, honouring the full rect chain (scale, rotation) and clipping inside scroll views.
class ElementRenderer {
  public:
    /// Renderer drawing into `renderer` (not owned; must outlive this).
    explicit ElementRenderer(SDL_Renderer* renderer);

    /// Draws the current screen, then the kept-alive elements, into `viewport` (renderer pixels).
    void render(Screens& screens, const CanvasViewport& viewport);
    /// Draws one tree (its shown elements, children in order) into `viewport`.
    void renderTree(const Element& root, const CanvasViewport& viewport);
    /// Called once after each presented frame: lets the caches drop what was not drawn lately.
    void endFrame();
    /// Looks at what the screens would draw now (kept for drawChanged()); returns its
    /// fingerprint, equal for equal frames (as sceneHash()).
    std::uint64_t scan(Screens& screens, const CanvasViewport& viewport);
    /// Draws the last scan() into a target that keeps its picture between frames (the software
    /// renderer's window, or a kept texture): only the rectangles where something changed since
    /// the previous drawChanged() (an element's old and new place, a text's old and new ink,
    /// clipped to its scroll views), or everything when `full` or when they cover over half of
    /// the output. Returns the fraction of the output drawn (1 = all).
    /// `slow` lists the elements only low-frame-rate tweens change (see lastChangesSlow()).
    float drawChanged(Screens& screens, const CanvasViewport& viewport, bool full,
                      const std::vector<const Element*>* slow = nullptr);
    /// True if everything the last drawChanged() drew again changed on an element listed in its
    /// `slow` (or below one): the picture may then be drawn at 30 fps.
    bool lastChangesSlow() const { return slowOnly_; }
    /// The rectangles the last drawChanged() drew, in output pixels.
    const std::vector<SDL_Rect>& lastParts() const { return parts_; }
    /// A fingerprint of everything render() would draw (shown elements, their rects, pictures,
    /// colours, texts, clipping): equal fingerprints draw equal frames, so one can be skipped.
    static std::uint64_t sceneHash(Screens& screens, const CanvasViewport& viewport);

    /// When set, every drawn text is appended here.
    std::vector<DrawnText>* drawnTexts = nullptr;

    /// The picture texture cache.
    PictureCache& pictures() { return pictures_; }
    /// The text texture cache.
    TextCache& texts() { return texts_; }

  private:
    using Corners =
        std::array<Vec2, 4>;  // canvas points: bottom-left, bottom-right, top-right, top-left
    using Colors = std::array<SDL_Color, 4>;

    void drawElement(const Element& e, const CanvasViewport& vp, std::vector<SDL_Rect>& clips);
    void drawImage(const Element& e, const Image& image, const CanvasViewport& vp);
    void drawText(const Element& e, const Text& text, const CanvasViewport& vp);
    // The text's texture and canvas corners as drawText() places them; null if nothing shows.
    const TextCache::Entry* layText(const Element& e, const Text& text, const CanvasViewport& vp,
                                    Corners& corners, DrawnText* drawn = nullptr);
    void drawQuad(SDL_Texture* texture, const Corners& corners, const Colors& colors,
                  const CanvasViewport& vp, bool opaque = false);
    // Draws a textured rectangle (window corners as drawQuad) with one tint by copying the
    // texture; false if the corners are not a rectangle or the copy failed.
    bool copyQuad(SDL_Texture* texture, const std::array<SDL_FPoint, 4>& p, SDL_Color color,
                  bool opaque = false);
    void pushClip(const Element& viewportElement, const CanvasViewport& vp,
                  std::vector<SDL_Rect>& clips);
    void popClip(std::vector<SDL_Rect>& clips);

    // One shown element as scan() saw it: its fingerprint (with its ancestors'), bounds and the
    // clip of the scroll views and masks above it.
    struct Seen {
        const Element* element;
        std::uint64_t hash;
        Rect bounds;       // canvas
        Rect clip;         // canvas
        const Text* text;  // the text it draws (whose ink may leave its rect), or null
        SDL_Rect ink{};    // output pixels covered by that text when last drawn
    };
    void scanTree(const Element& e, std::uint64_t parentHash, const Affine2& parentToCanvas,
                  Rect parentLocal, Vec2 parentSize, Rect clip);
    // Output pixels an element covers (bounds and ink) inside its clip, padded for filtering.
    SDL_Rect areaOf(const Seen& s, const CanvasViewport& vp, int outW, int outH) const;

    SDL_Renderer* renderer_;
    std::vector<Seen> seen_, drawn_;             // this scan, and what the picture on screen shows
    std::vector<const Element*> scanViewports_;  // scroll viewports met while scanning
    std::vector<SDL_Rect> parts_;                // drawn by the last drawChanged()
    const SDL_Rect* baseClip_ = nullptr;         // while drawing a part of the output
    bool slowOnly_ = false;
    PictureCache pictures_;
    TextCache texts_;
    std::vector<const Element*> viewports_;  // scroll viewports of the ancestors being drawn
};

}  // namespace engine::sdl
