#include "platform/Math.h"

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
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
