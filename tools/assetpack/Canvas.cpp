#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetpack
{

Color Color::hex(const std::string& text, Color fallback)
{
    if (text.size() != 7 || text[0] != '#') return fallback;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return fallback;
    return {static_cast<float>((v >> 16) & 0xff) / 255.f, static_cast<float>((v >> 8) & 0xff) / 255.f,
            static_cast<float>(v & 0xff) / 255.f, 1.f};
}

Canvas::Canvas(int width, int height)
    : w(width), h(height), px(static_cast<std::size_t>(width * height) * 4, 0.f)
{
}

void Canvas::blend(int x, int y, Color c, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    float* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(double x0, double y0, double x1, double y1,
                  const std::function<double(double, double)>& distance, Color color)
{
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))) - 1);
    const int ix1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(x0, x1))) + 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))) - 1);
    const int iy1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(y0, y1))) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
        {
            const double d = distance(x + 0.5, y + 0.5);
            const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
            if (coverage > 0) blend(x, y, color, static_cast<float>(coverage));
        }
}

void Canvas::erase(double x0, double y0, double x1, double y1,
                   const std::function<double(double, double)>& distance)
{
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))) - 1);
    const int ix1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(x0, x1))) + 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))) - 1);
    const int iy1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(y0, y1))) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
        {
            const float keep =
                1.f - static_cast<float>(std::clamp(0.5 - distance(x + 0.5, y + 0.5), 0.0, 1.0));
            float* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
            for (int c = 0; c < 4; ++c)
                p[c] *= keep;
        }
}

double ellipseDistance(double x, double y, double cx, double cy, double rx, double ry)
{
    rx = std::max(rx, 0.5);
    ry = std::max(ry, 0.5);
    const double nx = (x - cx) / rx;
    const double ny = (y - cy) / ry;
    const double len = std::sqrt(nx * nx + ny * ny);
    // First-order distance: exact on circles, close enough on ellipses for a one-pixel edge.
    const double gx = nx / rx;
    const double gy = ny / ry;
    const double grad = std::sqrt(gx * gx + gy * gy);
    if (len < 1e-9 || grad < 1e-12) return -std::min(rx, ry);
    return (len - 1) * len / grad;
}

double roundRectDistance(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    const double hx = std::abs(x1 - x0) / 2;
    const double hy = std::abs(y1 - y0) / 2;
    radius = std::clamp(radius, 0.0, std::min(hx, hy));
    const double qx = std::abs(x - cx) - (hx - radius);
    const double qy = std::abs(y - cy) - (hy - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double segmentDistance(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

void Canvas::fillRect(double x0, double y0, double x1, double y1, Color color)
{
    roundRect(x0, y0, x1, y1, 0, color);
}

void Canvas::roundRect(double x0, double y0, double x1, double y1, double radius, Color color)
{
    fill(
        x0, y0, x1, y1, [=](double x, double y) { return roundRectDistance(x, y, x0, y0, x1, y1, radius); },
        color);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Color color)
{
    fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](double x, double y) { return ellipseDistance(x, y, cx, cy, rx, ry); }, color);
}

void Canvas::capsule(double ax, double ay, double bx, double by, double radius, Color color)
{
    fill(
        std::min(ax, bx) - radius, std::min(ay, by) - radius, std::max(ax, bx) + radius,
        std::max(ay, by) + radius,
        [=](double x, double y) { return segmentDistance(x, y, ax, ay, bx, by) - radius; }, color);
}

void Canvas::triangle(double ax, double ay, double bx, double by, double cx, double cy, Color color)
{
    const auto edge = [](double x, double y, double px0, double py0, double px1, double py1)
    {
        const double ex = px1 - px0;
        const double ey = py1 - py0;
        const double len = std::hypot(ex, ey);
        return len > 0 ? ((x - px0) * ey - (y - py0) * ex) / len : 0.0;
    };
    const double orient = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0 : -1.0;
    fill(
        std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
        [=](double x, double y)
        {
            return orient * std::max({edge(x, y, ax, ay, bx, by), edge(x, y, bx, by, cx, cy),
                                      edge(x, y, cx, cy, ax, ay)});
        },
        color);
}

void Canvas::polygon(const std::vector<double>& xy, Color color)
{
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    double x0 = xy[0], y0 = xy[1], x1 = xy[0], y1 = xy[1];
    for (std::size_t i = 1; i < n; ++i)
    {
        x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
    }
    fill(
        x0, y0, x1, y1,
        [&](double x, double y)
        {
            double nearest = 1e18;
            bool inside = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++)
            {
                const double ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
                nearest = std::min(nearest, segmentDistance(x, y, ax, ay, bx, by));
                if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) inside = !inside;
            }
            return inside ? -nearest : nearest;
        },
        color);
}

