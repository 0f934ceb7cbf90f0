// The nose surgery's props: the nose close-up and its front, bubbles, the plate and the bone pieces.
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

const Color kBoneLine = Color::hex("#6D4C41", {});

// One bone in the box (x0, y0)–(x1, y1): a diagonal shaft with two knobs at each end.
void drawBone(Canvas& c, double x0, double y0, double x1, double y1, Color fill, Color line)
{
    const double w = x1 - x0, h = y1 - y0;
    const double r = std::min(w, h) * 0.12;
    c.capsuleOutlined(x0 + w * 0.3, y0 + h * 0.3, x0 + w * 0.7, y0 + h * 0.7, r, fill, line, 2);
    for (const Point p : {Point{0.24, 0.3}, Point{0.3, 0.22}, Point{0.7, 0.78}, Point{0.76, 0.7}})
        c.ellipseOutlined(x0 + w * p.x, y0 + h * p.y, r, r, fill, line, 2);
}

// Each bone has its own colour (hue=), the same on its piece, on its place on the board and once it
// is in: a child matches a piece to its place by colour.
Color boneColour(const Ctx& k)
{
    return k.a.attributes.has("hue") ? hue(static_cast<int>(k.a.attributes.number("hue"))) : k.fill;
}

// A bone piece on its card, or a bone where it belongs.
void bone(Ctx& k)
{
    if (k.a.kind == "thumb")
    {
        k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, 18, kWhite, boneColour(k), 5);
        drawBone(k.c, 8, 8, k.w - 8, k.h - 8, boneColour(k), kBoneLine);
    }
    else
        drawBone(k.c, 0, 0, k.w, k.h, boneColour(k), kBoneLine);
    k.labelMax = 11;
}

// The board: a big pale nose with the place of each bone in it, an empty white bone outlined in
// its piece's colour (targets= design points, hues= their colours, bone= the size of a placed bone).
void bonesBoard(Ctx& k)
{
    drawByKind(k);
    const std::vector<double> at = k.a.attributes.numbers("targets");
    const std::vector<double> hues = k.a.attributes.numbers("hues");
    const std::optional<Point> size = k.a.attributes.point("bone");
    if (at.size() < 2 || !size) return;
    // The nose around the places: its bridge from between the eyes down to the nostrils.
    double top = 0, bottom = 1e9, left = 1e9, right = 0;
    for (std::size_t i = 0; i + 1 < at.size(); i += 2)
    {
        const Point p = k.place.local(at[i], at[i + 1]);
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    const double cx = (left + right) / 2, spread = (right - left) / 2 + 90;
    k.c.polygon({cx - 45, top + 70, cx + 45, top + 70, cx + spread, bottom - 40, cx - spread, bottom - 40},
                kSkin.withAlpha(0.55f));
    k.c.ellipse(cx, bottom - 40, spread + 10, 70, kSkin.withAlpha(0.55f));
    for (const double side : {-1.0, 1.0})
        k.c.ellipse(cx + side * spread * 0.5, bottom - 55, 26, 16, kSkinLine.withAlpha(0.6f));
    for (std::size_t i = 0; i + 1 < at.size(); i += 2)
    {
        const Point p = k.place.local(at[i], at[i + 1]);
        const Color c = i / 2 < hues.size() ? hue(static_cast<int>(hues[i / 2])) : kWhite;
        drawBone(k.c, p.x - size->x / 2, p.y - size->y / 2, p.x + size->x / 2, p.y + size->y / 2,
                 kWhite.withAlpha(0.45f), c);
    }
    k.labelY = k.h * 0.9; // the name above the nose
}
} // namespace

void addNoseShapes(ShapeTable& shapes)
{
    shapes.insert({{"bignose", [](Ctx& c) { bignose(c, false); }},
                   {"bignose_front", [](Ctx& c) { bignose(c, true); }},
                   {"bubble", bubble},
                   {"plate", plate},
                   {"bone", bone},
                   {"bones_board", bonesBoard}});
}

} // namespace assetpack
