#include "platform/sdl/ElementRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Image.h"
#include "platform/Screens.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

namespace engine::sdl {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(Color c) {
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Corners of a local rect through a transform: bottom-left, bottom-right, top-right, top-left.
std::array<Vec2, 4> cornersOf(const Affine2& m, Rect r) {
    return {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}),
            m.apply({r.x, r.y + r.h})};
}

// Pixels per local unit along each axis of the element, for sizing rasterisations.
Vec2 pixelScale(const Affine2& m, const CanvasViewport& vp) {
    return Vec2{std::hypot(m.a, m.b) * vp.scale(), std::hypot(m.c, m.d) * vp.scale()};
}

// Fits a w x h picture inside r, centred, keeping its aspect.
Rect fitAspect(Rect r, float w, float h) {
    if (w <= 0 || h <= 0 || r.w <= 0 || r.h <= 0) {
        return r;
    }
    const float s = std::min(r.w / w, r.h / h);
    const float fw = w * s;
    const float fh = h * s;
    return Rect{r.x + (r.w - fw) / 2, r.y + (r.h - fh) / 2, fw, fh};
}

}  // namespace

ElementRenderer::ElementRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(renderer), texts_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void ElementRenderer::render(Screens& screens, const CanvasViewport& viewport) {
    for (const Element* root : screens.roots()) {
        renderTree(*root, viewport);
    }
}

void ElementRenderer::renderTree(const Element& root, const CanvasViewport& viewport) {
    std::vector<SDL_Rect> clips;
    if (baseClip_ != nullptr) {
        clips.push_back(*baseClip_);
    }
    viewports_.clear();
    SDL_RenderSetClipRect(renderer_, baseClip_);
    drawElement(root, viewport, clips);
    SDL_RenderSetClipRect(renderer_, baseClip_);
}

namespace {

// A 64-bit mix over what is drawn, eight bytes at a time.
class Hasher {
  public:
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, b, 8);
            mix(w);
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, b, n);
            mix(w ^ (std::uint64_t(n) << 56));
        }
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    std::uint64_t value() const { return h_; }

  private:
    void mix(std::uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    std::uint64_t h_ = 1469598103934665603ull;
};

void hashRect(Hasher& h, const RectTransform& r) {
    const float f[] = {
        r.anchorMin.x,  r.anchorMin.y,  r.anchorMax.x, r.anchorMax.y,        r.pivot.x,
        r.pivot.y,      r.sizeDelta.x,  r.sizeDelta.y, r.anchoredPosition.x, r.anchoredPosition.y,
        r.localScale.x, r.localScale.y, r.rotation};
    h.bytes(f, sizeof f);
}

void hashTree(Hasher& h, const Element& e) {
    if (!e.activeSelf() || e.destroyMarked()) {
        return;
    }
    h.add(&e);
    hashRect(h, e.rect());
    for (const auto& c : e.components()) {
        const ComponentKind kind = c->kind();
        if (kind == ComponentKind::Other) {
            continue;  // controllers draw nothing themselves
        }
        h.add(c.get());
        h.add(c->enabled());
        if (kind == ComponentKind::Image) {
            const auto* image = static_cast<const Image*>(c.get());
            h.add(image->picture.get());
            h.add(image->drawColor());
            h.add(image->preserveAspect);
            h.add(image->gradient.has_value());
            if (image->gradient) {
                h.add(image->gradient->from);
                h.add(image->gradient->to);
                h.add(image->gradient->direction);
            }
        } else if (kind == ComponentKind::Text) {
            const auto* text = static_cast<const Text*>(c.get());
            h.bytes(text->text.data(), text->text.size());
            h.add(text->fontSize);
            h.add(text->color);
            h.add(text->alignment);
            h.add(text->bold);
            h.add(text->wrap);
        } else if (kind == ComponentKind::ScrollRect) {
            h.add(static_cast<const ScrollRect*>(c.get())->viewport);
            h.add(c->isActiveAndEnabled());
        }
    }
    h.add(e.childCount());
    for (const auto& child : e.children()) {
        hashTree(h, *child);
    }
}

}  // namespace

