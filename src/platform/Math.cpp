/*
 * Turns hex text into colours and builds, composes, inverts and applies 2D affine matrices in
 * which (a, b) is the image of the x axis and (c, d) that of the y axis. Input without a result
 * gives a default value, opaque white or the identity, instead of an error.
 */
#include "platform/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::fromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8)
        return {};
    // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" fills 255, 128, 0 and
    // leaves the fourth.
    int ch[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return {};
        ch[i] = hi * 16 + lo;
    }
    return fromRgba255(ch[0], ch[1], ch[2], ch[3]);
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 s) {
    if (degrees == 0)
        return {s.x, 0, 0, s.y, t.x, t.y};  // most rects: no trigonometry
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::inverse() const {
    const float det = determinant();
    if (det == 0)
        return {};
    // With scale 2 and tx 6, ia is 0.5 and the new tx is -3, so 10 maps back to 2.
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Takes all four corners, since rotation can make any of them the extreme: the unit square turned
// by 45 degrees spans x from about -0.707 to 0.707.
Rect Affine2::bounds(Rect r) const {
    const Vec2 c[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}),
                       apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
