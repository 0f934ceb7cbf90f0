// The ear surgery's props: the medicine bottle and dropper, the x-ray and nerves, the mixing bowl
// and spoon, the germ close-up and the nerve strands.
#include "PictureKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace assetpack
{
namespace
{

// Heights hang from the mouth. The shoulder sits 16% below it but at least 12, a floor that takes
// over for a mouth under 75. At h = 200 the mouth is at 172 and the shoulder at about 144.5.
void bottleShape(Ctx& k)
{
    const double mouth = k.a.attributes.number("mouth", k.h * 0.86);
    const double neck = std::min(k.w * 0.18, 16.0);
    const double shoulder = mouth - std::max(12.0, (mouth)*0.16);
    k.c.roundRectOutlined(4, 1, k.w - 4, shoulder, std::min(k.w * 0.3, 22.0), k.fill, k.line, 3);
    k.c.roundRectOutlined(k.w / 2 - neck, shoulder - 6, k.w / 2 + neck, mouth, 4, k.fill.lighter(0.3f),
                          k.line, 3);
    // The label settings below follow this panel: it spans 0.35 to 0.7 of the shoulder height, and
    // the label's 0.34 just fits. Change them together.
    k.c.roundRect(8, shoulder * 0.35, k.w - 8, shoulder * 0.7, 6, kWhite.withAlpha(0.75f));
    k.labelY = shoulder * 0.52;
    k.labelH = shoulder * 0.34;
    k.labelW = k.w - 14;
}

void bulb(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h * 0.6, k.w / 2 - 3, k.h * 0.38, k.fill, k.line, 3);
    k.c.roundRectOutlined(k.w * 0.2, 2, k.w * 0.8, k.h * 0.3, 4, Color::hex("#CFD8DC", {}), kInk, 2);
    k.labelMax = 10;
}

void squeeze(Ctx& k)
{
    const double f = k.a.attributes.number("squeeze", 1);
    // Only the half width is scaled. At w = 100 and squeeze 0.5 it is (50 - 4) * 0.5 = 23, so the
    // body runs from x 27 to 73 at its usual height.
    const double half = (k.w / 2 - 4) * f;
    k.c.roundRectOutlined(k.w / 2 - half, 22, k.w / 2 + half, k.h - 2, 10, k.fill, Color::hex("#4A90C2", {}),
                          3);
    k.c.triangle(k.w / 2 - 8, 24, k.w / 2 + 8, 24, k.w / 2, 2, Color::hex("#4A90C2", {}));
    k.labelMax = 9;
}

void drop(Ctx& k)
{
    // Both parts share one colour and have no outline, so their overlap is invisible. The
    // triangle's base is narrower than the ellipse at that height, which hides its corners.
    k.c.ellipse(k.w / 2, k.h * 0.36, k.w / 2 - 1, k.h * 0.34, k.fill);
    k.c.triangle(k.w * 0.08, k.h * 0.42, k.w * 0.92, k.h * 0.42, k.w / 2, k.h - 1, k.fill);
    k.c.ellipse(k.w * 0.38, k.h * 0.4, 3, 4, kWhite.withAlpha(0.8f));
    k.label = false;
}

void skull(Ctx& k)
{
    const Color bone = Color::hex("#CFE8FF", {});
    k.c.roundRect(2, 2, k.w - 2, k.h - 2, 30, k.fill);
    const double cx = k.w / 2;
    k.c.ring(cx, k.h * 0.6, std::min(k.w, k.h) * 0.36, 10, bone);
    k.c.ellipse(cx - 70, k.h * 0.55, 40, 32, bone.withAlpha(0.7f));
    k.c.ellipse(cx + 70, k.h * 0.55, 40, 32, bone.withAlpha(0.7f));
    k.c.triangle(cx - 22, k.h * 0.38, cx + 22, k.h * 0.38, cx, k.h * 0.5, bone);
    curve(
        k.c, cx - 110, cx + 110, [&](double x) { return k.h * 0.25 + std::pow((x - cx) / 110, 2) * 40; }, 6,
        bone);
    if (k.a.attributes.number("nose", 0) != 0)
        for (int i = 0; i < 5; ++i)
            k.c.capsule(cx - 30 + i * 15, k.h * 0.42, cx - 20 + i * 10, k.h * 0.52, 5,
                        Color::hex("#FFE066", {}));
    k.labelY = k.h * 0.12;
    k.labelH = 40;
}

void nerve(Ctx& k)
{
    for (int i = 0; i < 6; ++i)
    {
        // Even pieces run from right to left and odd ones back, so each starts where the last
        // ended. At h = 140 a piece is 20 tall and the chain goes from y 10 to 130.
        const double y0 = 10 + i * (k.h - 20) / 6, y1 = 10 + (i + 1) * (k.h - 20) / 6;
        const double x0 = k.w / 2 + ((i % 2) ? -22 : 22), x1 = k.w / 2 + ((i % 2) ? 22 : -22);
        k.c.capsuleOutlined(x0, y0, x1, y1, 8, k.fill, k.fill.darker(0.6f), 2);
    }
    k.labelMax = 14;
}

// Back and front use the same centre and outer radii, so the two pictures line up at one size and
// place, and something drawn between them seems to sit inside.
void bowl(Ctx& k, bool front)
{
    const double cx = k.w / 2, cy = k.h * 0.62;
    if (!front)
    {
        k.c.fill(
            0, 0, k.w, cy,
            [=](double x, double y)
            { return std::max(ellipseDistance(x, y, cx, cy, k.w / 2 - 2, cy - 2), y - cy); },
            k.fill);
        k.c.ellipseOutlined(cx, cy, k.w / 2 - 2, k.h * 0.18, k.fill.darker(0.7f), k.line, 4);
    }
    else
    {
        k.c.fill(
            0, 0, k.w, cy,
            [=](double x, double y)
            {
                // Signed distances are below zero inside, so max intersects shapes and a minus
                // sign cuts one out. The outer edge bottoms out at 2 and the cut at cy + 8 - (cy -
                // 20) = 28, leaving a wall 26 thick for the label.
                return std::max({ellipseDistance(x, y, cx, cy, k.w / 2 - 2, cy - 2), y - cy,
                                 -ellipseDistance(x, y, cx, cy + 8, k.w / 2 - 16, cy - 20)});
            },
            k.fill);
        k.labelY = 18;
        k.labelH = 26;
    }
}

void spoon(Ctx& k)
{
    k.c.capsuleOutlined(k.w / 2, k.h - 10, k.w / 2, 40, 7, k.fill, k.line, 2);
    // The head keeps a fixed place, x 3 to 47, while the handle follows the width; they share a
    // centre line at a width of 50. Drawn second, it covers the handle's end.
    k.c.ellipseOutlined(25, 22, 22, 20, k.fill, k.line, 3);
    k.labelX = k.w / 2;
    k.labelY = k.h * 0.6;
    k.labelMax = 9;
}

void canal(Ctx& k, bool front)
{
    const double cx = k.w / 2, cy = k.h / 2;
    if (!front)
    {
        k.c.ellipseOutlined(cx, cy, k.w / 2 - 4, k.h / 2 - 4, k.fill, k.fill.darker(0.7f), 6);
        k.c.ellipse(cx, cy, k.w * 0.32, k.h * 0.3, Color::hex("#B5523B", {}));
        k.c.ellipse(cx, cy, k.w * 0.2, k.h * 0.18, Color::hex("#7A2E22", {}));
        k.labelY = k.h * 0.1;
        k.labelH = 40;
    }
    else
    {
        k.c.fill(
            0, 0, k.w, k.h,
            [=](double x, double y)
            {
                // The hole must stay larger than the inner ellipses of the back picture, or the
                // ring would cover them: 0.42 of the width against 0.32, and 0.4 of the height
                // against 0.3.
                return std::max(ellipseDistance(x, y, cx, cy, k.w / 2 - 4, k.h / 2 - 4),
                                -ellipseDistance(x, y, cx, cy, k.w * 0.42, k.h * 0.4));
            },
            k.fill);
        k.labelY = k.h * 0.9;
        k.labelH = 40;
    }
}

// A point of the Catmull-Rom curve through p1 and p2 (p0 and p3 their neighbours), t in 0..1.
Point catmullRom(Point p0, Point p1, Point p2, Point p3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    // Gives b at t = 0 and c at t = 1, with slopes (c - a) / 2 and (d - b) / 2, so neighbouring
    // spans meet without a kink. For 0, 10, 20, 30 at t = 0.5 it gives 15.
    const auto f = [&](double a, double b, double c, double d) {
        return 0.5 *
               (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

// A nerve strand from one end to the other (ends=X1,Y1,X2,Y2), through via="X,Y;..." where it must
// go round the other strands; a broken one has a gap in its middle. Design points.
void strand(Ctx& k)
{
    const auto n = k.a.attributes.numbers("ends");
    // Too few numbers draw nothing and leave the label settings untouched.
    if (n.size() < 4) return;
    std::vector<Point> knots = {k.place.local(n[0], n[1])};
    const auto via = k.a.attributes.numbers("via");
    // Read in pairs; a lone last number is dropped.
    for (std::size_t i = 0; i + 1 < via.size(); i += 2)
        knots.push_back(k.place.local(via[i], via[i + 1]));
    knots.push_back(k.place.local(n[2], n[3]));
    const bool broken = k.a.attributes.number("broken", 0) != 0;
    const bool wavy = via.empty(); // a straight run gets a gentle wave
    std::vector<Point> path;
    const int perSpan = 24;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i)
    {
        // At either end of the strand the end knot stands in for the neighbour it lacks. A span
        // stops short of t = 1, since that point opens the next span, and the last knot is added
        // after the loop. A straight run has 24 + 1 = 25 points.
        const Point p0 = knots[i == 0 ? 0 : i - 1], p3 = knots[std::min(knots.size() - 1, i + 2)];
        for (int j = 0; j < perSpan; ++j)
            path.push_back(catmullRom(p0, knots[i], knots[i + 1], p3, static_cast<double>(j) / perSpan));
    }
    path.push_back(knots.back());
    if (wavy)
    {
        const Point a = knots.front(), b = knots.back();
        const double len = std::max(1.0, std::hypot(b.x - a.x, b.y - a.y));
        for (std::size_t i = 0; i < path.size(); ++i)
        {
            // Three half waves, zero at both ends, so the strand still meets its end rings. Of 25
            // points, index 4 moves 10 to one side, 12 to the other and 20 back again, at right
            // angles to the line between the ends.
            const double wave = std::sin(static_cast<double>(i) / (path.size() - 1) * M_PI * 3) * 10;
            path[i] = {path[i].x - (b.y - a.y) / len * wave, path[i].y + (b.x - a.x) / len * wave};
        }
    }
    // Outline first, then the strand over it, so the pieces join without seams. A whole strand is
    // drawn a little wider, so it covers the broken one it is laid over, gap and ends included.
    const std::size_t gap0 = path.size() * 9 / 25, gap1 = path.size() * 16 / 25;
    // The end index is exclusive, so passing gap0 + 1 finishes on point gap0. With 25 points the
    // first piece stops at 9 and the second starts at 16.
    const auto run = [&](std::size_t from, std::size_t to, double radius, Color color)
    {
        for (std::size_t i = from; i + 1 < to; ++i)
            k.c.capsule(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, radius, color);
    };
    if (broken)
    {
        for (const auto& [radius, color] : {std::pair{11.0, k.fill.darker(0.6f)}, {9.0, k.fill}})
        {
            run(0, gap0 + 1, radius, color);
            run(gap1, path.size(), radius, color);
        }
        // Frayed fibres where each piece snapped, splayed into the gap.
        for (const auto& [at, from] : {std::pair{gap0, gap0 - 1}, {gap1, gap1 + 1}})
        {
            // The direction is taken from the neighbour on the piece's own side, so it points
            // forward at gap0 and backward at gap1, into the gap from both.
            const double dx = path[at].x - path[from].x, dy = path[at].y - path[from].y;
            const double len = std::max(1e-6, std::hypot(dx, dy));
            for (const double turn : {-0.55, 0.0, 0.55})
            {
                const double ux = (dx * std::cos(turn) - dy * std::sin(turn)) / len,
                             uy = (dy * std::cos(turn) + dx * std::sin(turn)) / len;
                k.c.capsule(path[at].x, path[at].y, path[at].x + ux * 16, path[at].y + uy * 16, 3.4,
                            k.fill.darker(0.6f));
                k.c.capsule(path[at].x, path[at].y, path[at].x + ux * 15, path[at].y + uy * 15, 2, k.fill);
            }
        }
        // Where the strand is missing, a dotted trail says it wants joining.
        double since = 0;
        for (std::size_t i = gap0 + 1; i < gap1; ++i)
        {
            // Distance is summed along the path, and a dot lands on the first point at least 12
            // past the previous dot. Points 5 apart therefore give dots 15 apart.
            since += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
            if (since < 12 || i + 1 >= gap1) continue;
            since = 0;
            k.c.ellipse(path[i].x, path[i].y, 3.5, 3.5, kWhite.withAlpha(0.85f));
        }
    }
    else
    {
        run(0, path.size(), 13, k.fill.darker(0.6f));
        run(0, path.size(), 11, k.fill);
        run(0, path.size(), 3, k.fill.lighter(0.6f)); // the wire's bright core
    }
    // The two ends: on a broken strand the bright rings the finger joins, on a whole one solid knots.
    for (const Point& p : {knots.front(), knots.back()})
        if (broken)
        {
            k.c.ellipseOutlined(p.x, p.y, 18, 18, kWhite, kWorkingEnd, 5);
            k.c.ellipse(p.x, p.y, 6, 6, kWorkingEnd);
        }
        else
            k.c.ellipseOutlined(p.x, p.y, 20, 20, k.fill.darker(0.85f), kWhite, 5);
    const Point m = path[path.size() / 2];
    k.labelX = m.x;
    k.labelY = m.y + 26;
    k.labelW = 140;
    k.labelH = 26;
    k.labelMax = 16;
}

} // namespace

// The bowl and the canal take an extra flag, which the lambdas fix to give each a back and a front
// entry.
void addEarShapes(ShapeTable& shapes)
{
    shapes.insert({{"bottle", bottleShape},
                   {"bulb", bulb},
                   {"squeeze", squeeze},
                   {"drop", drop},
                   {"skull", skull},
                   {"nerve", nerve},
                   {"bowl", [](Ctx& c) { bowl(c, false); }},
                   {"bowl_front", [](Ctx& c) { bowl(c, true); }},
                   {"spoon", spoon},
                   {"canal", [](Ctx& c) { canal(c, false); }},
                   {"canal_front", [](Ctx& c) { canal(c, true); }},
                   {"strand", strand}});
}

} // namespace assetpack
