#include "Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace assetpack
{
namespace
{

const Color kInk = Color::hex("#1B2A41", {});
const Color kWhite{1, 1, 1, 1};
const Color kSkin = Color::hex("#F7CBA4", {});
const Color kSkinLine = Color::hex("#C98E68", {});
const Color kRed = Color::hex("#E74C3C", {});
const Color kTipMark = Color::hex("#FF3B6B", {});

const std::vector<Color>& huePalette()
{
    static const std::vector<Color> colors = {Color::hex("#FF6B6B", {}), Color::hex("#FFA94D", {}),
                                              Color::hex("#FFD43B", {}), Color::hex("#69DB7C", {}),
                                              Color::hex("#38D9A9", {}), Color::hex("#4DABF7", {}),
                                              Color::hex("#9775FA", {}), Color::hex("#F783AC", {}),
                                              Color::hex("#A9E34B", {}), Color::hex("#66D9E8", {})};
    return colors;
}

Color hue(int index)
{
    const auto& p = huePalette();
    return p[static_cast<std::size_t>((index - 1 + static_cast<int>(p.size()) * 4) %
                                      static_cast<int>(p.size()))];
}

std::uint32_t nameHash(const std::string& text)
{
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

std::string stem(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Where a design point of the scene falls inside the picture, from where the picture is placed.
struct Placement
{
    double atX = 0, atY = 0, anchorX = 0.5, anchorY = 0.5, scale = 1;
    double w = 0, h = 0;
    bool known = false;

    Point local(double x, double y) const
    {
        return {(x - atX) / scale + anchorX * w, (y - atY) / scale + anchorY * h};
    }
};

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
    p.scale = a.attributes.number("scale", 1);
    return p;
}

// A polyline of capsules through y = f(x) from x0 to x1.
void curve(Canvas& c, double x0, double x1, const std::function<double(double)>& f, double radius,
           Color color)
{
    const int steps = 16;
    for (int i = 0; i < steps; ++i)
    {
        const double a = x0 + (x1 - x0) * i / steps;
        const double b = x0 + (x1 - x0) * (i + 1) / steps;
        c.capsule(a, f(a), b, f(b), radius, color);
    }
}

struct Ctx
{
    const Asset& a;
    Canvas& c;
    TextPainter& text;
    Placement place;
    double w, h;
    Color fill, line;
    // Where the label goes; shapes that leave little room move or shrink it.
    double labelX, labelY, labelW, labelH;
    int labelMax = 28;
    bool label = true;
};

// Eye centres and radii in the picture, from "x,y,rx,ry;x,y,rx,ry" design values.
std::vector<std::array<double, 4>> eyesOf(const Ctx& k)
{
    std::vector<std::array<double, 4>> out;
    const auto n = k.a.attributes.numbers("eyes");
    for (std::size_t i = 0; i + 3 < n.size(); i += 4)
    {
        const Point p = k.place.local(n[i], n[i + 1]);
        out.push_back({p.x, p.y, n[i + 2], n[i + 3]});
    }
    return out;
}

struct Head
{
    double cx, cy, rx, ry;
};

Head headOf(const Ctx& k)
{
    const auto n = k.a.attributes.numbers("head");
    if (n.size() < 4) return {k.w / 2, k.h / 2, k.w / 2 - 4, k.h / 2 - 4};
    const Point p = k.place.local(n[0], n[1]);
    return {p.x, p.y, n[2], n[3]};
}

void background(Ctx& k)
{
    const std::uint32_t hsh = nameHash(k.a.name);
    const Color top = k.fill.lighter(0.1f);
    const Color bottom = k.fill.lighter(0.7f);
    k.c.verticalGradient(top, bottom);
    // Soft bubbles and a floor band make it read as a friendly room, not a flat sheet.
    for (int i = 0; i < 9; ++i)
    {
        const std::uint32_t r = hsh * (2654435761u + static_cast<std::uint32_t>(i) * 40503u);
        const double x = (r % 1000) / 1000.0 * k.w;
        const double y = ((r / 1000) % 1000) / 1000.0 * k.h;
        const double rad = 30 + (r % 70);
        k.c.ellipse(x, y, rad, rad, kWhite.withAlpha(0.18f));
    }
    k.c.fillRect(0, 0, k.w, k.h * 0.16, k.fill.darker(0.85f).withAlpha(0.35f));
    const auto path = k.a.attributes.numbers("path");
    for (std::size_t i = 0; i + 3 < path.size(); i += 2)
    {
        const Point p = k.place.local(path[i], path[i + 1]);
        const Point q = k.place.local(path[i + 2], path[i + 3]);
        k.c.capsule(p.x, p.y, q.x, q.y, 34, Color::hex("#6C757D", {}));
    }
    for (std::size_t i = 0; i + 3 < path.size(); i += 2)
    {
        const Point p = k.place.local(path[i], path[i + 1]);
        const Point q = k.place.local(path[i + 2], path[i + 3]);
        k.c.capsule(p.x, p.y, q.x, q.y, 4, kWhite.withAlpha(0.8f));
    }
    if (k.a.attributes.has("title"))
    {
        const auto at = k.a.attributes.point("title_at").value_or(Point{k.w / 2, k.h * 0.75});
        const Point p = k.place.local(at.x, at.y);
        k.text.draw(k.c, {k.a.attributes.text("title")}, p.x, p.y, 460, 170, 84, Color::hex("#E8590C", {}),
                    kWhite);
    }
    k.labelX = k.w / 2;
    k.labelY = k.h - 24;
    k.labelW = k.w * 0.6;
    k.labelH = 44;
    k.labelMax = 30;
}

void panel(Ctx& k)
{
    const double r = std::min(k.w, k.h) * 0.12;
    k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, r, k.fill, k.line,
                          std::max(3.0, std::min(k.w, k.h) * 0.03));
    k.c.roundRect(std::min(k.w * 0.08, 20.0), std::min(k.h * 0.08, 20.0), k.w - std::min(k.w * 0.08, 20.0),
                  k.h - std::min(k.h * 0.08, 20.0), r * 0.7, k.fill.lighter(0.25f).withAlpha(0.6f));
    if (k.w > 200 && k.h > 200)
    {
        k.labelY = k.h - std::min(40.0, k.h * 0.08);
        k.labelH = std::min(44.0, k.h * 0.12);
    }
}

void card(Ctx& k)
{
    const double r = std::min(k.w, k.h) * 0.2;
    k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, r, k.fill, k.line, 3);
    k.c.ellipse(k.w * 0.5, k.h * 0.72, k.w * 0.32, k.h * 0.16, kWhite.withAlpha(0.35f));
}

void button(Ctx& k)
{
    const double rx = k.w / 2 - 1;
    const double ry = k.h / 2 - 1;
    if (k.a.attributes.text("shape") == "circle")
        k.c.ellipseOutlined(k.w / 2, k.h / 2, rx, ry, k.fill, k.line, std::max(3.0, k.w * 0.05));
    else
        k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, std::min(k.w, k.h) * 0.35, k.fill, k.line, 4);
    k.c.ellipse(k.w * 0.5, k.h * 0.7, k.w * 0.3, k.h * 0.13, kWhite.withAlpha(0.4f));
    k.labelW = k.w * 0.8;
    k.labelH = k.h * 0.7;
}