void Canvas::roundRectOutlined(double x0, double y0, double x1, double y1, double radius, Color fillColor,
                               Color outline, double width)
{
    roundRect(x0, y0, x1, y1, radius, outline);
    roundRect(x0 + width, y0 + width, x1 - width, y1 - width, std::max(0.0, radius - width), fillColor);
}

void Canvas::ellipseOutlined(double cx, double cy, double rx, double ry, Color fillColor, Color outline,
                             double width)
{
    ellipse(cx, cy, rx, ry, outline);
    ellipse(cx, cy, std::max(0.5, rx - width), std::max(0.5, ry - width), fillColor);
}

void Canvas::capsuleOutlined(double ax, double ay, double bx, double by, double radius, Color fillColor,
                             Color outline, double width)
{
    capsule(ax, ay, bx, by, radius, outline);
    capsule(ax, ay, bx, by, std::max(0.5, radius - width), fillColor);
}

void Canvas::ring(double cx, double cy, double radius, double thickness, Color color)
{
    const double half = thickness / 2;
    fill(
        cx - radius - half, cy - radius - half, cx + radius + half, cy + radius + half,
        [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - half; }, color);
}

void Canvas::verticalGradient(Color top, Color bottom)
{
    for (int row = 0; row < h; ++row)
    {
        const float t = h > 1 ? static_cast<float>(row) / static_cast<float>(h - 1) : 0.f;
        const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                      top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < w; ++x)
            blend(x, h - 1 - row, c, 1.f);
    }
}

void Canvas::boxBlur(int radius)
{
    if (radius <= 0) return;
    std::vector<float> tmp(px.size());
    const auto pass = [&](const std::vector<float>& src, std::vector<float>& dst, bool horizontal)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    float sum = 0;
                    int count = 0;
                    for (int k = -radius; k <= radius; ++k)
                    {
                        const int sx = horizontal ? x + k : x;
                        const int sy = horizontal ? y : y + k;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        sum += src[(static_cast<std::size_t>(sy) * w + sx) * 4 + c];
                        ++count;
                    }
                    dst[(static_cast<std::size_t>(y) * w + x) * 4 + c] = sum / static_cast<float>(count);
                }
    };
    pass(px, tmp, true);
    pass(tmp, px, false);
}

void Canvas::mirrorHorizontally()
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int c = 0; c < 4; ++c)
                std::swap(px[(static_cast<std::size_t>(y) * w + x) * 4 + c],
                          px[(static_cast<std::size_t>(y) * w + (w - 1 - x)) * 4 + c]);
}

std::vector<std::uint8_t> Canvas::toRGBA() const
{
    std::vector<std::uint8_t> out(px.size());
    for (std::size_t i = 0; i < px.size(); i += 4)
    {
        const float a = std::clamp(px[i + 3], 0.f, 1.f);
        for (int c = 0; c < 3; ++c)
        {
            const float straight = a > 0 ? px[i + c] / a : 0.f;
            out[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.f, 1.f) * 255.f));
        }
        out[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
    }
    return out;
}

} // namespace assetpack
