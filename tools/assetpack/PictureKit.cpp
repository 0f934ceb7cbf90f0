/*
 * Reads where a picture sits in its scene from its manifest attributes, and supplies the colours,
 * the hash and the thick-line helpers that drawings share. The placement made here is what lets a
 * shape turn design points into picture pixels through its local() call. Both line helpers build
 * on the canvas's capsule, and nothing here keeps state apart from the fixed colour list.
 */
#include "PictureKit.h"

#include <vector>

namespace assetpack
{

Placement placementOf(const Asset& a)
{
    Placement p;
    p.w = a.width;
    p.h = a.height;
    if (const auto at = a.attributes.point("at"))
    {
        p.atX = at->x;
        p.atY = at->y;
        p.known = true;
    }
    if (const auto anchor = a.attributes.point("anchor"))
    {
        p.anchorX = anchor->x;
        p.anchorY = anchor->y;
    }
    // Placement::local divides by this, so it must not be zero.
    p.scale = a.attributes.number("scale", 1);
    return p;
}

Color hue(int index)
{
    static const std::vector<Color> colors = {Color::hex("#FF6B6B", {}), Color::hex("#FFA94D", {}),
                                              Color::hex("#FFD43B", {}), Color::hex("#69DB7C", {}),
                                              Color::hex("#38D9A9", {}), Color::hex("#4DABF7", {}),
                                              Color::hex("#9775FA", {}), Color::hex("#F783AC", {}),
                                              Color::hex("#A9E34B", {}), Color::hex("#66D9E8", {})};
    const int n = static_cast<int>(colors.size());
    // The remainder keeps its sign in C++, so n is added before the second one: index 11 gives
    // entry 0, and index 0 gives entry 9.
    return colors[static_cast<std::size_t>(((index - 1) % n + n) % n)];
}

std::uint32_t nameHash(const std::string& text)
{
    // FNV-1a in 32 bits: unsigned overflow wraps by definition, so a name hashes the same on every
    // run.
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

void curve(Canvas& c, double x0, double x1, const std::function<double(double)>& f, double radius,
           Color color)
{
    const int steps = 16;
    for (int i = 0; i < steps; ++i)
    {
        const double a = x0 + (x1 - x0) * i / steps;
        // Equal to the next step's a, so neighbouring capsules meet without gaps.
        const double b = x0 + (x1 - x0) * (i + 1) / steps;
        c.capsule(a, f(a), b, f(b), radius, color);
    }
}

void polyline(Canvas& c, const std::vector<Point>& points, double radius, Color color)
{
    // Adding to i, not subtracting from size(), keeps an empty list from wrapping around; fewer
    // than two points draw nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        c.capsule(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, radius, color);
}

} // namespace assetpack