// The working end of a dragged tool, in the picture (y up), from tip= or from probe= and the anchor.
std::optional<Point> workingEnd(const Ctx& k)
{
    if (const auto tip = k.a.attributes.point("tip")) return tip;
    if (const auto probe = k.a.attributes.point("probe"))
        return Point{k.place.anchorX * k.w + probe->x, k.place.anchorY * k.h + probe->y};
    return std::nullopt;
}

void tool(Ctx& k)
{
    const auto end = workingEnd(k);
    if (!end)
    {
        k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, std::min(k.w, k.h) * 0.25, k.fill, k.line, 3);
        return;
    }
    Point grip{k.place.anchorX * k.w, k.place.anchorY * k.h};
    if (const auto g = k.a.attributes.point("grip")) grip = *g;
    const double radius = std::clamp(std::min(k.w, k.h) * 0.16, 8.0, 40.0);
    const auto clampIn = [&](Point p) {
        return Point{std::clamp(p.x, radius, k.w - radius), std::clamp(p.y, radius, k.h - radius)};
    };
    const Point a = clampIn(grip);
    const Point b = clampIn(*end);
    k.c.capsuleOutlined(a.x, a.y, b.x, b.y, radius, k.fill, k.line, 3);
    k.c.ellipseOutlined(a.x, a.y, radius * 1.25, radius * 1.25, k.fill.darker(0.85f), k.line, 3);
    const double tipRadius = std::clamp(radius * 0.8, 6.0, 18.0);
    k.c.ellipseOutlined(end->x, end->y, tipRadius, tipRadius, kTipMark, kWhite, 2);
    k.labelX = (a.x + b.x) / 2;
    k.labelY = (a.y + b.y) / 2;
    k.labelW = std::max(std::abs(b.x - a.x), radius * 2) + 20;
    k.labelH = std::max(std::abs(b.y - a.y), radius * 2);
}

void face(Ctx& k)
{
    const Head hd = headOf(k);
    k.c.ellipseOutlined(hd.cx, hd.cy, hd.rx, hd.ry, kSkin, kSkinLine, 4);
    for (const auto& e : std::vector<std::array<double, 4>>{})
        (void)e;
    const auto n = k.a.attributes.numbers("holes");
    for (std::size_t i = 0; i + 3 < n.size(); i += 4)
    {
        const Point p = k.place.local(n[i], n[i + 1]);
        const double rx = n[i + 2], ry = n[i + 3];
        k.c.ellipse(p.x, p.y, rx + 4, ry + 4, kSkinLine);
        k.c.erase(p.x - rx, p.y - ry, p.x + rx, p.y + ry,
                  [=](double x, double y) { return ellipseDistance(x, y, p.x, p.y, rx, ry); });
        k.c.ellipse(p.x, p.y - ry - 40, 34, 16, Color::hex("#F4A0A0", {}).withAlpha(0.5f)); // cheek
    }
    k.labelX = hd.cx;
    k.labelY = hd.cy - hd.ry + 22;
    k.labelW = hd.rx;
    k.labelH = 30;
}

void hair(Ctx& k, bool back)
{
    const Head hd = headOf(k);
    if (back)
    {
        k.c.ellipse(hd.cx, hd.cy + 10, hd.rx + 45, hd.ry + 35, k.fill);
        k.c.roundRect(hd.cx - hd.rx - 45, std::max(4.0, hd.cy - hd.ry - 20), hd.cx + hd.rx + 45, hd.cy, 60,
                      k.fill);
        k.labelX = hd.cx - hd.rx - 10;
        k.labelY = hd.cy - hd.ry + 10;
        k.labelW = 110;
        k.labelH = 40;
        k.labelMax = 18;
        return;
    }
    k.c.ellipse(hd.cx, hd.cy + 12, hd.rx + 24, hd.ry + 24, k.fill);
    k.c.erase(hd.cx - hd.rx, hd.cy - hd.ry - 60, hd.cx + hd.rx, hd.cy + hd.ry - 60,
              [=](double x, double y)
              { return ellipseDistance(x, y, hd.cx, hd.cy - 60, hd.rx - 22, hd.ry); });
    const double cut = hd.cy + 70;
    k.c.erase(0, 0, k.w, cut, [=](double, double y) { return y - cut; });
    for (int i = 0; i < 5; ++i)
        k.c.capsule(hd.cx - hd.rx * 0.6 + i * hd.rx * 0.3, hd.cy + hd.ry + 8,
                    hd.cx - hd.rx * 0.5 + i * hd.rx * 0.3, hd.cy + hd.ry - 30, 3, k.fill.darker(0.7f));
    k.labelX = hd.cx;
    k.labelY = hd.cy + hd.ry - 4;
    k.labelW = hd.rx * 1.2;
    k.labelH = 34;
    k.labelMax = 22;
}

void lids(Ctx& k)
{
    const double lid = k.a.attributes.number("lid", 0);
    for (const auto& e : eyesOf(k))
    {
        const double cx = e[0], cy = e[1], rx = e[2], ry = e[3];
        if (lid < 0) // pain: squeezed shut
        {
            k.c.ellipse(cx, cy, rx, ry, kSkin);
            const double s = cx < k.w / 2 ? 1 : -1;
            k.c.capsule(cx - s * rx * 0.6, cy + ry * 0.5, cx + s * rx * 0.4, cy, 4, kInk);
            k.c.capsule(cx + s * rx * 0.4, cy, cx - s * rx * 0.6, cy - ry * 0.5, 4, kInk);
            continue;
        }
        if (lid > 0)
        {
            const double edge = cy + ry - 2 * ry * lid;
            k.c.fill(
                cx - rx, cy - ry, cx + rx, cy + ry,
                [=](double x, double y)
                { return std::max(ellipseDistance(x, y, cx, cy, rx + 1, ry + 1), edge - y); },
                kSkin);
            k.c.capsule(cx - rx * 0.9, edge, cx + rx * 0.9, edge, 3, kSkinLine);
        }
        // Lashes on the upper lid edge.
        const double top = lid > 0 ? cy + ry - 2 * ry * lid : cy + ry;
        curve(
            k.c, cx - rx, cx + rx, [=](double x) { return top + 4 - std::pow((x - cx) / rx, 2) * 8; }, 3,
            kInk);
        for (int i = -2; i <= 2; ++i)
            k.c.capsule(cx + i * rx * 0.35, top + 4, cx + i * rx * 0.45, top + 14, 2, kInk);
    }
    k.labelY = k.h / 2;
    k.labelW = 100;
    k.labelH = 30;
    k.labelMax = 14;
}

