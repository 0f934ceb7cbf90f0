// The mouth surgery's props: the mouth opener, teeth and tooth pieces, the open mouth and the jaw
// board of the jigsaw.
#include "PictureKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace assetpack
{
namespace
{

void opener(Ctx& k)
{
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y)
        { return std::abs(ellipseDistance(x, y, k.w / 2, k.h / 2, k.w / 2 - 14, k.h / 2 - 14)) - 10; },
        k.fill);
    k.c.roundRectOutlined(k.w / 2 - 20, 2, k.w / 2 + 20, 30, 6, k.line, kInk, 2);
}

void drawTooth(Canvas& c, double x0, double y0, double x1, double y1, Color fill, Color line, double width);

void teeth(Ctx& k)
{
    const bool dark = k.a.attributes.number("dark", 0) != 0;
    const bool arch = k.a.attributes.number("ring", 0) != 0;
    if (dark) k.c.roundRect(2, 2, k.w - 2, k.h - 2, 16, Color::hex("#26323D", {}));
    const Color tooth = k.fill;
    const Color edge = dark ? tooth.darker(0.8f) : Color::hex("#B0BEC5", {});
    if (arch && k.a.attributes.has("targets"))
    {
        // The whole set, each tooth over its jigsaw place (targets=, tooth= its size), on a gum.
        const std::vector<double> at = k.a.attributes.numbers("targets");
        const Point size = k.a.attributes.point("tooth").value_or(Point{60, 90});
        std::vector<Point> places;
        for (std::size_t i = 0; i + 1 < at.size(); i += 2)
            places.push_back(k.place.local(at[i], at[i + 1]));
        for (std::size_t i = 1; i < places.size(); ++i)
            k.c.capsule(places[i - 1].x, places[i - 1].y, places[i].x, places[i].y, size.x * 0.45,
                        Color::hex("#E27396", {}));
        for (const Point& p : places)
            drawTooth(k.c, p.x - size.x / 2, p.y - size.y / 2, p.x + size.x / 2, p.y + size.y / 2, tooth,
                      edge, 3);
        for (const Point& p : places) // a shine on each
            k.c.ellipse(p.x - size.x * 0.18, p.y + size.y * 0.3, size.x * 0.1, size.y * 0.06, kWhite);
        return;
    }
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

// One tooth in the box (x0, y0)–(x1, y1): a rounded crown at the top on two roots.
void drawTooth(Canvas& c, double x0, double y0, double x1, double y1, Color fill, Color line, double width)
{
    const double w = x1 - x0, h = y1 - y0;
    const double root = std::max(3.0, w * 0.11);
    for (const double side : {0.3, 0.7})
        c.capsuleOutlined(x0 + w * side, y0 + h * 0.45, x0 + w * (side < 0.5 ? 0.27 : 0.73), y0 + root + 2,
                          root, fill, line, width);
    c.roundRectOutlined(x0 + 2, y0 + h * 0.38, x1 - 2, y1 - 2, std::min(w, h) * 0.25, fill, line, width);
}

// Each jigsaw piece has its own colour (hue=), the same on its tray card, on its place in the jaw
// and on the piece itself: a child matches a piece to its place by colour.
Color pieceColour(const Ctx& k)
{
    return k.a.attributes.has("hue") ? hue(static_cast<int>(k.a.attributes.number("hue"))) : k.fill;
}

void toothShape(Ctx& k)
{
    if (k.a.kind == "thumb" && k.a.attributes.has("hue"))
    {
        // A tray card: a white card rimmed in the piece's colour, the tooth on it in that colour.
        k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, 14, kWhite, pieceColour(k), 4);
        drawTooth(k.c, 10, 8, k.w - 10, k.h - 8, pieceColour(k), pieceColour(k).darker(0.6f), 2);
    }
    else if (k.a.attributes.has("hue"))
        // The piece in the finger and in its place: a white tooth tinted and rimmed in its colour.
        drawTooth(k.c, 2, 2, k.w - 2, k.h - 2, pieceColour(k).lighter(0.75f), pieceColour(k), 4);
    else
        drawTooth(k.c, 2, 2, k.w - 2, k.h - 2, k.fill, Color::hex("#90A4AE", {}), 3);
    k.labelY = k.h * 0.66;
    k.labelH = k.h * 0.5;
    k.labelMax = 12;
}

