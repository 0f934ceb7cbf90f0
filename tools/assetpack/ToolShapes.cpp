// Every dragged tool, drawn as the thing it is, and the cards of the tool panels that show them.
//
// The rule for every tool: it is drawn along its axis, from its back end to its working end, and its
// working end (the tweezers' points, the nozzle, the lens's cross, the bristles, the needle) sits
// exactly on the tool's tip marker, in the working-end pink on a yellow glow, so that a child who
// steers that end along the hint hand's path succeeds. The tip is the line's tip= (a point in the
// picture, origin bottom-left) or its anchor point + probe= (where the aim dot sits from the point the
// finger holds). The back end is back=, or the picture's edge straight behind the tip through the
// anchor, so the finger holds the tool's body.
#include "PictureKit.h"
#include "SyringeLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace assetpack
{
namespace
{

// A frame along the tool: `along` from the back end towards the tip, `across` to the side that faces
// up (or right, for a tool that points straight up or down).
struct Axis
{
    Point back, tip;
    double length = 1, ux = 1, uy = 0, nx = 0, ny = 1;

    Axis(Point b, Point t) : back(b), tip(t)
    {
        length = std::max(1.0, std::hypot(t.x - b.x, t.y - b.y));
        ux = (t.x - b.x) / length;
        uy = (t.y - b.y) / length;
        nx = -uy;
        ny = ux;
        if (ny < 0 || (ny == 0 && nx < 0)) nx = -nx, ny = -ny;
    }
    Point at(double along, double across) const
    {
        return {back.x + ux * along + nx * across, back.y + uy * along + ny * across};
    }
    double alongOf(double x, double y) const { return (x - back.x) * ux + (y - back.y) * uy; }
    double acrossOf(double x, double y) const { return (x - back.x) * nx + (y - back.y) * ny; }
};

// A part of a tool in axis coordinates: its box and its signed distance (negative inside).
struct Part
{
    double a0, a1, b0, b1;
    std::function<double(double, double)> distance;
};

void paint(Canvas& c, const Axis& ax, const Part& part, Color fill, std::optional<Color> outline = {},
           double width = 0)
{
    const double grow = outline ? width : 0;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const double a : {part.a0 - grow, part.a1 + grow})
        for (const double b : {part.b0 - grow, part.b1 + grow})
        {
            const Point p = ax.at(a, b);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    const auto local = [&](double x, double y) { return part.distance(ax.alongOf(x, y), ax.acrossOf(x, y)); };
    if (outline)
        c.fill(
            x0, y0, x1, y1, [&](double x, double y) { return local(x, y) - width; }, *outline);
    c.fill(x0, y0, x1, y1, local, fill);
}

// A rounded bar from a0 to a1, `half` to each side of the axis line moved by `offset`.
Part bar(double a0, double a1, double half, double radius, double offset = 0)
{
    return {a0, a1, offset - half, offset + half, [=](double a, double b) {
                return roundRectDistance(a, b, a0, offset - half, a1, offset + half, radius);
            }};
}

// A trapezoid from half-width h0 at a0 to h1 at a1 (a nozzle, a funnel, a neck).
Part taper(double a0, double a1, double h0, double h1)
{
    const double slope = (h1 - h0) / std::max(1e-6, a1 - a0);
    const double norm = std::sqrt(1 + slope * slope);
    return {a0, a1, -std::max(h0, h1), std::max(h0, h1),
            [=](double a, double b)
            {
                const double half = h0 + slope * (std::clamp(a, a0, a1) - a0);
                return std::max({a0 - a, a - a1, (std::abs(b) - half) / norm});
            }};
}

Part blob(double a, double b, double ra, double rb)
{
    return {a - ra, a + ra, b - rb, b + rb,
            [=](double x, double y) { return ellipseDistance(x, y, a, b, ra, rb); }};
}

// The yellow glow behind a working end of radius r.
void glow(Canvas& c, Point p, double r)
{
    c.ellipse(p.x, p.y, r * 1.9, r * 1.9, kGlow.withAlpha(0.6f));
    c.ring(p.x, p.y, r * 1.9 - 1.5, 3, kGlow.darker(0.85f));
}

// The working end itself: a pink spot with a white rim, exactly on the tip.
void workingSpot(Canvas& c, Point p, double r)
{
    c.ellipseOutlined(p.x, p.y, r, r, kWorkingEnd, kWhite, std::max(2.0, r * 0.22));
}

// The tool's own colour: tool_color= on a card, color= on the tool's own picture, else its usual one.
Color bodyColor(const Ctx& k, const char* usual)
{
    if (k.a.attributes.has("tool_color")) return Color::hex(k.a.attributes.text("tool_color"), {});
    if (k.a.kind == "tool" && k.a.attributes.has("color")) return k.fill;
    return Color::hex(usual, {});
}

struct Pose
{
    Point back, tip;
    double t; // the tool's thickness, which sizes its parts
};

using ToolDrawer = void (*)(Ctx& k, const Pose& pose);

std::optional<Point> tipOf(const Ctx& k)
{
    if (const auto tip = k.a.attributes.point("tip")) return tip;
    if (const auto probe = k.a.attributes.point("probe"))
        return Point{k.place.anchor().x + probe->x, k.place.anchor().y + probe->y};
    return std::nullopt;
}

// The last point inside the picture (inset by margin) on the ray from the tip through the anchor.
Point behind(Point tip, Point anchor, double w, double h, double margin)
{
    const auto inside = [&](Point p)
    { return p.x >= margin && p.x <= w - margin && p.y >= margin && p.y <= h - margin; };
    const Point start{std::clamp(anchor.x, margin, w - margin), std::clamp(anchor.y, margin, h - margin)};
    const double dx = start.x - tip.x, dy = start.y - tip.y, len = std::hypot(dx, dy);
    if (len < 1) return {w - margin, margin};
    Point p = start;
    for (double s = 1; s < w + h; s += 1)
    {
        const Point q{start.x + dx / len * s, start.y + dy / len * s};
        if (!inside(q)) break;
        p = q;
    }
    return p;
}

Pose toolPose(const Ctx& k)
{
    const double t = k.a.attributes.number("thick", std::clamp(std::min(k.w, k.h) * 0.22, 10.0, 46.0));
    const Point tip = tipOf(k).value_or(Point{k.w * 0.85, k.h * 0.5});
    const Point back =
        k.a.attributes.point("back").value_or(behind(tip, k.place.anchor(), k.w, k.h, t * 0.6));
    return {back, tip, t};
}

// --- The tools ---

void tweezers(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const bool open = k.a.attributes.number("open", 0) != 0;
    const Color metal = bodyColor(k, "#9FB6C8"), edge = metal.darker(0.5f);
    const double mid = open ? t * 0.7 : t * 0.5, end = open ? t * 0.2 : t * 0.1;
    glow(k.c, p.tip, t * 0.45);
    for (const double side : {-1.0, 1.0})
    {
        const std::vector<Point> arm = {ax.at(t * 0.3, side * t * 0.2), ax.at(L * 0.55, side * mid),
                                        ax.at(L, side * end)};
        polyline(k.c, arm, t * 0.2, edge);
        polyline(k.c, arm, t * 0.2 - 2.5, metal);
        for (int i = 0; i < 3; ++i) // grip ridges
        {
            const double a = L * (0.32 + 0.06 * i), b = side * (t * 0.2 + (mid - t * 0.2) * a / (L * 0.55));
            k.c.capsule(ax.at(a, b - t * 0.1).x, ax.at(a, b - t * 0.1).y, ax.at(a, b + t * 0.1).x,
                        ax.at(a, b + t * 0.1).y, 1.5, edge);
        }
    }
    paint(k.c, ax, bar(0, t * 0.8, t * 0.42, t * 0.4), metal, edge, 2.5);
    for (const double side : {-1.0, 1.0})
        paint(k.c, ax, blob(L, side * end, t * 0.36, t * 0.26), kWorkingEnd, kWhite, 2);
}

// A doctor's hand-held scanner: a chunky handle with a button, a head that holds the screen, and on
// the side facing the tip a white ear cone whose end shines, the working end.
void scanner(Ctx& k, const Pose& p)
{
    const double t = p.t;
    const Color body = bodyColor(k, "#21A6A0"), edge = body.darker(0.5f);
    const Color cone = Color::hex("#F4F7F9", {}), coneEdge = Color::hex("#7D8F9B", {});
    // The head holds the screen (screen=X,Y,W,H in the picture: where the display sprite sits).
    const auto s = k.a.attributes.numbers("screen");
    const Axis ax(p.back, p.tip);
    const Point c = s.size() == 4 ? Point{s[0], s[1]} : ax.at(ax.length * 0.6, 0);
    const double sw = s.size() == 4 ? s[2] : t * 2.4, sh = s.size() == 4 ? s[3] : t * 1.5;
    const double hx0 = c.x - sw / 2 - t * 0.35, hx1 = c.x + sw / 2 + t * 0.35;
    const double hy0 = c.y - sh / 2 - t * 0.35, hy1 = c.y + sh / 2 + t * 0.35;
    const Point neck{std::clamp(p.back.x, hx0 + t * 0.6, hx1 - t * 0.6), std::clamp(p.back.y, hy0, hy1)};
    glow(k.c, p.tip, t * 0.5);
    // The handle, thicker towards the head, ridged where the hand holds it.
    const Axis grip(p.back, neck);
    paint(k.c, grip, taper(0, grip.length, t * 0.5, t * 0.62), body, edge, 3);
    paint(k.c, grip, blob(0, 0, t * 0.5, t * 0.5), body, edge, 3);
    for (int i = 0; i < 4; ++i)
        paint(
            k.c, grip,
            bar(grip.length * (0.1 + 0.08 * i), grip.length * (0.1 + 0.08 * i) + t * 0.14, t * 0.5, t * 0.07),
            edge);
    paint(k.c, grip, blob(grip.length * 0.72, 0, t * 0.22, t * 0.22), kGlow, edge, 2.5); // its button
    // The ear cone: wide at the head, narrow at the tip.
    const Axis nose({hx0 + t * 0.4, c.y}, p.tip);
    paint(k.c, nose, taper(0, nose.length, t * 1.0, t * 0.34), cone, coneEdge, 3);
    paint(k.c, nose, bar(0, t * 0.5, t * 1.1, t * 0.12), Color::hex("#CFD8DC", {}), coneEdge, 2.5);
    k.c.roundRectOutlined(hx0, hy0, hx1, hy1, t * 0.35, body, edge, 3);
    k.c.ellipse(c.x, hy1 - t * 0.17, sw * 0.35, t * 0.08, kWhite.withAlpha(0.45f));
    k.c.roundRect(c.x - sw / 2, c.y - sh / 2, c.x + sw / 2, c.y + sh / 2, t * 0.15,
                  Color::hex("#17313B", {}));
    curve(
        k.c, c.x - sw * 0.4, c.x + sw * 0.4,
        [&](double x) { return c.y + std::sin((x - c.x) / sw * 12) * sh * 0.22; }, std::max(1.5, t * 0.05),
        Color::hex("#4BE3A0", {}));
    // The light at the cone's end: short rays round a bright pink lamp.
    for (const double a : {-0.7, 0.0, 0.7})
    {
        const double ca = std::cos(a), sa = std::sin(a);
        const double dx = nose.ux * ca - nose.uy * sa, dy = nose.uy * ca + nose.ux * sa;
        k.c.capsuleOutlined(p.tip.x + dx * t * 0.45, p.tip.y + dy * t * 0.45, p.tip.x + dx * t * 0.8,
                            p.tip.y + dy * t * 0.8, std::max(2.0, t * 0.06), kWhite, kGlow.darker(0.7f), 1.5);
    }
    workingSpot(k.c, p.tip, t * 0.3);
    k.c.ellipse(p.tip.x - t * 0.09, p.tip.y + t * 0.09, t * 0.08, t * 0.08, kWhite.withAlpha(0.85f));
}

void dropper(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color bulb = bodyColor(k, "#FF8A3D"), glass = Color::hex("#D6F1FF", {}),
                edge = Color::hex("#4A7A96", {});
    glow(k.c, p.tip, t * 0.35);
    paint(k.c, ax, taper(L * 0.36, L * 0.88, t * 0.36, t * 0.28), glass, edge, 2.5);
    paint(k.c, ax, taper(L * 0.56, L * 0.88, t * 0.24, t * 0.18), Color::hex("#4DA6FF", {}));
    paint(k.c, ax, taper(L * 0.88, L, t * 0.26, t * 0.1), glass, edge, 2);
    paint(k.c, ax, blob(L * 0.17, 0, L * 0.17, t * 0.7), bulb, bulb.darker(0.55f), 3);
    paint(k.c, ax, bar(L * 0.3, L * 0.38, t * 0.48, t * 0.1), bulb.darker(0.8f), bulb.darker(0.5f), 2);
    paint(k.c, ax, blob(L, 0, t * 0.3, t * 0.26), kWorkingEnd, kWhite, 2); // the drop
}

void germSpray(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color body = bodyColor(k, "#3DBB6E"), edge = body.darker(0.5f);
    glow(k.c, p.tip, t * 0.3);
    paint(k.c, ax, taper(L * 0.58, L * 0.72, t * 0.95, t * 0.42), body, edge, 3);
    paint(k.c, ax, bar(0, L * 0.6, t * 0.95, t * 0.4), body, edge, 3);
    paint(k.c, ax, bar(L * 0.7, L * 0.8, t * 0.42, t * 0.08), body.lighter(0.3f), edge, 2.5);
    paint(k.c, ax, bar(L * 0.78, L * 0.92, t * 0.6, t * 0.2), Color::hex("#2E4756", {}), kInk, 2);
    paint(k.c, ax, taper(L * 0.9, L, t * 0.24, t * 0.18), Color::hex("#2E4756", {}), kInk, 2);
    // A germ struck through on the label: this spray kills germs.
    const Point g = ax.at(L * 0.32, 0);
    const double r = t * 0.55;
    k.c.ellipse(g.x, g.y, r * 1.25, r * 1.25, kWhite);
    for (int i = 0; i < 8; ++i)
    {
        const double a = i * M_PI / 4;
        k.c.ellipse(g.x + std::cos(a) * r * 0.75, g.y + std::sin(a) * r * 0.75, r * 0.22, r * 0.22,
                    Color::hex("#7ED957", {}).darker(0.75f));
    }
    k.c.ellipse(g.x, g.y, r * 0.62, r * 0.62, Color::hex("#7ED957", {}));
    k.c.ring(g.x, g.y, r * 1.05, std::max(2.0, r * 0.18), kRed);
    k.c.capsule(g.x - r * 0.74, g.y + r * 0.74, g.x + r * 0.74, g.y - r * 0.74, std::max(1.0, r * 0.09),
                kRed);
    workingSpot(k.c, p.tip, t * 0.28);
}

// A squeeze bulb at the back, a ribbed hose and a clear nozzle that narrows to the pink mouth at
// the tip: the pump the child squeezes and the end that sucks.
void suctionTube(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color body = bodyColor(k, "#8E6CD9"), edge = body.darker(0.5f);
    const Color glass = Color::hex("#E8F6FF", {}), glassEdge = Color::hex("#5B7F99", {});
    glow(k.c, p.tip, t * 0.45);
    paint(k.c, ax, bar(L * 0.2, L * 0.8, t * 0.2, t * 0.2), body.lighter(0.25f), edge, 2.5);
    for (int i = 0; i < 9; ++i) // the hose's ribs
        paint(k.c, ax, bar(L * (0.3 + 0.055 * i), L * (0.3 + 0.055 * i) + t * 0.09, t * 0.22, t * 0.04),
              edge);
    paint(k.c, ax, taper(L * 0.8, L, t * 0.34, t * 0.17), glass, glassEdge, 2.5);
    paint(k.c, ax, bar(L * 0.77, L * 0.83, t * 0.38, t * 0.08), body.darker(0.8f), edge, 2.5);
    // The bulb, round and soft, with a neck into the hose.
    paint(k.c, ax, taper(L * 0.14, L * 0.26, t * 0.5, t * 0.26), body, edge, 3);
    paint(k.c, ax, blob(L * 0.13, 0, L * 0.12, t * 0.82), body, edge, 3);
    paint(k.c, ax, blob(L * 0.15, t * 0.35, L * 0.05, t * 0.16), kWhite.withAlpha(0.45f));
    // The mouth of the nozzle: a pink rim round a dark opening.
    paint(k.c, ax, blob(L, 0, t * 0.2, t * 0.26), kWorkingEnd, kWhite, 2.5);
    paint(k.c, ax, blob(L, 0, t * 0.08, t * 0.13), Color::hex("#7A1E3A", {}));
}

// The lens's tip is its centre; the handle runs towards the back end.
void lens(Ctx& k, const Pose& p)
{
    const Point c = p.tip;
    const double room = std::min({c.x, k.w - c.x, c.y, k.h - c.y});
    const double r = k.a.attributes.number("radius", room * 0.64);
    const Color frame = bodyColor(k, "#37474F");
    const Axis ax(p.back, c);
    // Handle first: the ring and the glass lie over its end.
    const Point h0 = ax.at(0, 0), h1 = ax.at(ax.length - r, 0);
    k.c.capsuleOutlined(h0.x, h0.y, h1.x, h1.y, std::max(5.0, r * 0.17), Color::hex("#8D6E63", {}), kInk,
                        2.5);
    // The glass stays see-through: this picture also cuts the x-ray hole the lens looks through.
    k.c.ellipse(c.x, c.y, r, r, Color::hex("#BDE7FF", {}).withAlpha(0.3f));
    k.c.ring(c.x, c.y, r - r * 0.1, r * 0.2, frame);
    k.c.ellipse(c.x - r * 0.38, c.y + r * 0.4, r * 0.2, r * 0.1, kWhite.withAlpha(0.7f));
    // The working end: a small pink cross-hair at the very centre.
    const double s = std::max(6.0, r * 0.22);
    k.c.ellipse(c.x, c.y, s * 1.6, s * 1.6, kGlow.withAlpha(0.45f));
    k.c.capsule(c.x - s * 1.5, c.y, c.x + s * 1.5, c.y, std::max(1.5, s * 0.18), kWorkingEnd);
    k.c.capsule(c.x, c.y - s * 1.5, c.x, c.y + s * 1.5, std::max(1.5, s * 0.18), kWorkingEnd);
    workingSpot(k.c, c, s * 0.6);
}

// A tissue or a towel works with its whole cloth: it is drawn over the whole picture round its tip.
void cloth(Ctx& k, bool towel)
{
    const Color cloth = towel ? bodyColor(k, "#7FD1FF") : bodyColor(k, "#FFFFFF");
    const Color edge = towel ? cloth.darker(0.6f) : Color::hex("#8FB3C9", {});
    const double x0 = 4, y0 = 4, x1 = k.w - 4, y1 = k.h - 4;
    k.c.fill(
        x0, y0, x1, y1 + 6,
        [&](double x, double y)
        {
            const double wave = std::sin(x / (k.w / 5) * M_PI) * 4;
            return std::max(roundRectDistance(x, y, x0, y0, x1, y1 - 6, 10), y - (y1 - 4 + wave));
        },
        edge);
    k.c.fill(
        x0 + 3, y0 + 3, x1 - 3, y1,
        [&](double x, double y)
        {
            const double wave = std::sin(x / (k.w / 5) * M_PI) * 4;
            return std::max(roundRectDistance(x, y, x0 + 3, y0 + 3, x1 - 3, y1 - 9, 8), y - (y1 - 7 + wave));
        },
        cloth);
    if (towel)
        for (const double f : {0.2, 0.28, 0.72, 0.8})
            k.c.fillRect(x0 + 3, k.h * f - 3, x1 - 3, k.h * f + 3, kWhite.withAlpha(0.9f));
    else
        for (int i = 1; i < 3; ++i) // soft folds
            curve(
                k.c, x0 + 10, x1 - 10, [&](double x) { return k.h * i / 3 + std::sin(x / 9) * 3; }, 1.5,
                edge.withAlpha(0.6f));
}

void tissue(Ctx& k, const Pose&)
{
    cloth(k, false);
}
void towel(Ctx& k, const Pose&)
{
    cloth(k, true);
}

void cottonBud(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color stick = bodyColor(k, "#7CC4F2");
    glow(k.c, p.tip, t * 0.6);
    paint(k.c, ax, bar(0, L, t * 0.14, t * 0.14), stick, stick.darker(0.55f), 2);
    paint(k.c, ax, blob(0, 0, t * 0.42, t * 0.36), kWhite, Color::hex("#B0BEC5", {}), 2);
    paint(k.c, ax, blob(L, 0, t * 0.55, t * 0.46), kWhite, kWorkingEnd, std::max(3.0, t * 0.12));
    k.c.ellipse(p.tip.x, p.tip.y, t * 0.18, t * 0.18, kWorkingEnd);
}

void scoop(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color handle = bodyColor(k, "#F6C445");
    glow(k.c, p.tip, t * 0.4);
    paint(k.c, ax, bar(L * 0.55, L, t * 0.09, t * 0.09), Color::hex("#B0BEC5", {}), Color::hex("#607D8B", {}),
          2);
    paint(k.c, ax, bar(0, L * 0.62, t * 0.3, t * 0.3), handle, handle.darker(0.5f), 3);
    paint(k.c, ax, blob(L, 0, t * 0.4, t * 0.3), kWorkingEnd, kWhite, 2.5);
    paint(k.c, ax, blob(L + t * 0.06, 0, t * 0.22, t * 0.15), kWorkingEnd.darker(0.7f));
}

// A tooth brush: its bristles stand up from the head, with the tip in their middle.
void brush(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color handle = bodyColor(k, "#4D96FF"), edge = handle.darker(0.5f);
    const double low = -t * 0.45; // the handle's line, under the bristles
    glow(k.c, p.tip, t * 0.45);
    paint(k.c, ax, bar(0, L * 0.72, t * 0.24, t * 0.24, low), handle, edge, 2.5);
    paint(k.c, ax, bar(L * 0.7, L + t * 0.6, t * 0.16, t * 0.16, low), handle, edge, 2.5);
    for (int i = 0; i < 5; ++i)
    {
        const double a = L - t * 0.48 + i * t * 0.24;
        paint(k.c, ax, bar(a - t * 0.09, a + t * 0.09, t * 0.34, t * 0.05, -t * 0.02), kWhite,
              Color::hex("#90A4AE", {}), 1.5);
    }
    paint(k.c, ax, bar(L - t * 0.58, L + t * 0.58, t * 0.1, t * 0.05, t * 0.3), kWorkingEnd, kWhite, 1.5);
    workingSpot(k.c, p.tip, t * 0.16);
}

void dentalDrill(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color body = bodyColor(k, "#ECEFF1"), edge = Color::hex("#78909C", {});
    glow(k.c, p.tip, t * 0.3);
    // The hose leaves the back end in a curl.
    const Point h0 = ax.at(0, 0), h1 = ax.at(-t * 0.6, -t * 0.8);
    k.c.capsule(h0.x, h0.y, h1.x, h1.y, t * 0.16, Color::hex("#546E7A", {}));
    paint(k.c, ax, bar(0, L * 0.74, t * 0.3, t * 0.28), body, edge, 2.5);
    for (const double f : {0.18, 0.5})
        paint(k.c, ax, bar(L * f, L * f + t * 0.25, t * 0.31, t * 0.04), Color::hex("#4DABF7", {}));
    paint(k.c, ax, taper(L * 0.74, L * 0.86, t * 0.3, t * 0.2), body, edge, 2.5);
    paint(k.c, ax, bar(L * 0.86, L * 0.94, t * 0.32, t * 0.1), Color::hex("#B0BEC5", {}), edge, 2);
    paint(k.c, ax, bar(L * 0.93, L, t * 0.07, t * 0.05), Color::hex("#90A4AE", {}));
    workingSpot(k.c, p.tip, t * 0.24);
}

// An upright can whose nozzle on top points at the tip.
void sprayCan(Ctx& k, const Pose& p)
{
    const Color can = bodyColor(k, "#FF7F50"), edge = can.darker(0.5f);
    const double cw = k.w * 0.5, cx = std::clamp(p.tip.x + cw * 0.75, cw / 2 + 4, k.w - cw / 2 - 4);
    const double top = std::min(k.h * 0.7, p.tip.y - cw * 0.18);
    const double t = cw * 0.22;
    glow(k.c, p.tip, t * 0.5);
    k.c.roundRectOutlined(cx - cw * 0.18, top - 4, cx + cw * 0.18, top + cw * 0.2, 4,
                          Color::hex("#CFD8DC", {}), kInk, 2.5);
    k.c.capsuleOutlined(cx, top + cw * 0.14, p.tip.x, p.tip.y, t * 0.28, Color::hex("#CFD8DC", {}), kInk, 2);
    k.c.ellipseOutlined(cx, top, cw / 2, cw * 0.16, can.lighter(0.2f), edge, 3);
    k.c.roundRectOutlined(cx - cw / 2, 4, cx + cw / 2, top, cw * 0.12, can, edge, 3);
    k.c.roundRect(cx - cw * 0.38, top * 0.3, cx + cw * 0.38, top * 0.62, 6, kWhite.withAlpha(0.85f));
    k.c.ellipse(cx, top * 0.46, cw * 0.14, top * 0.1, Color::hex("#66D9E8", {}));
    for (int i = 0; i < 3; ++i) // a puff of mist leaving the nozzle
        k.c.ellipse(p.tip.x - t * (0.7 + 0.5 * i), p.tip.y + t * 0.25 * (i - 1), t * (0.22 + 0.08 * i),
                    t * (0.22 + 0.08 * i), Color::hex("#B2F2BB", {}).withAlpha(0.7f));
    workingSpot(k.c, p.tip, t * 0.32);
}

void laser(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color body = bodyColor(k, "#2F3E7A"), edge = body.darker(0.5f);
    glow(k.c, p.tip, t * 0.4);
    paint(k.c, ax, bar(0, L * 0.82, t * 0.32, t * 0.3), body, edge, 3);
    paint(k.c, ax, blob(L * 0.42, 0, t * 0.16, t * 0.14), kRed, kWhite, 2); // the button
    paint(k.c, ax, taper(L * 0.8, L * 0.96, t * 0.32, t * 0.22), Color::hex("#CFD8DC", {}), kInk, 2);
    workingSpot(k.c, p.tip, t * 0.26);
}

// The eye close-up's syringe, whose medicine and plunger are pictures of their own behind it: the
// barrel is drawn along their line (see SyringeLayout.h) with a clear window where the medicine shows,
// and the needle runs on to a drop at the tip.
void assembledSyringe(Ctx& k, const Pose& p)
{
    using namespace syringeparts;
    const Color barrel = Color::hex("#F5FAFF", {}), edge = Color::hex("#5C7A91", {});
    const double back = kBack - 4;
    const Axis ax(at(back, kAxis), at(kNeedleTo, kAxis));
    const auto along = [&](double s) { return s - back; };
    glow(k.c, p.tip, 7);
    paint(k.c, ax, bar(along(kNeedleFrom - 4), along(kNeedleTo), 1.6, 1.5), Color::hex("#90A4AE", {}), edge,
          1);
    paint(k.c, ax, taper(along(kWindowFront + 2), along(kNeedleFrom), kInner * 0.7, 4), barrel, edge, 2);
    paint(k.c, ax, bar(along(kBack), along(kWindowFront + 4), kOuter, 4), barrel, edge, 2.5);
    paint(k.c, ax, bar(along(back), along(kBack + 1), kOuter + 9, 2), barrel, edge, 2);
    // The window: cut clear, then a faint glass over it, so the medicine behind shows through.
    const Part window{
        along(kBack + 2), along(kWindowFront), kWindowLow, kWindowHigh, [&](double a, double b) {
            return roundRectDistance(a, b, along(kBack + 2), kWindowLow, along(kWindowFront), kWindowHigh, 3);
        }};
    k.c.erase(0, 0, k.w, k.h,
              [&](double x, double y) { return window.distance(ax.alongOf(x, y), ax.acrossOf(x, y)); });
    paint(k.c, ax, window, Color::hex("#D6EEFF", {}).withAlpha(0.18f));
    for (double s = kBack + 14; s < kWindowFront; s += 14) // the measuring marks above the window
        paint(k.c, ax, bar(along(s), along(s) + 1.5, 3, 0.5, kWindowHigh + 5), edge);
    workingSpot(k.c, p.tip, 5);
}

void syringe(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const bool plunger = k.a.attributes.number("plunger", 1) != 0; // 0: the plunger is a picture of its own
    if (!plunger) return assembledSyringe(k, p);
    const Color barrel = Color::hex("#E3F2FD", {}), edge = Color::hex("#5C7A91", {});
    glow(k.c, p.tip, t * 0.22);
    paint(k.c, ax, bar(L * 0.78, L, t * 0.05, t * 0.05), Color::hex("#90A4AE", {}));
    paint(k.c, ax, taper(L * 0.7, L * 0.8, t * 0.3, t * 0.1), barrel, edge, 2);
    paint(k.c, ax, bar(0, L * 0.3, t * 0.1, t * 0.05), Color::hex("#B0BEC5", {}), edge, 1.5);
    paint(k.c, ax, bar(0, t * 0.2, t * 0.5, t * 0.08), Color::hex("#B0BEC5", {}), edge, 1.5);
    paint(k.c, ax, bar(L * 0.16, L * 0.2, t * 0.7, t * 0.05), barrel, edge, 2);
    paint(k.c, ax, bar(L * 0.18, L * 0.72, t * 0.42, t * 0.12), barrel, edge, 2.5);
    paint(k.c, ax, bar(L * 0.36, L * 0.71, t * 0.32, t * 0.08), bodyColor(k, "#7CFC9A"));
    for (int i = 1; i < 5; ++i)
        paint(k.c, ax, bar(L * (0.2 + 0.1 * i), L * (0.2 + 0.1 * i) + 1.5, t * 0.14, 0.5, t * 0.28), edge);
    workingSpot(k.c, p.tip, std::max(4.5, t * 0.16));
}

// A plaster: a band with a pad in its middle (the eye's bandage card).
void plaster(Ctx& k, const Pose& p)
{
    const Axis ax(p.back, p.tip);
    const double L = ax.length, t = p.t;
    const Color band = bodyColor(k, "#F4B183");
    paint(k.c, ax, bar(0, L, t * 0.6, t * 0.55), band, band.darker(0.55f), 2.5);
    paint(k.c, ax, bar(L * 0.35, L * 0.65, t * 0.48, t * 0.1), kWhite, Color::hex("#D7CCC8", {}), 1.5);
    for (const double f : {0.12, 0.22, 0.78, 0.88})
        for (const double b : {-0.25, 0.25})
            paint(k.c, ax, blob(L * f, t * b, t * 0.07, t * 0.07), band.darker(0.75f));
}

void eyeColours(Ctx& k, const Pose& p)
{
    const double r = p.t * 0.9;
    const Color colours[] = {Color::hex("#3A8DFF", {}), Color::hex("#2ECC71", {}), Color::hex("#8B5A2B", {})};
    for (int i = 0; i < 3; ++i)
    {
        const double cx = k.w * (0.28 + 0.22 * i), cy = k.h * (i == 1 ? 0.6 : 0.45);
        k.c.ellipseOutlined(cx, cy, r, r, colours[i], colours[i].darker(0.5f), 2.5);
        k.c.ellipse(cx, cy, r * 0.45, r * 0.45, Color::hex("#111111", {}));
        k.c.ellipse(cx + r * 0.3, cy + r * 0.3, r * 0.18, r * 0.18, kWhite);
    }
}

void spectacles(Ctx& k, bool dark)
{
    const Color frame = bodyColor(k, dark ? "#263238" : "#E67E22");
    const Color glass = dark ? Color{0.08f, 0.08f, 0.12f, 0.92f} : Color{0.75f, 0.92f, 1.f, 0.6f};
    const double r = std::min(k.w * 0.19, k.h * 0.26), cy = k.h * 0.52;
    for (const double cx : {k.w * 0.3, k.w * 0.7})
    {
        k.c.ellipse(cx, cy, r, r * 0.82, glass);
        k.c.ring(cx, cy, r, std::max(3.0, r * 0.18), frame);
        k.c.ellipse(cx - r * 0.35, cy + r * 0.3, r * 0.18, r * 0.1, kWhite.withAlpha(dark ? 0.6f : 0.9f));
    }
    k.c.capsule(k.w * 0.3 + r, cy + r * 0.2, k.w * 0.7 - r, cy + r * 0.2, std::max(2.0, r * 0.12), frame);
    k.c.capsule(k.w * 0.3 - r, cy + r * 0.3, k.w * 0.1, cy + r * 0.5, std::max(2.0, r * 0.12), frame);
    k.c.capsule(k.w * 0.7 + r, cy + r * 0.3, k.w * 0.9, cy + r * 0.5, std::max(2.0, r * 0.12), frame);
}

void glassesCard(Ctx& k, const Pose&)
{
    spectacles(k, false);
}
void sunglassesCard(Ctx& k, const Pose&)
{
    spectacles(k, true);
}

// A small bottle of eye drops with a pointed cap.
void dropsBottle(Ctx& k, const Pose& p)
{
    const Color body = bodyColor(k, "#66D9E8"), edge = body.darker(0.5f);
    const double cx = k.w / 2, bw = k.w * 0.32, bh = k.h * 0.42, y0 = k.h * 0.14;
    k.c.roundRectOutlined(cx - bw / 2, y0, cx + bw / 2, y0 + bh, bw * 0.25, body, edge, 3);
    k.c.roundRect(cx - bw * 0.38, y0 + bh * 0.3, cx + bw * 0.38, y0 + bh * 0.62, 4, kWhite.withAlpha(0.85f));
    k.c.triangle(cx - bw * 0.3, y0 + bh, cx + bw * 0.3, y0 + bh, cx, y0 + bh + k.h * 0.26, kWhite);
    k.c.ellipse(cx, y0 + bh + k.h * 0.34, p.t * 0.28, p.t * 0.36, Color::hex("#4DA6FF", {}));
}

struct ToolKind
{
    ToolDrawer draw;
    bool centred; // on a card, drawn round the card's middle rather than corner to corner
};

const std::map<std::string, ToolKind>& toolKinds()
{
    static const std::map<std::string, ToolKind> kinds = {{"tweezers", {tweezers, false}},
                                                          {"scanner", {scanner, false}},
                                                          {"dropper", {dropper, false}},
                                                          {"germ_spray", {germSpray, false}},
                                                          {"suction_tube", {suctionTube, false}},
                                                          {"lens", {lens, true}},
                                                          {"tissue", {tissue, true}},
                                                          {"towel", {towel, true}},
                                                          {"cotton_bud", {cottonBud, false}},
                                                          {"scoop", {scoop, false}},
                                                          {"brush", {brush, false}},
                                                          {"dental_drill", {dentalDrill, false}},
                                                          {"spray_can", {sprayCan, true}},
                                                          {"laser", {laser, false}},
                                                          {"syringe", {syringe, false}},
                                                          {"plaster", {plaster, false}},
                                                          {"eye_colours", {eyeColours, true}},
                                                          {"spectacles", {glassesCard, true}},
                                                          {"sunglasses", {sunglassesCard, true}},
                                                          {"drops_bottle", {dropsBottle, true}}};
    return kinds;
}

void toolLabel(Ctx& k, const Pose& p)
{
    k.labelX = (p.back.x + p.tip.x) / 2;
    k.labelY = (p.back.y + p.tip.y) / 2;
    k.labelW = std::max(std::abs(p.tip.x - p.back.x), p.t * 2) + 20;
    k.labelH = std::max(std::abs(p.tip.y - p.back.y), p.t * 2);
}

// A tool card of a panel: a card with its tool on it. A card that is itself dragged as a tool has a
// tip= or probe=; its tool's working end is then drawn there.
void card(Ctx& k)
{
    const double r = std::min(k.w, k.h) * 0.2;
    k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, r, k.fill, k.line, 3);
    k.c.roundRect(6, k.h * 0.55, k.w - 6, k.h - 6, r * 0.8, kWhite.withAlpha(0.3f));
    const auto it = toolKinds().find(k.a.attributes.text("shows"));
    if (it == toolKinds().end()) return;
    const double t = k.a.attributes.number("thick", std::min(k.w, k.h) * 0.15);
    Pose pose{{k.w * 0.22, k.h * 0.2}, {k.w * 0.78, k.h * 0.8}, t};
    if (it->second.centred) pose = {{k.w * 0.84, k.h * 0.16}, {k.w * 0.42, k.h * 0.58}, t};
    if (const auto tip = tipOf(k))
        pose = {k.a.attributes.point("back").value_or(behind(*tip, k.place.anchor(), k.w, k.h, k.h * 0.12)),
                *tip, t};
    it->second.draw(k, pose);
    k.labelY = k.h * 0.2;
    k.labelH = k.h * 0.3;
}

} // namespace

void addToolShapes(ShapeTable& shapes)
{
    for (const auto& [name, kind] : toolKinds())
        shapes[name] = [draw = kind.draw](Ctx& k)
        {
            const Pose pose = toolPose(k);
            draw(k, pose);
            toolLabel(k, pose);
        };
    shapes["card"] = card;
    // A tool without a drawing of its own yet: a plain wand with its working end on its tip.
    shapes["tool"] = [](Ctx& k)
    {
        const Pose p = toolPose(k);
        const Axis ax(p.back, p.tip);
        glow(k.c, p.tip, p.t * 0.4);
        paint(k.c, ax, bar(0, ax.length, p.t * 0.35, p.t * 0.35), k.fill, k.line, 3);
        workingSpot(k.c, p.tip, p.t * 0.4);
        toolLabel(k, p);
    };
}

} // namespace assetpack