void brows(Ctx& k)
{
    const std::string mood = k.a.attributes.text("mood", "normal");
    const double y = k.h / 2;
    const Color brow = k.a.attributes.has("color") ? k.fill : Color::hex("#5D4037", {});
    for (const auto& e : eyesOf(k))
    {
        const double cx = e[0];
        const double inner = cx < k.w / 2 ? 1 : -1; // towards the nose
        double yin = y, yout = y;
        if (mood == "sad")
            yin += 14, yout -= 8;
        else if (mood == "angry")
            yin -= 14, yout += 8;
        if (mood == "smile")
            curve(
                k.c, cx - 50, cx + 50, [=](double x) { return y + 10 - std::pow((x - cx) / 50, 2) * 16; }, 8,
                brow);
        else
            k.c.capsule(cx - inner * 50, yout, cx + inner * 50, yin, 8, brow);
    }
    k.labelW = 110;
    k.labelH = 28;
    k.labelMax = 13;
}

void lips(Ctx& k)
{
    const std::string mood = k.a.attributes.text("mood", "normal");
    const double cx = k.w / 2, cy = k.h / 2, half = k.w * 0.36;
    const Color lip = k.a.attributes.has("color") ? k.fill : Color::hex("#D9534F", {});
    const auto bend = [&](double depth)
    {
        curve(
            k.c, cx - half, cx + half,
            [=](double x) { return cy + depth * std::pow((x - cx) / half, 2) - depth / 2; }, 6, lip);
    };
    if (mood == "normal")
        bend(6);
    else if (mood == "smile")
        bend(22);
    else if (mood == "sad")
        bend(-22);
    else if (mood == "angry")
    {
        bend(-10);
        k.c.capsule(cx - half, cy - 10, cx - half - 6, cy - 18, 5, lip);
        k.c.capsule(cx + half, cy - 10, cx + half + 6, cy - 18, 5, lip);
    }
    else if (mood == "happy")
    {
        k.c.fill(
            cx - half, 4, cx + half, cy + 12,
            [=](double x, double y)
            { return std::max(ellipseDistance(x, y, cx, cy + 10, half, k.h * 0.42), y - (cy + 10)); },
            Color::hex("#8E1B2E", {}));
        k.c.roundRect(cx - half * 0.7, cy - 2, cx + half * 0.7, cy + 10, 3, kWhite);
        k.c.capsule(cx - half, cy + 10, cx + half, cy + 10, 5, lip);
    }
    else // pain: open wobbly mouth
    {
        k.c.ellipseOutlined(cx, cy, half * 0.6, k.h * 0.3, Color::hex("#8E1B2E", {}), lip, 6);
        k.c.roundRect(cx - half * 0.4, cy + 4, cx + half * 0.4, cy + k.h * 0.22, 3, kWhite);
    }
    k.labelY = 10;
    k.labelH = 18;
    k.labelMax = 12;
}

void body(Ctx& k)
{
    k.c.roundRectOutlined(4, -60, k.w - 4, k.h * 0.82, 110, k.fill, k.line, 5);
    k.c.roundRectOutlined(k.w / 2 - 55, k.h * 0.55, k.w / 2 + 55, k.h - 2, 30, kSkin, kSkinLine, 4);
    k.c.ellipse(k.w / 2, k.h * 0.55, 70, 26, k.fill.darker(0.8f));
    k.labelY = k.h * 0.3;
    k.labelH = k.h * 0.3;
}

void portrait(Ctx& k)
{
    const int n = static_cast<int>(k.a.attributes.number("patient", 1));
    static const std::map<int, std::pair<std::string, std::string>> look = {{1, {"#4F8FE8", "#7A4A22"}},
                                                                            {2, {"#3FB27F", "#2B2B2B"}},
                                                                            {3, {"#E86FA8", "#F2C14E"}},
                                                                            {4, {"#9B6BE0", "#D2572B"}}};
    const Color shirt = Color::hex(look.at(n).first, {});
    const Color hairColor = Color::hex(look.at(n).second, {});
    k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, 30, shirt.lighter(0.75f), shirt, 5);
    const double cx = k.w / 2, cy = k.h * 0.56, r = std::min(k.w, k.h) * 0.3;
    if (n > 2) k.c.roundRect(cx - r * 1.2, cy - r * 1.1, cx + r * 1.2, cy + r, r * 0.6, hairColor);
    k.c.roundRectOutlined(cx - r * 1.1, 8, cx + r * 1.1, cy - r * 0.6, 30, shirt, shirt.darker(0.6f), 3);
    k.c.ellipseOutlined(cx, cy, r, r * 1.08, kSkin, kSkinLine, 3);
    k.c.fill(
        cx - r, cy, cx + r, cy + r * 1.2,
        [=](double x, double y)
        { return std::max(ellipseDistance(x, y, cx, cy + r * 0.1, r * 1.05, r * 1.05), cy + r * 0.45 - y); },
        hairColor);
    k.c.ellipse(cx - r * 0.38, cy, r * 0.1, r * 0.13, kInk);
    k.c.ellipse(cx + r * 0.38, cy, r * 0.1, r * 0.13, kInk);
    curve(
        k.c, cx - r * 0.35, cx + r * 0.35,
        [=](double x) { return cy - r * 0.45 + std::pow((x - cx) / (r * 0.35), 2) * 10; }, 3,
        Color::hex("#C0392B", {}));
    k.labelY = 24;
    k.labelH = 40;
    k.labelMax = 22;
}

void iris(Ctx& k)
{
    const double r = std::min(k.w, k.h) / 2 - 1;
    k.c.ellipseOutlined(k.w / 2, k.h / 2, r, r, k.fill, k.fill.darker(0.5f), std::max(2.0, r * 0.1));
    k.c.ellipse(k.w / 2, k.h / 2, r * 0.45, r * 0.45, Color::hex("#111111", {}));
    k.c.ellipse(k.w / 2 + r * 0.3, k.h / 2 + r * 0.3, r * 0.18, r * 0.18, kWhite);
    k.labelMax = 10;
}

void strand(Ctx& k)
{
    const auto n = k.a.attributes.numbers("ends");
    if (n.size() < 4) return;
    const Point a = k.place.local(n[0], n[1]);
    const Point b = k.place.local(n[2], n[3]);
    const bool broken = k.a.attributes.number("broken", 0) != 0;
    const int steps = 20;
    for (int i = 0; i < steps; ++i)
    {
        const double t0 = static_cast<double>(i) / steps, t1 = static_cast<double>(i + 1) / steps;
        if (broken && t0 >= 0.4 && t1 <= 0.6) continue;
        const auto at = [&](double t)
        {
            const double wave = std::sin(t * 3.14159 * 3) * 10;
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            return Point{a.x + (b.x - a.x) * t - (b.y - a.y) / len * wave,
                         a.y + (b.y - a.y) * t + (b.x - a.x) / len * wave};
        };
        const Point p = at(t0), q = at(t1);
        k.c.capsuleOutlined(p.x, p.y, q.x, q.y, 9, k.fill, k.fill.darker(0.6f), 2);
    }
    // The two ends the finger joins, drawn as bright rings.
    for (const Point& p : {a, b})
        k.c.ellipseOutlined(p.x, p.y, 18, 18, kWhite, kTipMark, 5);
    if (broken)
    {
        const Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        k.c.capsule(m.x - 10, m.y - 10, m.x + 10, m.y + 10, 3, kRed);
        k.c.capsule(m.x - 10, m.y + 10, m.x + 10, m.y - 10, 3, kRed);
    }
    k.labelX = (a.x + b.x) / 2;
    k.labelY = (a.y + b.y) / 2 + 26;
    k.labelW = std::max(120.0, std::abs(b.x - a.x) * 0.6);
    k.labelH = 26;
    k.labelMax = 16;
}