// A germ tooth in the open mouth: a dark crown with black holes and green germ spots on it.
void germTooth(Ctx& k)
{
    k.c.roundRectOutlined(3, 3, k.w - 3, k.h - 3, std::min(k.w, k.h) * 0.3, k.fill, k.fill.darker(0.5f), 3);
    for (const Point p : {Point{0.32, 0.62}, Point{0.66, 0.4}, Point{0.45, 0.28}})
        k.c.ellipse(k.w * p.x, k.h * p.y, k.w * 0.1, k.h * 0.09, kInk);
    for (const Point p : {Point{0.7, 0.72}, Point{0.28, 0.36}})
        k.c.ellipse(k.w * p.x, k.h * p.y, k.w * 0.08, k.h * 0.08, Color::hex("#7ED957", {}));
    k.labelMax = 9;
}

// The broken tooth the x-ray finds: a lower front tooth with a chip out of its crown and a crack down
// to its roots. Its crown reaches up to the middle of the mouth; the bottom of the picture is empty.
void brokenTooth(Ctx& k)
{
    const double bottom = k.h * 0.25;
    drawTooth(k.c, 4, bottom, k.w - 4, k.h - 2, k.fill, k.fill.darker(0.55f), 3);
    // The chip: a bite out of the crown's top right corner.
    k.c.erase(0, 0, k.w, k.h,
              [&](double x, double y) { return std::hypot(x - k.w * 0.82, y - k.h) - k.w * 0.28; });
    polyline(k.c,
             {{k.w * 0.62, k.h * 0.86},
              {k.w * 0.46, k.h * 0.72},
              {k.w * 0.58, k.h * 0.6},
              {k.w * 0.42, k.h * 0.46},
              {k.w * 0.52, k.h * 0.36}},
             2.5, kInk);
    k.labelY = k.h * 0.55;
    k.labelH = k.h * 0.3;
    k.labelMax = 11;
}

void mouthShape(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 2, k.h / 2 - 2, Color::hex("#7B1E2B", {}),
                        Color::hex("#E0507A", {}), std::max(8.0, k.h * 0.08));
    k.c.ellipse(k.w / 2, k.h * 0.28, k.w * 0.3, k.h * 0.18, Color::hex("#F08080", {}));
    k.labelY = k.h * 0.86;
    k.labelH = k.h * 0.12;
}

// The jaw board: a gum round the places, and each piece's place in the jaw, an empty white tooth
// rimmed in its piece's colour (targets= design points, hues= their colours, tooth= a piece's size).
void jaw(Ctx& k)
{
    drawByKind(k); // the panel under the jaw
    const std::vector<double> at = k.a.attributes.numbers("targets");
    const std::vector<double> hues = k.a.attributes.numbers("hues");
    const std::optional<Point> size = k.a.attributes.point("tooth");
    if (at.size() < 2 || !size) return;
    // The gum: a ring through the places, so each tooth's place sits on it.
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (std::size_t i = 0; i + 1 < at.size(); i += 2)
    {
        const Point p = k.place.local(at[i], at[i + 1]);
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    const double cx = (left + right) / 2, cy = (bottom + top) / 2;
    const double rx = (right - left) / 2 + 10, ry = (top - bottom) / 2 + 10;
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y) { return std::abs(ellipseDistance(x, y, cx, cy, rx, ry)) - 34; },
        Color::hex("#E27396", {}).withAlpha(0.6f));
    for (std::size_t i = 0; i + 1 < at.size(); i += 2)
    {
        const Point p = k.place.local(at[i], at[i + 1]);
        const Color c = i / 2 < hues.size() ? hue(static_cast<int>(hues[i / 2])) : kWhite;
        drawTooth(k.c, p.x - size->x / 2, p.y - size->y / 2, p.x + size->x / 2, p.y + size->y / 2,
                  kWhite.withAlpha(0.45f), c, 3);
    }
}

} // namespace

void addMouthShapes(ShapeTable& shapes)
{
    shapes.insert({{"opener", opener},
                   {"teeth", teeth},
                   {"tooth", toothShape},
                   {"broken_tooth", brokenTooth},
                   {"germ_tooth", germTooth},
                   {"mouth", mouthShape},
                   {"jaw", jaw}});
}

} // namespace assetpack
