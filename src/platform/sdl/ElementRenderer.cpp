#include "platform/sdl/ElementRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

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

// The same quad with its left and right corners exchanged: in a mirrored view it is drawn the
// right way round.
void unmirror(std::array<Vec2, 4>& c) {
    std::swap(c[0], c[1]);
    std::swap(c[2], c[3]);
}

// The window rect of a canvas rect (corners a and b of it), whichever way the view runs.
void orderCorners(Vec2& a, Vec2& b) {
    if (a.x > b.x) {
        std::swap(a.x, b.x);
    }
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

// Fingerprint of the state of e's drawing components (controllers draw nothing themselves).
void hashComponents(Hasher& h, const Element& e) {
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
}

void hashTree(Hasher& h, const Element& e) {
    if (!e.activeSelf() || e.destroyMarked()) {
        return;
    }
    h.add(&e);
    hashRect(h, e.rect());
    hashComponents(h, e);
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

namespace {}  // namespace

void ElementRenderer::scanTree(const Element& e, std::uint64_t parentHash,
                               const Affine2& parentToCanvas, Rect parentLocal, Vec2 parentSize,
                               Rect clip) {
    if (!e.activeSelf() || e.destroyMarked()) {
        return;
    }
    const RectTransform& rt = e.rect();
    const Vec2 size = rt.sizeIn(parentSize);
    const Rect local{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    const Affine2 toCanvas = parentToCanvas * rt.localToParentIn(parentLocal);
    // Children inherit only where their parent puts them (its place and clipping), so a
    // parent's new colour or a new sibling does not mark them changed.
    Hasher place;
    place.add(parentHash);
    hashRect(place, rt);
    Hasher h;
    h.add(place.value());
    h.add(&e);
    hashComponents(h, e);
    // What the components mean for drawing the element and its children: its text, and
    // whether it clips them (a mask, or a scroll view's viewport).
    const Text* text = nullptr;
    bool clips =
        std::find(scanViewports_.begin(), scanViewports_.end(), &e) != scanViewports_.end();
    const size_t viewportsBefore = scanViewports_.size();
    for (const auto& c : e.components()) {
        const ComponentKind kind = c->kind();
        if (kind == ComponentKind::RectMask) {
            clips = true;
        } else if (kind == ComponentKind::Text && c->enabled()) {
            text = static_cast<const Text*>(c.get());
        } else if (kind == ComponentKind::ScrollRect && c->isActiveAndEnabled()) {
            const auto* scroll = static_cast<const ScrollRect*>(c.get());
            if (scroll->viewport == nullptr || scroll->viewport == &e) {
                clips = true;
            } else {
                scanViewports_.push_back(scroll->viewport);
            }
        }
    }
    const std::uint64_t hash = h.value();
    place.add(clips);
    const Rect bounds = toCanvas.bounds(local);
    seen_.push_back({&e, hash, bounds, clip, text, {}});
    // Children show only inside a mask or scroll viewport (as drawElement() clips them).
    Rect inner = clip;
    if (clips) {
        const float x0 = std::max(clip.x, bounds.x), y0 = std::max(clip.y, bounds.y);
        const float x1 = std::min(clip.x + clip.w, bounds.x + bounds.w);
        const float y1 = std::min(clip.y + clip.h, bounds.y + bounds.h);
        inner = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    for (const auto& child : e.children()) {
        scanTree(*child, place.value(), toCanvas, local, size, inner);
    }
    scanViewports_.resize(viewportsBefore);
}

std::uint64_t ElementRenderer::scan(Screens& screens, const CanvasViewport& viewport) {
    seen_.clear();
    scanViewports_.clear();
    Hasher frame;
    frame.add(viewport.scale());
    frame.add(viewport.canvasToWindow({0, 0}));
    const Rect canvas{0, 0, kCanvasSize.x, kCanvasSize.y};
    // Anything may be drawn beyond the canvas (the window's margins): the clip starts unbounded.
    const Rect everywhere{-1e7f, -1e7f, 2e7f, 2e7f};
    for (const Element* root : screens.roots()) {
        scanTree(*root, frame.value(), Affine2{}, canvas, kCanvasSize, everywhere);
    }
    for (const Seen& s : seen_) {
        frame.add(s.hash);
    }
    return frame.value();
}

namespace {

SDL_Rect uniteRects(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{};
    SDL_UnionRect(&a, &b, &r);
    return r;
}

long long areaOfRect(const SDL_Rect& r) {
    return (long long)r.w * r.h;
}

// Collects damaged rectangles: overlapping or nearly touching ones become one, and past a
// handful the two whose union wastes least are joined, so each part stays one clipped pass.
class Damage {
  public:
    static constexpr size_t kMaxParts = 12;
    // Two parts closer than this are drawn as one (a pass has a cost of its own), px.
    static constexpr int kJoin = 24;

    void add(SDL_Rect r) {
        if (r.w <= 0 || r.h <= 0) {
            return;
        }
        // Absorb every part it touches, then look again: the grown part may touch more.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < parts_.size(); ++i) {
                SDL_Rect grown{parts_[i].x - kJoin, parts_[i].y - kJoin, parts_[i].w + 2 * kJoin,
                               parts_[i].h + 2 * kJoin};
                if (SDL_HasIntersection(&grown, &r)) {
                    r = uniteRects(r, parts_[i]);
                    parts_.erase(parts_.begin() + long(i));
                    merged = true;
                    break;
                }
            }
        }
        parts_.push_back(r);
        while (parts_.size() > kMaxParts) {
            joinCheapestPair();
        }
    }
    const std::vector<SDL_Rect>& parts() const { return parts_; }
    long long area() const {
        long long n = 0;
        for (const SDL_Rect& r : parts_) {
            n += areaOfRect(r);
        }
        return n;
    }

  private:
    void joinCheapestPair() {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < parts_.size(); ++i) {
            for (size_t j = i + 1; j < parts_.size(); ++j) {
                const long long waste = areaOfRect(uniteRects(parts_[i], parts_[j])) -
                                        areaOfRect(parts_[i]) - areaOfRect(parts_[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        }
        const SDL_Rect joined = uniteRects(parts_[bi], parts_[bj]);
        parts_.erase(parts_.begin() + long(bj));
        parts_.erase(parts_.begin() + long(bi));
        add(joined);
    }
    std::vector<SDL_Rect> parts_;
};

}  // namespace

SDL_Rect ElementRenderer::areaOf(const Seen& s, const CanvasViewport& vp, int outW,
                                 int outH) const {
    const float x0 = std::max(s.clip.x, s.bounds.x), y0 = std::max(s.clip.y, s.bounds.y);
    const float x1 = std::min(s.clip.x + s.clip.w, s.bounds.x + s.bounds.w);
    const float y1 = std::min(s.clip.y + s.clip.h, s.bounds.y + s.bounds.h);
    SDL_Rect r{0, 0, 0, 0};
    if (x1 > x0 && y1 > y0) {
        Vec2 a = vp.canvasToWindow({x0, y1});
        Vec2 b = vp.canvasToWindow({x1, y0});
        orderCorners(a, b);
        // Two pixels more on every side: filtering reaches a little beyond a picture's edge.
        r.x = static_cast<int>(std::floor(a.x)) - 2;
        r.y = static_cast<int>(std::floor(a.y)) - 2;
        r.w = static_cast<int>(std::ceil(b.x)) + 2 - r.x;
        r.h = static_cast<int>(std::ceil(b.y)) + 2 - r.y;
    }
    if (s.ink.w > 0 && s.ink.h > 0) {
        // A text's ink may leave its rect but never its clip.
        Vec2 a = vp.canvasToWindow({s.clip.x, s.clip.y + s.clip.h});
        Vec2 b = vp.canvasToWindow({s.clip.x + s.clip.w, s.clip.y});
        orderCorners(a, b);
        const SDL_Rect clip{static_cast<int>(std::floor(std::max(a.x, -1e6f))),
                            static_cast<int>(std::floor(std::max(a.y, -1e6f))),
                            static_cast<int>(std::ceil(std::min(b.x - a.x, 2e6f))) + 1,
                            static_cast<int>(std::ceil(std::min(b.y - a.y, 2e6f))) + 1};
        SDL_Rect ink{};
        if (SDL_IntersectRect(&s.ink, &clip, &ink)) {
            r = r.w > 0 ? uniteRects(r, ink) : ink;
        }
    }
    const SDL_Rect out{0, 0, outW, outH};
    SDL_Rect part{0, 0, 0, 0};
    if (r.w <= 0 || !SDL_IntersectRect(&r, &out, &part)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return part;
}

float ElementRenderer::drawChanged(Screens& screens, const CanvasViewport& viewport, bool full,
                                   const std::vector<const Element*>* slow) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const SDL_Rect out{0, 0, outW, outH};
    // A text's ink: kept from the frame that drew it while it is unchanged, else laid out now.
    const auto inkOf = [&](Seen& s) {
        Corners c{};
        if (layText(*s.element, *s.text, viewport, c) == nullptr) {
            s.ink = SDL_Rect{0, 0, 0, 0};
            return;
        }
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec2& v : c) {
            const Vec2 w = viewport.canvasToWindow(v);
            x0 = std::min(x0, w.x);
            x1 = std::max(x1, w.x);
            y0 = std::min(y0, w.y);
            y1 = std::max(y1, w.y);
        }
        s.ink = SDL_Rect{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                         static_cast<int>(std::ceil(x1 - x0)) + 5,
                         static_cast<int>(std::ceil(y1 - y0)) + 5};
    };
    // What changed: every element whose own or an ancestor's look differs, where it was and
    // where it is; elements that came or went; siblings whose order changed.
    Damage damage;
    // Whether an element's change comes from a low-frame-rate tween on it or on an ancestor.
    const auto isSlow = [&](const Element* e) {
        for (; e != nullptr; e = e->parent()) {
            if (std::find(slow->begin(), slow->end(), e) != slow->end()) {
                return true;
            }
        }
        return false;
    };
    slowOnly_ = !full && slow != nullptr && !slow->empty();
    const bool same =
        !full && seen_.size() == drawn_.size() &&
        std::equal(seen_.begin(), seen_.end(), drawn_.begin(), [](const Seen& a, const Seen& b) {
            return a.element == b.element && a.hash == b.hash;
        });
    if (same) {
        for (size_t i = 0; i < seen_.size(); ++i) {
            seen_[i].ink = drawn_[i].ink;
        }
    } else {
        std::unordered_map<const Element*, size_t> before;
        if (!full) {
            before.reserve(drawn_.size());
            for (size_t i = 0; i < drawn_.size(); ++i) {
                before.emplace(drawn_[i].element, i);
            }
        }
        std::vector<char> matched(drawn_.size(), 0);
        long lastIndex = -1;
        for (Seen& s : seen_) {
            const auto it = full ? before.end() : before.find(s.element);
            Seen* old = it != before.end() ? &drawn_[it->second] : nullptr;
            const bool kept = old != nullptr && old->hash == s.hash;
            if (s.text != nullptr) {
                if (kept) {
                    s.ink = old->ink;
                } else {
                    inkOf(s);
                }
            }
            if (full) {
                continue;
            }
            // Drawn in a different order than before: it may now cover what covered it.
            const bool reordered = old != nullptr && long(it->second) < lastIndex;
            if (old != nullptr) {
                matched[it->second] = 1;
                lastIndex = std::max(lastIndex, long(it->second));
            }
            if (!kept || reordered) {
                slowOnly_ = slowOnly_ && old != nullptr && !reordered && isSlow(s.element);
                damage.add(areaOf(s, viewport, outW, outH));
                if (old != nullptr) {
                    damage.add(areaOf(*old, viewport, outW, outH));
                }
            }
        }
        for (size_t i = 0; i < drawn_.size() && !full; ++i) {
            if (matched[i] == 0) {
                slowOnly_ = false;
                damage.add(areaOf(drawn_[i], viewport, outW, outH));  // gone
            }
        }
    }
    drawn_ = seen_;
    parts_ = damage.parts();
    // Much of the screen changed: one plain pass costs less than clipped ones.
    if (full || damage.area() * 2 > areaOfRect(out)) {
        parts_.assign(1, out);
        slowOnly_ = false;
    }
    if (parts_.empty()) {
        return 0;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (parts_.size() == 1 && parts_[0].w == outW && parts_[0].h == outH) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        render(screens, viewport);
        return 1;
    }
    for (const SDL_Rect& part : parts_) {
        // Black under the part, set rather than blended, then everything clipped to it.
        SDL_RenderSetClipRect(renderer_, &part);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &part);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        baseClip_ = &part;
        render(screens, viewport);
        baseClip_ = nullptr;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    return float(damage.area()) / float(areaOfRect(out));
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
    Vec2 topLeft = vp.canvasToWindow({r.x, r.y + r.h});
    Vec2 bottomRight = vp.canvasToWindow({r.x + r.w, r.y});
    orderCorners(topLeft, bottomRight);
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
    Corners corners = cornersOf(m, local);
    if (vp.mirrored() && !image.mirrors) {
        unmirror(corners);
    }
    drawQuad(texture, corners, colors, vp, opaque);
}

const TextCache::Entry* ElementRenderer::layText(const Element& e, const Text& text,
                                                 const CanvasViewport& vp, Corners& corners,
                                                 DrawnText* drawn) {
    if (text.text.empty() || text.fontSize <= 0 || text.color.a <= 0) {
        return nullptr;
    }
    const Affine2 m = e.rect().localToCanvas();
    const Rect local = e.rect().localRect();
    if (m.determinant() == 0) {
        return nullptr;
    }
    const Vec2 px = pixelScale(m, vp);
    // Glyphs are rasterised at the size they appear, so scaled-up labels stay sharp.
    const float unit = std::max(px.y, 1e-3f);
    // No text is drawn smaller than kMinTextPixels: small windows keep every label legible
    // (a label that then runs out of room is fitted or cut like any other).
    int pixelSize = std::max(kMinTextPixels, static_cast<int>(std::lround(text.fontSize * unit)));
    int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(std::fabs(local.w) * px.x))) : 0;
    const std::string* shown = &text.text;
    bool cut = false;
    const int boxWidth = static_cast<int>(std::floor(std::fabs(local.w) * px.x + 0.01f));
    const int boxHeight = static_cast<int>(std::floor(std::fabs(local.h) * unit + 0.01f));
    const int minPixelSize =
        std::max(kMinTextPixels,
                 static_cast<int>(std::lround(std::min(text.minFontSize, text.fontSize) * unit)));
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
        return nullptr;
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
    corners = cornersOf(m, Rect{x, y, w, h});
    if (drawn != nullptr) {
        // The glyphs' box: each line's em square, the line gap above and below left out.
        const float gap = float(texts_.lineSkip(*shown, pixelSize, text.bold) - pixelSize) / unit;
        const Rect ink{x, y + gap / 2, w, std::max(0.0f, h - gap)};
        *drawn = DrawnText{&e,
                           m.bounds(local),
                           m.bounds(ink),
                           float(pixelSize) / unit,
                           float(minPixelSize) / unit,
                           cut,
                           *shown};
    }
    return entry;
}

void ElementRenderer::drawText(const Element& e, const Text& text, const CanvasViewport& vp) {
    Corners corners{};
    DrawnText drawn{};
    const auto* entry = layText(e, text, vp, corners, drawnTexts != nullptr ? &drawn : nullptr);
    if (entry == nullptr) {
        return;
    }
    const SDL_Color c = toSdl(text.color);
    // A mirrored view mirrors where text is, never its letters.
    if (vp.mirrored()) {
        unmirror(corners);
    }
    drawQuad(entry->texture, corners, Colors{c, c, c, c}, vp);
    if (drawnTexts != nullptr) {
        drawnTexts->push_back(drawn);
    }
}

void ElementRenderer::drawQuad(SDL_Texture* texture, const Corners& corners, const Colors& colors,
                               const CanvasViewport& vp, bool opaque) {
    std::array<SDL_FPoint, 4> p{};
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 w = vp.canvasToWindow(corners[i]);
        p[i] = SDL_FPoint{w.x, w.y};
    }
    if (baseClip_ != nullptr) {
        // Drawing one part of the output: what lies wholly outside it is not even queued.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const SDL_FPoint& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        const SDL_Rect& c = *baseClip_;
        if (x1 < float(c.x) - 1 || y1 < float(c.y) - 1 || x0 > float(c.x + c.w) + 1 ||
            y0 > float(c.y + c.h) + 1) {
            return;
        }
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
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const bool scaled =
            std::fabs(dst.w - float(tw)) > 0.5f || std::fabs(dst.h - float(th)) > 0.5f;
        if (baseClip_ != nullptr && scaled && tw > 0 && th > 0) {
            // SDL's software renderer scales a tinted or blended copy through a scratch picture
            // of the whole destination, clip or not: copy only the texels that reach the part.
            const SDL_Rect& c = *baseClip_;
            const float kx = float(tw) / dst.w, ky = float(th) / dst.h;
            // Whole destination pixels per texel step keep the sampling where a whole copy puts
            // it; two texels more on each side feed the filter at the part's edges.
            const int sx0 = std::max(0, int(std::floor((float(c.x) - dst.x) * kx)) - 2);
            const int sy0 = std::max(0, int(std::floor((float(c.y) - dst.y) * ky)) - 2);
            const int sx1 = std::min(tw, int(std::ceil((float(c.x + c.w) - dst.x) * kx)) + 2);
            const int sy1 = std::min(th, int(std::ceil((float(c.y + c.h) - dst.y) * ky)) + 2);
            if (sx1 <= sx0 || sy1 <= sy0) {
                return true;
            }
            if (sx1 - sx0 < tw || sy1 - sy0 < th) {
                const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
                const SDL_FRect part{dst.x + float(sx0) / kx, dst.y + float(sy0) / ky,
                                     float(src.w) / kx, float(src.h) / ky};
                return SDL_RenderCopyF(renderer_, texture, &src, &part) == 0;
            }
        }
        return SDL_RenderCopyF(renderer_, texture, nullptr, &dst) == 0;
    }
    return SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                             mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0;
}

}  // namespace engine::sdl