void ghosts(Ctx& k)
{
    const auto n = k.a.attributes.numbers("ghosts");
    const auto size = k.a.attributes.numbers("ghost");
    const double gw = size.size() == 2 ? size[0] : 60, gh = size.size() == 2 ? size[1] : 60;
    int index = 1;
    for (std::size_t i = 0; i + 1 < n.size(); i += 2, ++index)
    {
        const Point p = k.place.local(n[i], n[i + 1]);
        k.c.roundRect(p.x - gw / 2, p.y - gh / 2, p.x + gw / 2, p.y + gh / 2, 12, kWhite.withAlpha(0.35f));
        k.text.draw(k.c, {std::to_string(index)}, p.x, p.y, gw, gh, 22, kInk.withAlpha(0.6f), kWhite);
    }
}

void words(Ctx& k)
{
    // "Text@X,Y|Text@X,Y" in design points.
    const std::string raw = k.a.attributes.text("words");
    std::size_t start = 0;
    while (start < raw.size())
    {
        const auto bar = raw.find('|', start);
        const std::string item =
            raw.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        start = bar == std::string::npos ? raw.size() : bar + 1;
        const auto at = item.rfind('@');
        if (at == std::string::npos) continue;
        double x = 0, y = 0;
        if (std::sscanf(item.c_str() + at + 1, "%lf,%lf", &x, &y) != 2) continue;
        const Point p = k.place.local(x, y);
        k.text.draw(k.c, {item.substr(0, at)}, p.x, p.y, 300, 44, 30, k.fill.lighter(0.0f).darker(0.35f),
                    kWhite);
    }
}

void shadowShape(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h * 0.3, k.w / 2 - 2, k.h * 0.28, Color{0, 0, 0, 0.28f});
    k.label = false;
}

void building(Ctx& k)
{
    const Color wall = Color::hex("#FFF3E0", {});
    k.c.roundRectOutlined(20, 4, k.w - 20, k.h * 0.68, 10, wall, Color::hex("#8D6E63", {}), 4);
    k.c.triangle(6, k.h * 0.66, k.w - 6, k.h * 0.66, k.w / 2, k.h - 4, Color::hex("#E57373", {}));
    k.c.roundRect(k.w / 2 - 22, k.h * 0.72, k.w / 2 + 22, k.h * 0.86, 4, kWhite);
    k.c.fillRect(k.w / 2 - 6, k.h * 0.74, k.w / 2 + 6, k.h * 0.84, kRed);
    k.c.fillRect(k.w / 2 - 16, k.h * 0.78, k.w / 2 + 16, k.h * 0.80 + 0.0, kRed);
    k.c.roundRect(k.w / 2 - 28, 4, k.w / 2 + 28, 70, 8, Color::hex("#8D6E63", {}));
    for (int i = 0; i < 2; ++i)
    {
        k.c.roundRect(40, 90 + i * 0.0, 90, 130, 6, Color::hex("#81D4FA", {}));
        k.c.roundRect(k.w - 90, 90, k.w - 40, 130, 6, Color::hex("#81D4FA", {}));
    }
    k.labelY = k.h * 0.47;
    k.labelH = 60;
    k.labelW = k.w - 50;
}

void vehicle(Ctx& k)
{
    const std::string note = k.a.attributes.text("note");
    k.c.roundRectOutlined(4, 22, k.w - 4, k.h - 8, 16, kWhite, Color::hex("#546E7A", {}), 3);
    k.c.fillRect(6, k.h * 0.45, k.w - 6, k.h * 0.55, kRed);
    for (const double x : {k.w * 0.25, k.w * 0.75})
        k.c.ellipseOutlined(x, 20, 16, 16, Color::hex("#37474F", {}), kInk, 3);
    // An arrow shows which way this frame faces.
    const double cx = k.w / 2, cy = k.h * 0.74, s = 14;
    if (note.find("right") != std::string::npos)
        k.c.triangle(cx - s, cy - s, cx - s, cy + s, cx + s, cy, kRed);
    else if (note.find("left") != std::string::npos)
        k.c.triangle(cx + s, cy - s, cx + s, cy + s, cx - s, cy, kRed);
    else if (note.find("up") != std::string::npos)
        k.c.triangle(cx - s, cy - s, cx + s, cy - s, cx, cy + s, kRed);
    else
        k.c.triangle(cx - s, cy + s, cx + s, cy + s, cx, cy - s, kRed);
    k.labelY = k.h * 0.5;
    k.labelH = k.h * 0.25;
    k.labelMax = 14;
}

void hand(Ctx& k)
{
    const Color line = Color::hex("#5D4037", {});
    const double fx = k.w * 0.3;
    k.c.roundRectOutlined(k.w * 0.12, 4, k.w * 0.9, k.h * 0.5, 26, kWhite, line, 4);
    k.c.capsuleOutlined(fx, k.h * 0.35, fx, k.h - 14, 14, kWhite, line, 4);
    k.c.capsuleOutlined(k.w * 0.88, k.h * 0.3, k.w * 0.97, k.h * 0.45, 10, kWhite, line, 4);
    k.labelY = k.h * 0.25;
    k.labelW = k.w * 0.75;
    k.labelH = k.h * 0.35;
    k.labelMax = 14;
}

void ringShape(Ctx& k)
{
    const double r = std::min(k.w, k.h) / 2;
    k.c.ellipse(k.w / 2, k.h / 2, r - 2, r - 2, k.fill.withAlpha(0.25f));
    k.c.ring(k.w / 2, k.h / 2, r - 6, 8, k.fill);
    k.labelMax = 10;
}

void stampShape(Ctx& k)
{
    k.c.capsuleOutlined(k.w / 2, k.h * 0.6, k.w / 2, k.h - 22, 20, Color::hex("#8D6E63", {}), kInk, 3);
    k.c.roundRectOutlined(6, 4, k.w - 6, k.h * 0.45, 12, k.fill, k.line, 4);
    k.labelY = k.h * 0.24;
    k.labelH = k.h * 0.3;
}