std::uint64_t ElementRenderer::sceneHash(Screens& screens, const CanvasViewport& viewport) {
    Hasher h;
    h.add(viewport.scale());
    h.add(viewport.canvasToWindow({0, 0}));
    for (const Element* root : screens.roots()) {
        hashTree(h, *root);
    }
    return h.value();
}

namespace {

// Canvas bounding box of local rect r through m.
Rect boundsThrough(const Affine2& m, Rect r) {
    const auto c = cornersOf(m, r);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unite(Rect a, Rect b) {
    if (a.w <= 0 && a.h <= 0) {
        return b;
    }
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void ElementRenderer::scanTree(const Element& e, std::uint64_t parentHash,
                               const Affine2& parentToCanvas, Rect parentLocal, Vec2 parentSize) {
    if (!e.activeSelf() || e.destroyMarked()) {
        return;
    }
    const RectTransform& rt = e.rect();
    const Vec2 size = rt.sizeIn(parentSize);
    const Rect local{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    const Affine2 toCanvas = parentToCanvas * rt.localToParentIn(parentLocal);
    Hasher h;
    h.add(parentHash);
    h.add(&e);
    hashRect(h, rt);
    bool text = false;
    for (const auto& c : e.components()) {
        const ComponentKind kind = c->kind();
        if (kind == ComponentKind::Other) {
            continue;
        }
        h.add(c.get());
        h.add(c->enabled());
        if (kind == ComponentKind::Image) {
            const auto* image = static_cast<const Image*>(c.get());
            h.add(image->picture.get());
            h.add(image->drawColor());
            h.add(image->preserveAspect);
            h.add(image->gradient.has_value());
            if (image->gradient) {
                h.add(image->gradient->from);
                h.add(image->gradient->to);
                h.add(image->gradient->direction);
            }
        } else if (kind == ComponentKind::Text) {
            const auto* t = static_cast<const Text*>(c.get());
            h.bytes(t->text.data(), t->text.size());
            h.add(t->fontSize);
            h.add(t->color);
            h.add(t->alignment);
            h.add(t->bold);
            h.add(t->wrap);
            text = true;
        } else if (kind == ComponentKind::ScrollRect) {
            h.add(static_cast<const ScrollRect*>(c.get())->viewport);
            h.add(c->isActiveAndEnabled());
        }
    }
    h.add(e.childCount());
    const std::uint64_t hash = h.value();
    seen_.push_back({&e, hash, boundsThrough(toCanvas, local), text});
    for (const auto& child : e.children()) {
        scanTree(*child, hash, toCanvas, local, size);
    }
}

std::uint64_t ElementRenderer::scan(Screens& screens, const CanvasViewport& viewport) {
    seen_.clear();
    seenVersion_ = Element::treeVersion();
    Hasher frame;
    frame.add(viewport.scale());
    frame.add(viewport.canvasToWindow({0, 0}));
    const Rect canvas{0, 0, kCanvasSize.x, kCanvasSize.y};
    for (const Element* root : screens.roots()) {
        scanTree(*root, frame.value(), Affine2{}, canvas, kCanvasSize);
    }
    for (const Seen& s : seen_) {
        frame.add(s.hash);
    }
    return frame.value();
}

float ElementRenderer::drawChanged(Screens& screens, const CanvasViewport& viewport, bool full) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // What changed: every element whose own or an ancestor's look differs, where it was and
    // where it is. A change of the trees, or a text (its ink may leave its rect), draws all.
    Rect region{};
    full = full || seenVersion_ != drawnVersion_ || seen_.size() != drawn_.size();
    for (size_t i = 0; i < seen_.size() && !full; ++i) {
        const Seen& now = seen_[i];
        const Seen& before = drawn_[i];
        if (now.element != before.element) {
            full = true;
        } else if (now.hash != before.hash) {
            full = now.text || before.text;
            region = unite(unite(region, before.bounds), now.bounds);
        }
    }
    SDL_Rect part{0, 0, outW, outH};
    if (!full && (region.w <= 0 || region.h <= 0)) {
        part = SDL_Rect{0, 0, 0, 0};  // nothing changed
    } else if (!full) {
        const Vec2 a = viewport.canvasToWindow({region.x, region.y + region.h});
        const Vec2 b = viewport.canvasToWindow({region.x + region.w, region.y});
        // Two pixels more on every side: filtering reaches a little beyond a picture's edge.
        SDL_Rect r{static_cast<int>(std::floor(a.x)) - 2, static_cast<int>(std::floor(a.y)) - 2, 0,
                   0};
        r.w = static_cast<int>(std::ceil(b.x)) + 2 - r.x;
        r.h = static_cast<int>(std::ceil(b.y)) + 2 - r.y;
        SDL_Rect out{0, 0, outW, outH};
        if (!SDL_IntersectRect(&r, &out, &part)) {
            part = SDL_Rect{0, 0, 0, 0};
        }
        // Much of the screen moved: one plain pass costs less than a clipped one.
        if (float(part.w) * float(part.h) > 0.4f * float(outW) * float(outH)) {
            part = out;
        }
    }
    drawn_ = seen_;
    drawnVersion_ = seenVersion_;
    if (part.w <= 0 || part.h <= 0) {
        return 0;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (part.w == outW && part.h == outH) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        render(screens, viewport);
    } else {
        // Black under the part, set rather than blended, then everything clipped to it.
        SDL_RenderSetClipRect(renderer_, &part);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &part);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        baseClip_ = &part;
        render(screens, viewport);
        baseClip_ = nullptr;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    return float(part.w) * float(part.h) / (float(outW) * float(outH));
}

void ElementRenderer::endFrame() {
    pictures_.endFrame();
    texts_.endFrame();
}

void ElementRenderer::drawElement(const Element& e, const CanvasViewport& vp,
                                  std::vector<SDL_Rect>& clips) {
    if (!e.activeSelf() || e.destroyMarked()) {
        return;
    }
    bool mask = false;
    const ScrollRect* scroll = nullptr;
    for (const auto& c : e.components()) {
        const ComponentKind kind = c->kind();
        if (kind == ComponentKind::RectMask) {
            mask = true;  // clips whether enabled or not, as it always has
        } else if (kind == ComponentKind::ScrollRect && scroll == nullptr) {
            scroll = static_cast<const ScrollRect*>(c.get());
        }
        if (!c->enabled()) {
            continue;
        }
        if (kind == ComponentKind::Image) {
            drawImage(e, *static_cast<const Image*>(c.get()), vp);
        } else if (kind == ComponentKind::Text) {
            drawText(e, *static_cast<const Text*>(c.get()), vp);
        }
    }
    // A mask clips its descendants; a scroll view shows its content only inside its viewport
    // (itself if it names none), which may sit anywhere below it.
    bool clip = mask || std::find(viewports_.begin(), viewports_.end(), &e) != viewports_.end();
    const size_t viewportsBefore = viewports_.size();
    if (scroll != nullptr && scroll->isActiveAndEnabled()) {
        if (scroll->viewport == nullptr || scroll->viewport == &e) {
            clip = true;
        } else {
            viewports_.push_back(scroll->viewport);
        }
    }
    const Element* clipTo = clip ? &e : nullptr;
    if (clipTo != nullptr) {
        pushClip(*clipTo, vp, clips);
    }
    for (const auto& child : e.children()) {
        drawElement(*child, vp, clips);
    }
    if (clipTo != nullptr) {
        popClip(clips);
    }
    viewports_.resize(viewportsBefore);
}

void ElementRenderer::pushClip(const Element& viewportElement, const CanvasViewport& vp,
                               std::vector<SDL_Rect>& clips) {
    const Rect r = viewportElement.rect().canvasRect();
    const Vec2 topLeft = vp.canvasToWindow({r.x, r.y + r.h});
    const Vec2 bottomRight = vp.canvasToWindow({r.x + r.w, r.y});
    SDL_Rect clip{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                  0, 0};
    clip.w = std::max(0, static_cast<int>(std::ceil(bottomRight.x)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::ceil(bottomRight.y)) - clip.y);
    // Nested scroll views show only what lies inside every one of them.
    if (!clips.empty()) {
        SDL_Rect inner{};
        if (!SDL_IntersectRect(&clips.back(), &clip, &inner)) {
            inner = SDL_Rect{clip.x, clip.y, 0, 0};
        }
        clip = inner;
    }
    clips.push_back(clip);
    SDL_RenderSetClipRect(renderer_, &clips.back());
}

void ElementRenderer::popClip(std::vector<SDL_Rect>& clips) {
    clips.pop_back();
    SDL_RenderSetClipRect(renderer_, clips.empty() ? nullptr : &clips.back());
}

void ElementRenderer::drawImage(const Element& e, const Image& image, const CanvasViewport& vp) {
    const Affine2 m = e.rect().localToCanvas();
    Rect local = e.rect().localRect();
    if (local.w == 0 || local.h == 0 || m.determinant() == 0) {
        return;
    }
    const Vec2 px = pixelScale(m, vp);
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    if (image.picture) {
        std::pair<int, int> natural{image.picture->width, image.picture->height};
        if (natural.first <= 0 || natural.second <= 0) {
            natural = pictures_.intrinsicSize(image.picture->file);
        }
        if (image.preserveAspect) {
            local = fitAspect(local, static_cast<float>(natural.first),
                              static_cast<float>(natural.second));
        }
        const auto* entry = pictures_.get(image.picture->file, std::fabs(local.w) * px.x,
                                          std::fabs(local.h) * px.y, natural);
        // A picture that cannot be read is not drawn rather than shown as a coloured box.
        if (entry == nullptr) {
            return;
        }
        texture = entry->texture;
        opaque = entry->opaque;
    }
    // Corner colours: the tint times the gradient's colour at that corner.
    const Color base = image.drawColor();
    std::array<Color, 4> corner{base, base, base, base};
    if (image.gradient) {
        const Gradient& g = *image.gradient;
        if (g.direction == Gradient::Direction::LeftToRight) {
            corner = {base * g.from, base * g.to, base * g.to, base * g.from};
        } else {
            corner = {base * g.to, base * g.to, base * g.from, base * g.from};
        }
    }
    const Colors colors{toSdl(corner[0]), toSdl(corner[1]), toSdl(corner[2]), toSdl(corner[3])};
    if (std::all_of(colors.begin(), colors.end(), [](SDL_Color c) { return c.a == 0; })) {
        return;
    }
    drawQuad(texture, cornersOf(m, local), colors, vp, opaque);
}

void ElementRenderer::drawText(const Element& e, const Text& text, const CanvasViewport& vp) {
    if (text.text.empty() || text.fontSize <= 0 || text.color.a <= 0) {
        return;
    }
    const Affine2 m = e.rect().localToCanvas();
    const Rect local = e.rect().localRect();
    if (m.determinant() == 0) {
        return;
    }
    const Vec2 px = pixelScale(m, vp);
    // Glyphs are rasterised at the size they appear, so scaled-up labels stay sharp.
    const float unit = std::max(px.y, 1e-3f);
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * unit)));
    int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(std::fabs(local.w) * px.x))) : 0;
    const std::string* shown = &text.text;
    bool cut = false;
    const int boxWidth = static_cast<int>(std::floor(std::fabs(local.w) * px.x + 0.01f));
    const int boxHeight = static_cast<int>(std::floor(std::fabs(local.h) * unit + 0.01f));
    const int minPixelSize = std::max(
        1, static_cast<int>(std::lround(std::min(text.minFontSize, text.fontSize) * unit)));
    if (text.fit && boxWidth >= 1 && boxHeight >= 1) {
        const FittedText& fitted = texts_.fit(text.text, pixelSize, minPixelSize, text.bold,
                                              boxWidth, boxHeight, text.wrap);
        shown = &fitted.lines;
        pixelSize = fitted.size;
        cut = fitted.cut;
        wrap = 0;  // the fitted lines are broken already
    }
    const TextAlign anchor = text.alignment;
    const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    const LineAlign lines =
        column == 0 ? LineAlign::Left : (column == 1 ? LineAlign::Center : LineAlign::Right);
    const auto* entry = texts_.get(*shown, pixelSize, text.bold, wrap, lines);
    if (entry == nullptr) {
        return;
    }
    const float w = entry->width / std::max(px.x, 1e-3f);
    const float h = entry->height / unit;
    float x = local.x;
    if (column == 1) {
        x = local.x + (local.w - w) / 2;
    } else if (column == 2) {
        x = local.x + local.w - w;
    }
    float y = local.y + local.h - h;
    if (row == 1) {
        y = local.y + (local.h - h) / 2;
    } else if (row == 2) {
        y = local.y;
    }
    const SDL_Color c = toSdl(text.color);
    drawQuad(entry->texture, cornersOf(m, Rect{x, y, w, h}), Colors{c, c, c, c}, vp);
    if (drawnTexts != nullptr) {
        // The glyphs' box: each line's em square, the line gap above and below left out.
        const float gap = float(texts_.lineSkip(*shown, pixelSize, text.bold) - pixelSize) / unit;
        const Rect ink{x, y + gap / 2, w, std::max(0.0f, h - gap)};
        drawnTexts->push_back(DrawnText{&e, boundsThrough(m, local), boundsThrough(m, ink),
                                        float(pixelSize) / unit, float(minPixelSize) / unit, cut,
                                        *shown});
    }
}

