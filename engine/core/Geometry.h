#pragma once
// Points, sizes, rectangles and 2D affine transforms in design points (origin bottom-left, y up).
#include <algorithm>
#include <cmath>

namespace engine
{

struct Vec2
{
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::hypot(x, y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size
{
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float k) const { return {width * k, height * k}; }
};

struct Rect
{
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    Vec2 center() const { return {midX(), midY()}; }
    bool empty() const { return size.width <= 0 || size.height <= 0; }

    // Edges count as inside; a rectangle of zero width or height contains nothing.
    bool containsPoint(Vec2 p) const
    {
        return !empty() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only touch meet; one of zero width or height meets nothing.
    bool intersectsRect(const Rect& o) const
    {
        return !empty() && !o.empty() && maxX() >= o.minX() && o.maxX() >= minX() && maxY() >= o.minY() &&
               o.maxY() >= minY();
    }
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn clockwise (with y up).
    static AffineTransform rotationClockwise(float degrees)
    {
        const double r = degrees * M_PI / 180.0;
        const float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
        return {cs, -sn, sn, cs, 0, 0};
    }
    // Skew x by ax maps (x, y) to (x + tan(ax)·y, y); skew y by by maps it to (x, y + tan(by)·x).
    static AffineTransform skew(float axDegrees, float byDegrees)
    {
        const float tx = static_cast<float>(std::tan(axDegrees * M_PI / 180.0));
        const float ty = static_cast<float>(std::tan(byDegrees * M_PI / 180.0));
        return {1, ty, tx, 1, 0, 0};
    }

    // (this · o)(p) = this(o(p)).
    AffineTransform operator*(const AffineTransform& o) const
    {
        return {a * o.a + c * o.b,          b * o.a + d * o.b,          a * o.c + c * o.d,
                b * o.c + d * o.d,          a * o.tx + c * o.ty + tx,   b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverse() const
    {
        const float det = a * d - b * c;
        if (det == 0)
            return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The axis-aligned hull of a rectangle's four transformed corners.
    Rect applyToRect(const Rect& r) const
    {
        const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                           apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p)
        {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace engine