void bottleShape(Ctx& k)
{
    const double mouth = k.a.attributes.number("mouth", k.h * 0.86);
    const double neck = std::min(k.w * 0.18, 16.0);
    const double shoulder = mouth - std::max(12.0, (mouth)*0.16);
    k.c.roundRectOutlined(4, 3, k.w - 4, shoulder, std::min(k.w * 0.3, 22.0), k.fill, k.line, 3);
    k.c.roundRectOutlined(k.w / 2 - neck, shoulder - 6, k.w / 2 + neck, mouth, 4, k.fill.lighter(0.3f),
                          k.line, 3);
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
    const double half = (k.w / 2 - 4) * f;
    k.c.roundRectOutlined(k.w / 2 - half, 22, k.w / 2 + half, k.h - 2, 10, k.fill, Color::hex("#4A90C2", {}),
                          3);
    k.c.triangle(k.w / 2 - 8, 24, k.w / 2 + 8, 24, k.w / 2, 2, Color::hex("#4A90C2", {}));
    k.labelMax = 9;
}

void drop(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h * 0.36, k.w / 2 - 1, k.h * 0.34, k.fill);
    k.c.triangle(k.w * 0.08, k.h * 0.42, k.w * 0.92, k.h * 0.42, k.w / 2, k.h - 1, k.fill);
    k.c.ellipse(k.w * 0.38, k.h * 0.4, 3, 4, kWhite.withAlpha(0.8f));
    k.label = false;
}

void lens(Ctx& k)
{
    const double r = std::min(k.w, k.h) / 2 - 2;
    k.c.ellipse(k.w / 2, k.h / 2, r, r, Color::hex("#BDE7FF", {}).withAlpha(0.35f));
    k.c.ring(k.w / 2, k.h / 2, r - 9, 18, Color::hex("#455A64", {}));
    k.c.ellipse(k.w * 0.36, k.h * 0.64, r * 0.22, r * 0.12, kWhite.withAlpha(0.6f));
    k.labelW = r * 1.4;
    k.labelH = r * 0.6;
    k.labelMax = 20;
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
        const double y0 = 10 + i * (k.h - 20) / 6, y1 = 10 + (i + 1) * (k.h - 20) / 6;
        const double x0 = k.w / 2 + ((i % 2) ? -22 : 22), x1 = k.w / 2 + ((i % 2) ? 22 : -22);
        k.c.capsuleOutlined(x0, y0, x1, y1, 8, k.fill, k.fill.darker(0.6f), 2);
    }
    k.labelMax = 14;
}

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
    k.c.ellipseOutlined(25, 22, 22, 20, k.fill, k.line, 3);
    k.labelX = k.w / 2;
    k.labelY = k.h * 0.6;
    k.labelMax = 9;
}

void check(Ctx& k)
{
    k.c.capsule(k.w * 0.15, k.h * 0.5, k.w * 0.42, k.h * 0.2, 5, k.fill);
    k.c.capsule(k.w * 0.42, k.h * 0.2, k.w * 0.85, k.h * 0.8, 5, k.fill);
    k.label = false;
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
                return std::max(ellipseDistance(x, y, cx, cy, k.w / 2 - 4, k.h / 2 - 4),
                                -ellipseDistance(x, y, cx, cy, k.w * 0.42, k.h * 0.4));
            },
            k.fill);
        k.labelY = k.h * 0.9;
        k.labelH = 40;
    }
}

void puddle(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 1, k.h / 2 - 1, k.fill.withAlpha(0.75f));
    k.c.ellipse(k.w * 0.35, k.h * 0.62, k.w * 0.12, k.h * 0.1, kWhite.withAlpha(0.8f));
    k.labelMax = 11;
}

void bandage(Ctx& k)
{
    const Color c = hue(static_cast<int>(k.a.attributes.number("hue", 1)));
    k.c.roundRectOutlined(2, 2, k.w - 2, k.h - 2, k.h / 2 - 2, c, c.darker(0.6f), 2);
    k.c.roundRect(k.w * 0.35, 5, k.w * 0.65, k.h - 5, 6, kWhite.withAlpha(0.85f));
    k.labelMax = 11;
}

void glasses(Ctx& k)
{
    const Color frame = hue(static_cast<int>(k.a.attributes.number("hue", 1)));
    const bool dark = k.a.attributes.number("dark", 0) != 0;
    const Color glass = dark ? Color{0.1f, 0.1f, 0.15f, 0.85f} : Color{0.75f, 0.92f, 1.f, 0.5f};
    const double r = std::min(k.w * 0.22, k.h * 0.42);
    for (const double cx : {k.w * 0.27, k.w * 0.73})
    {
        k.c.ellipse(cx, k.h / 2, r, r * 0.85, glass);
        k.c.ring(cx, k.h / 2, r, 6, frame);
    }
    k.c.capsule(k.w * 0.27 + r, k.h * 0.55, k.w * 0.73 - r, k.h * 0.55, 4, frame);
    k.labelMax = dark ? 14 : 12;
}

void monocle(Ctx& k)
{
    const Color frame = hue(static_cast<int>(k.a.attributes.number("hue", 1)));
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 6, k.h / 2 - 6, Color{0.75f, 0.92f, 1.f, 0.4f});
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y)
        { return std::abs(ellipseDistance(x, y, k.w / 2, k.h / 2, k.w / 2 - 6, k.h / 2 - 6)) - 5; },
        frame);
    k.labelMax = 12;
}

void clock(Ctx& k)
{
    const double cx = 85, cy = 84, r = 80;
    k.c.ellipseOutlined(cx, cy, r, r, k.fill, k.line, 5);
    k.c.ellipse(cx, cy, r - 14, r - 14, kWhite);
    for (int i = 0; i < 12; ++i)
    {
        const double a = i * 3.14159 / 6;
        k.c.capsule(cx + std::cos(a) * (r - 24), cy + std::sin(a) * (r - 24), cx + std::cos(a) * (r - 18),
                    cy + std::sin(a) * (r - 18), 2.5, kInk);
    }
    k.labelY = cy - 30;
    k.labelW = 110;
    k.labelH = 22;
    k.labelMax = 11;
}

void clockEyes(Ctx& k)
{
    const bool shut = k.a.attributes.number("lid", 0) != 0;
    for (const double cx : {k.w * 0.3, k.w * 0.7})
    {
        if (shut)
            k.c.capsule(cx - 16, k.h / 2, cx + 16, k.h / 2, 4, kInk);
        else
        {
            k.c.ellipseOutlined(cx, k.h / 2, 18, 22, kWhite, kInk, 3);
            k.c.ellipse(cx + 4, k.h / 2 - 2, 7, 8, kInk);
        }
    }
    k.label = false;
}

void cloth(Ctx& k)
{
    k.c.roundRectOutlined(3, 3, k.w - 3, k.h - 3, 14, k.fill, Color::hex("#90A4AE", {}), 3);
    for (int i = 1; i < 4; ++i)
        curve(
            k.c, 12, k.w - 12, [&](double x) { return k.h * i / 4 + std::sin(x / 12) * 4; }, 1.5,
            Color::hex("#90A4AE", {}).withAlpha(0.7f));
}