void ElementRenderer::drawQuad(SDL_Texture* texture, const Corners& corners, const Colors& colors,
                               const CanvasViewport& vp, bool opaque) {
    std::array<SDL_FPoint, 4> p{};
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 w = vp.canvasToWindow(corners[i]);
        p[i] = SDL_FPoint{w.x, w.y};
    }
    const bool oneColour = std::all_of(colors.begin(), colors.end(), [&](SDL_Color c) {
        return c.r == colors[0].r && c.g == colors[0].g && c.b == colors[0].b && c.a == colors[0].a;
    });
    // SDL's software renderer samples textured triangles outside the texture once they are
    // scaled (a seam, a repeated slice, or a crash), so textured rectangles are copied instead.
    if (texture != nullptr && oneColour && copyQuad(texture, p, colors[0], opaque)) {
        return;
    }
    // Texture rows run top-down while the canvas runs bottom-up: the bottom corners take v = 1.
    static constexpr std::array<SDL_FPoint, 4> kUv{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    std::array<SDL_Vertex, 4> v{};
    for (size_t i = 0; i < 4; ++i) {
        v[i].position = p[i];
        v[i].color = colors[i];
        v[i].tex_coord = kUv[i];
    }
    static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, texture, v.data(), 4, kIndices.data(), 6);
}

