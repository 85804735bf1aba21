#pragma once
// Small value types of the canvas: vectors, colours, rectangles and 2D affine transforms.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace engine {

/// A 2D point or size on the canvas (canvas units, y up).
struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
    constexpr Vec2& operator+=(Vec2 b) { return *this = *this + b; }
    constexpr Vec2& operator-=(Vec2 b) { return *this = *this - b; }
    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y); }
};

/// A 3D vector (used for the scale of an element; z is carried but not drawn).
struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// A colour with straight alpha, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color a, Color b) = default;
    friend constexpr Color operator*(Color a, Color b) {
        return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
    }
    /// Colour from 0..255 channels.
    static constexpr Color fromRgba255(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// Colour from "#rrggbb" or "#rrggbbaa" (the '#' is optional); opaque white if malformed.
    static Color fromHex(std::string_view hex);
    /// The same colour with another alpha.
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

/// An axis-aligned rectangle: (x, y) is the bottom-left corner, w/h the size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(Rect a, Rect b) = default;
    /// True if p lies inside or on the border.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr Vec2 min() const { return {x, y}; }                     ///< Bottom-left corner.
    constexpr Vec2 max() const { return {x + w, y + h}; }             ///< Top-right corner.
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }  ///< Middle point.
    constexpr Vec2 size() const { return {w, h}; }                    ///< Width and height.
};

/// Liang-Barsky: narrows [t0, t1] to the part of the segment p + t d that lies inside r (its
/// border included); false if nothing is left. T is float, or double where d, the difference of
/// two finite floats, may overflow a float.
template <class T>
bool clipSegment(Rect r, T px, T py, T dx, T dy, T& t0, T& t1) {
    const auto edge = [&](T p, T q) {  // keeps the part where p * t <= q
        if (p == 0)
            return q >= 0;
        const T t = q / p;
        if (p < 0)
            t0 = t > t0 ? t : t0;
        else
            t1 = t < t1 ? t : t1;
        return t0 <= t1;
    };
    return edge(-dx, px - T(r.x)) && edge(dx, T(r.x) + T(r.w) - px) && edge(-dy, py - T(r.y)) &&
           edge(dy, T(r.y) + T(r.h) - py);
}

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    /// Translation, then rotation (degrees, counter-clockwise), then scale, applied right to left.
    static Affine2 trs(Vec2 t, float degrees, Vec2 s);
    /// Applies the transform to a point.
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Composition: (this * o).apply(p) == this->apply(o.apply(p)).
    Affine2 operator*(const Affine2& o) const;
    /// Determinant of the linear part; 0 when a scale is 0.
    constexpr float determinant() const { return a * d - b * c; }
    /// The inverse transform; identity if not invertible (check determinant() first).
    Affine2 inverse() const;
    /// The axis-aligned box around rectangle r after the transform.
    Rect bounds(Rect r) const;
};

/// Linear interpolation a + (b - a) * t.
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Linear interpolation of vectors.
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}
/// Linear interpolation of vectors.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
/// Linear interpolation of colours, channel by channel.
constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
/// Clamps v into [lo, hi].
constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace engine