void hook(Ctx& k)
{
    const Point grip{k.place.anchorX * k.w, k.place.anchorY * k.h};
    const Point end{k.w * 0.18, k.h * 0.3};
    k.c.capsuleOutlined(grip.x - 8, grip.y - 4, end.x, end.y, 9, k.fill, k.line, 3);
    k.c.ring(end.x, end.y - 10, 14, 7, k.line);
    k.labelY = k.h * 0.75;
    k.labelH = 24;
    k.labelMax = 13;
}

void machine(Ctx& k)
{
    k.c.roundRectOutlined(4, 60, k.w - 4, k.h - 4, 40, k.fill, k.line, 5);
    k.c.roundRect(k.w / 2 - 30, 2, k.w / 2 + 30, 70, 8, k.line);
    for (const Point p : {Point{162, 173}, Point{402, 170}})
        k.c.ellipseOutlined(p.x, p.y, 80, 66, Color::hex("#37474F", {}), kInk, 5);
    k.labelY = k.h - 60;
    k.labelH = 50;
}

void chart(Ctx& k)
{
    k.c.roundRectOutlined(3, 3, k.w - 3, k.h - 3, 10, kWhite, Color::hex("#546E7A", {}), 5);
    const std::vector<std::pair<std::string, int>> rows = {
        {"E", 64}, {"F P", 44}, {"T O Z", 32}, {"L P E D", 24}};
    double y = k.h - 70;
    for (const auto& [text, size] : rows)
    {
        k.text.draw(k.c, {text}, k.w / 2, y, k.w - 20, size * 1.3, size, kInk, kWhite);
        y -= size * 1.3 + 8;
    }
    k.c.boxBlur(static_cast<int>(k.a.attributes.number("blur", 0)));
    k.labelY = 26;
    k.labelH = 40;
    k.labelMax = 16;
}

void bigeye(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 4, k.h / 2 - 4, kWhite, Color::hex("#E29578", {}), 10);
    for (int i = -4; i <= 4; ++i)
        k.c.capsule(k.w / 2 + i * k.w * 0.1, k.h - 30 - std::abs(i) * 10, k.w / 2 + i * k.w * 0.11,
                    k.h - 8 - std::abs(i) * 10, 4, kInk);
    k.labelY = 40;
    k.labelH = 36;
}

void redness(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 4, k.h / 2 - 4, Color{0.95f, 0.3f, 0.3f, 0.35f});
    k.labelY = k.h * 0.2;
    k.labelH = 30;
    k.labelMax = 18;
}

void lash(Ctx& k)
{
    curve(
        k.c, 6, k.w - 6, [&](double x) { return 6 + (x - 6) / (k.w - 12) * (k.h - 12); }, 3, k.fill);
    k.c.capsule(k.w / 2, 6, k.w / 2 + 2, k.h - 6, 3, k.fill);
    k.label = false;
}

void vein(Ctx& k)
{
    curve(
        k.c, 8, k.w - 8, [&](double x) { return k.h / 2 + std::sin(x / 14) * k.h * 0.25; }, 4,
        Color::hex("#D62828", {}));
    curve(
        k.c, k.w * 0.4, k.w * 0.8, [&](double x) { return k.h * 0.7 + std::sin(x / 9) * 5; }, 2.5,
        Color::hex("#D62828", {}));
    k.labelMax = 11;
}

void spray(Ctx& k)
{
    const Point grip{k.place.anchorX * k.w, k.place.anchorY * k.h};
    const auto end = workingEnd(k).value_or(Point{10, k.h - 20});
    k.c.roundRectOutlined(k.w * 0.45, 4, k.w - 6, k.h * 0.75, 18, k.fill, k.line, 3);
    k.c.capsuleOutlined(k.w * 0.6, k.h * 0.78, end.x + 8, end.y, 9, Color::hex("#CFD8DC", {}), kInk, 2);
    k.c.ellipseOutlined(end.x + 4, end.y, 10, 10, kTipMark, kWhite, 2);
    (void)grip;
    k.labelX = k.w * 0.72;
    k.labelY = k.h * 0.4;
    k.labelW = k.w * 0.5;
    k.labelH = k.h * 0.5;
}

void syringe(Ctx& k)
{
    const auto end = workingEnd(k).value_or(Point{10, k.h / 2});
    k.c.roundRectOutlined(end.x + 30, k.h * 0.25, k.w - 20, k.h * 0.75, 8, Color{0.85f, 0.95f, 1.f, 0.9f},
                          k.line, 3);
    k.c.capsule(4, end.y, end.x + 32, end.y, 2, Color::hex("#78909C", {}));
    k.c.fillRect(k.w - 24, k.h * 0.1, k.w - 14, k.h * 0.9, k.line);
    k.c.ellipseOutlined(end.x, end.y, 8, 8, kTipMark, kWhite, 2);
    k.labelX = (end.x + k.w) / 2;
    k.labelW = k.w - end.x - 60;
    k.labelH = k.h * 0.45;
}

void tray(Ctx& k)
{
    k.c.roundRectOutlined(3, 3, k.w - 3, k.h * 0.6, 24, k.fill, k.line, 4);
    k.c.roundRect(18, 16, k.w - 18, k.h * 0.5, 16, k.fill.lighter(0.4f));
    k.labelY = k.h * 0.3;
    k.labelH = k.h * 0.3;
}

void opener(Ctx& k)
{
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y)
        { return std::abs(ellipseDistance(x, y, k.w / 2, k.h / 2, k.w / 2 - 14, k.h / 2 - 14)) - 10; },
        k.fill);
    k.c.roundRectOutlined(k.w / 2 - 20, 2, k.w / 2 + 20, 30, 6, k.line, kInk, 2);
}

void teeth(Ctx& k)
{
    const bool dark = k.a.attributes.number("dark", 0) != 0;
    const bool arch = k.a.attributes.number("ring", 0) != 0;
    if (dark) k.c.roundRect(2, 2, k.w - 2, k.h - 2, 16, Color::hex("#26323D", {}));
    const Color tooth = k.fill;
    const Color edge = dark ? tooth.darker(0.8f) : Color::hex("#B0BEC5", {});
    if (arch)
    {
        for (int i = 0; i < 12; ++i)
        {
            const double a = 3.14159 * (0.1 + 1.8 * i / 11.0);
            const double x = k.w / 2 + std::cos(a) * (k.w / 2 - 30),
                         y = k.h / 2 + std::sin(a) * (k.h / 2 - 30);
            k.c.roundRectOutlined(x - 20, y - 24, x + 20, y + 24, 10, tooth, edge, 3);
        }
        return;
    }
    const int n = 6;
    const double tw = (k.w - 20) / n;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < n; ++i)
        {
            const double x = 10 + i * tw;
            const double y0 = row == 0 ? k.h * 0.52 : 6, y1 = row == 0 ? k.h - 6 : k.h * 0.48;
            k.c.roundRectOutlined(x + 2, y0, x + tw - 2, y1, 8, tooth, edge, 2);
        }
}