bool ElementRenderer::copyQuad(SDL_Texture* texture, const std::array<SDL_FPoint, 4>& p,
                               SDL_Color color, bool opaque) {
    // The picture's rightward and upward edges in window pixels.
    const float ux = p[1].x - p[0].x;
    const float uy = p[1].y - p[0].y;
    const float vx = p[3].x - p[0].x;
    const float vy = p[3].y - p[0].y;
    const float w = std::hypot(ux, uy);
    const float h = std::hypot(vx, vy);
    if (w < 1e-3f || h < 1e-3f || std::fabs(ux * vx + uy * vy) > 1e-3f * w * h) {
        return false;  // degenerate or skewed: only triangles can draw it
    }
    // Window y runs down, so an unmirrored picture turns its up edge counter-clockwise of its
    // right edge (negative cross product); a mirrored one is flipped and turned half a turn.
    const bool mirrored = ux * vy - uy * vx > 0;
    const float dx = mirrored ? -ux : ux;
    const float dy = mirrored ? -uy : uy;
    const float angle = std::atan2(dy, dx) * 180.0f / 3.14159265358979f;
    const float cx = (p[0].x + p[2].x) / 2;
    const float cy = (p[0].y + p[2].y) / 2;
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // An opaque picture at full alpha covers what is below: a plain copy, no blending.
    SDL_SetTextureBlendMode(texture,
                            opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!mirrored && std::fabs(angle) < 1e-3f) {
        return SDL_RenderCopyF(renderer_, texture, nullptr, &dst) == 0;
    }
    return SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                             mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0;
}

}  // namespace engine::sdl
