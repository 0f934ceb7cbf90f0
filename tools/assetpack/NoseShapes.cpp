// The nose surgery's props: the nose close-up and its front, bubbles, the plate and the bone pieces.
#include "PictureKit.h"

#include <algorithm>
#include <array>
#include <cmath>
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

} // namespace

void addNoseShapes(ShapeTable& shapes)
{
    shapes.insert({{"bignose", [](Ctx& c) { bignose(c, false); }},
                   {"bignose_front", [](Ctx& c) { bignose(c, true); }},
                   {"bubble", bubble},
                   {"plate", plate},
                   {"bone", bone},
                   {"bones_board", [](Ctx& c) { drawByKind(c); }}});
}

} // namespace assetpack