void toothShape(Ctx& k)
{
    k.c.roundRectOutlined(4, k.h * 0.35, k.w - 4, k.h - 3, std::min(k.w, k.h) * 0.25, k.fill,
                          Color::hex("#90A4AE", {}), 3);
    k.c.capsule(k.w * 0.3, k.h * 0.4, k.w * 0.28, 6, std::max(3.0, k.w * 0.1), k.fill);
    k.c.capsule(k.w * 0.7, k.h * 0.4, k.w * 0.72, 6, std::max(3.0, k.w * 0.1), k.fill);
    k.labelY = k.h * 0.66;
    k.labelH = k.h * 0.5;
    k.labelMax = 12;
}

void mouthShape(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 2, k.h / 2 - 2, Color::hex("#7B1E2B", {}),
                        Color::hex("#E0507A", {}), std::max(8.0, k.h * 0.08));
    k.c.ellipse(k.w / 2, k.h * 0.28, k.w * 0.3, k.h * 0.18, Color::hex("#F08080", {}));
    k.labelY = k.h * 0.86;
    k.labelH = k.h * 0.12;
}

void brush(Ctx& k)
{
    const auto end = workingEnd(k).value_or(Point{40, k.h / 2});
    const Point grip{k.place.anchorX * k.w, k.place.anchorY * k.h};
    k.c.capsuleOutlined(end.x + 20, end.y, k.w - 12, grip.y, 12, k.fill, k.line, 3);
    k.c.roundRect(end.x - 18, end.y, end.x + 30, end.y + 30, 4, kWhite);
    k.c.roundRectOutlined(end.x - 20, end.y - 10, end.x + 32, end.y + 2, 4, k.fill, k.line, 2);
    k.c.ellipseOutlined(end.x, end.y, 7, 7, kTipMark, kWhite, 2);
    k.labelX = (end.x + k.w) / 2 + 20;
    k.labelW = k.w - end.x - 60;
    k.labelH = 26;
}

void bignose(Ctx& k, bool front)
{
    const Point nostrils[] = {{60, 53}, {230, 53}};
    if (!front)
    {
        k.c.ellipseOutlined(k.w / 2, k.h * 0.45, k.w / 2 - 3, k.h * 0.43, kSkin, kSkinLine, 5);
        k.c.roundRect(k.w / 2 - 50, k.h * 0.5, k.w / 2 + 50, k.h - 2, 40, kSkin);
        for (const Point& p : nostrils)
            k.c.ellipse(p.x, p.y, 38, 28, Color::hex("#7A3B2E", {}));
        k.labelY = k.h * 0.82;
        k.labelH = 30;
        k.labelMax = 18;
    }
    else
    {
        k.c.fill(
            0, 0, k.w, k.h,
            [&](double x, double y)
            { return std::abs(ellipseDistance(x, y, k.w / 2, k.h * 0.45, k.w / 2 - 3, k.h * 0.43)) - 4; },
            kSkinLine);
        k.c.capsule(k.w / 2, k.h * 0.55, k.w / 2, k.h - 6, 4, kSkinLine);
        k.labelY = k.h - 14;
        k.labelW = k.w * 0.5;
        k.labelH = 24;
        k.labelMax = 14;
    }
}

void bubble(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 2, k.h / 2 - 2, k.fill.withAlpha(0.7f));
    k.c.ring(k.w / 2, k.h / 2, std::min(k.w, k.h) / 2 - 3, 3, Color::hex("#4DABF7", {}));
    k.c.ellipse(k.w * 0.35, k.h * 0.65, 6, 5, kWhite);
    k.labelMax = 10;
}

void plate(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 2, k.h / 2 - 2, k.fill, Color::hex("#95A5A6", {}), 5);
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 40, k.h / 2 - 18, kWhite);
    k.labelY = k.h * 0.3;
    k.labelH = 26;
}

void bone(Ctx& k)
{
    const Color c = k.a.kind == "thumb" ? Color::hex("#FFF8E1", {}) : k.fill;
    const Color line = Color::hex("#A1887F", {});
    if (k.a.kind == "thumb") k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, 18, k.fill, k.line, 3);
    const double r = std::min(k.w, k.h) * 0.12;
    k.c.capsuleOutlined(k.w * 0.3, k.h * 0.3, k.w * 0.7, k.h * 0.7, r, c, line, 2);
    for (const Point p : {Point{k.w * 0.24, k.h * 0.3}, Point{k.w * 0.3, k.h * 0.22},
                          Point{k.w * 0.7, k.h * 0.78}, Point{k.w * 0.76, k.h * 0.7}})
        k.c.ellipseOutlined(p.x, p.y, r, r, c, line, 2);
    k.labelMax = 11;
}

void earShape(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 3, k.h / 2 - 3, kSkin, kSkinLine, 5);
    k.c.ellipse(k.w / 2, k.h * 0.48, k.w * 0.28, k.h * 0.3, Color::hex("#EBA989", {}));
    k.labelY = k.h * 0.85;
    k.labelH = 26;
    k.labelMax = 14;
}

void noseShape(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h * 0.42, k.w / 2 - 3, k.h * 0.38, kSkin.darker(0.95f), kSkinLine, 3);
    k.c.ellipse(k.w * 0.32, k.h * 0.3, 7, 5, Color::hex("#A0522D", {}));
    k.c.ellipse(k.w * 0.68, k.h * 0.3, 7, 5, Color::hex("#A0522D", {}));
    k.labelMax = 9;
}

void dirtBlob(Ctx& k)
{
    const std::uint32_t hsh = nameHash(k.a.name);
    k.c.ellipse(k.w / 2, k.h / 2, k.w * 0.4, k.h * 0.38, k.fill);
    for (int i = 0; i < 6; ++i)
    {
        const double a = i * 1.047 + (hsh % 7) * 0.1;
        k.c.ellipse(k.w / 2 + std::cos(a) * k.w * 0.28, k.h / 2 + std::sin(a) * k.h * 0.26, k.w * 0.18,
                    k.h * 0.18, k.fill.darker(0.9f));
    }
    k.c.ellipse(k.w * 0.4, k.h * 0.6, k.w * 0.08, k.h * 0.07, kWhite.withAlpha(0.4f));
}

void injury(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 1, k.h / 2 - 1, k.fill, k.fill.darker(0.6f), 2);
    k.c.capsule(k.w * 0.2, k.h * 0.5, k.w * 0.8, k.h * 0.5, 2, k.fill.darker(0.5f));
    k.labelMax = 10;
}

void veil(Ctx& k)
{
    k.c.fillRect(0, 0, k.w, k.h, Color{0, 0, 0, 0.45f});
    k.labelY = k.h - 20;
    k.labelH = 30;
    k.labelMax = 16;
}

void jaw(Ctx& k)
{
    panel(k);
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y)
        { return std::abs(ellipseDistance(x, y, k.w / 2, k.h / 2, k.w * 0.32, k.h * 0.42)) - 26; },
        Color::hex("#E27396", {}).withAlpha(0.6f));
}

// The hidden markers of tools and props (tip= on a picture that is not a dragged tool).
void tipMarks(Ctx& k)
{
    if (const auto p = k.a.attributes.point("tipmark"))
        k.c.ellipseOutlined(p->x, p->y, 8, 8, kTipMark, kWhite, 2);
}

} // namespace

Color kindColor(const std::string& kind)
{
    static const std::map<std::string, std::string> colors = {
        {"background", "#A5D8FF"}, {"panel", "#5B7FD6"},   {"button", "#FF9F45"}, {"tool", "#9AD0EC"},
        {"thumb", "#FFE08A"},      {"patient", "#F7CBA4"}, {"dirt", "#9C7A4E"},   {"injury", "#F06262"},
        {"germ", "#7ED957"},       {"marker", "#FF4FA3"},  {"hint", "#FFFFFF"},   {"prop", "#C7A4F2"},
        {"text", "#FFFFFF"},       {"page", "#FFFFFF"}};
    const auto it = colors.find(kind);
    return Color::hex(it == colors.end() ? "#CCCCCC" : it->second, {});
}

void drawLabel(Canvas& canvas, TextPainter& text, const std::string& label, const std::string& note,
               double cx, double cy, double w, double h, int maxSize)
{
    // Pick the split of the name that can be written largest.
    std::vector<std::string> best;
    int bestSize = 0;
    for (auto lines : labelLayouts(label))
    {
        if (!note.empty()) lines.push_back(note);
        const int size = text.fitSize(lines, w, h, maxSize);
        if (size > bestSize)
        {
            bestSize = size;
            best = lines;
        }
    }
    if (bestSize == 0 && !note.empty()) // too small for the note as well: the name alone
        return drawLabel(canvas, text, label, "", cx, cy, w, h, maxSize);
    if (bestSize > 0) text.draw(canvas, best, cx, cy, w, h, bestSize, kInk, kWhite.withAlpha(0.95f));
}

Canvas drawPicture(const Asset& a, TextPainter& text)
{
    Canvas canvas(a.width, a.height);
    const Color fill = Color::hex(a.attributes.text("color"), kindColor(a.kind));
    const bool whiteish = fill.r + fill.g + fill.b > 2.7f;
    Ctx k{a,
          canvas,
          text,
          placementOf(a),
          static_cast<double>(a.width),
          static_cast<double>(a.height),
          fill,
          whiteish ? Color::hex("#90A4AE", {}) : fill.darker(0.55f),
          0,
          0,
          0,
          0};
    k.labelX = k.w / 2;
    k.labelY = k.h / 2;
    k.labelW = k.w * 0.9;
    k.labelH = k.h * 0.8;
    k.labelMax = std::clamp(static_cast<int>(std::min(k.w, k.h) * 0.3), 9, 28);

    static const std::map<std::string, std::function<void(Ctx&)>> shapes = {
        {"circle", button},
        {"portrait", portrait},
        {"veil", veil},
        {"shadow", shadowShape},
        {"building", building},
        {"vehicle", vehicle},
        {"hand", hand},
        {"ring", ringShape},
        {"dot",
         [](Ctx& c)
         {
             c.c.ellipse(c.w / 2, c.h / 2, c.w / 2 - 1, c.h / 2 - 1, c.fill);
             c.label = false;
         }},
        {"ellipse",
         [](Ctx& c) { c.c.ellipseOutlined(c.w / 2, c.h / 2, c.w / 2 - 1, c.h / 2 - 1, c.fill, c.line, 3); }},
        {"stamp", stampShape},
        {"face", face},
        {"body", body},
        {"iris", iris},
        {"hair_top", [](Ctx& c) { hair(c, false); }},
        {"hair_back", [](Ctx& c) { hair(c, true); }},
        {"lids", lids},
        {"nose", noseShape},
        {"lips", lips},
        {"brows", brows},
        {"ear", earShape},
        {"bottle", bottleShape},
        {"bulb", bulb},
        {"squeeze", squeeze},
        {"drop", drop},
        {"lens", lens},
        {"skull", skull},
        {"nerve", nerve},
        {"bowl", [](Ctx& c) { bowl(c, false); }},
        {"bowl_front", [](Ctx& c) { bowl(c, true); }},
        {"spoon", spoon},
        {"check", check},
        {"canal", [](Ctx& c) { canal(c, false); }},
        {"canal_front", [](Ctx& c) { canal(c, true); }},
        {"strand", strand},
        {"puddle", puddle},
        {"bandage", bandage},
        {"glasses", glasses},
        {"monocle", monocle},
        {"clock", clock},
        {"clock_eyes", clockEyes},
        {"cloth", cloth},
        {"hook", hook},
        {"machine", machine},
        {"chart", chart},
        {"bigeye", bigeye},
        {"redness", redness},
        {"lash", lash},
        {"vein", vein},
        {"spray", spray},
        {"syringe", syringe},
        {"tray", tray},
        {"opener", opener},
        {"teeth", teeth},
        {"tooth", toothShape},
        {"mouth", mouthShape},
        {"brush", brush},
        {"jaw", jaw},
        {"bignose", [](Ctx& c) { bignose(c, false); }},
        {"bignose_front", [](Ctx& c) { bignose(c, true); }},
        {"bubble", bubble},
        {"plate", plate},
        {"bone", bone},
        {"bones_board", panel}};
    static const std::map<std::string, std::function<void(Ctx&)>> byKind = {
        {"background", background},
        {"panel", panel},
        {"button", button},
        {"tool", tool},
        {"thumb", card},
        {"patient", [](Ctx& c)
         { c.c.ellipseOutlined(c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2, c.fill, kSkinLine, 3); }},
        {"dirt", dirtBlob},
        {"injury", injury},
        {"marker", ringShape},
        {"hint", hand},
        {"prop", [](Ctx& c)
         { c.c.roundRectOutlined(1, 1, c.w - 1, c.h - 1, std::min(c.w, c.h) * 0.2, c.fill, c.line, 3); }},
        {"text", [](Ctx&) {}}};

    const std::string shape = a.attributes.text("shape");
    if (const auto it = shapes.find(shape); it != shapes.end())
        it->second(k);
    else if (const auto kt = byKind.find(a.kind); kt != byKind.end())
        kt->second(k);
    if (a.attributes.has("label")) // a smaller name where the part sits under others
        k.labelMax = static_cast<int>(a.attributes.number("label"));
    if (a.attributes.has("ghosts")) ghosts(k);
    if (a.attributes.has("words")) words(k);
    tipMarks(k);
    if (k.label)
        drawLabel(canvas, text, stem(a.name), a.attributes.text("note"), k.labelX, k.labelY, k.labelW,
                  k.labelH, k.labelMax);
    if (a.attributes.number("flip", 0) != 0) canvas.mirrorHorizontally(); // the game mirrors it back
    return canvas;
}

} // namespace assetpack
