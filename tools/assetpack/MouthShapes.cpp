// The mouth surgery's props: the mouth opener, teeth and tooth pieces, the open mouth and the jaw
// board of the jigsaw.
#include "PictureKit.h"

#include <algorithm>
#include <array>
#include <cmath>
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

void jaw(Ctx& k)
{
    drawByKind(k); // the panel under the jaw
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y)
        { return std::abs(ellipseDistance(x, y, k.w / 2, k.h / 2, k.w * 0.32, k.h * 0.42)) - 26; },
        Color::hex("#E27396", {}).withAlpha(0.6f));
}

} // namespace

void addMouthShapes(ShapeTable& shapes)
{
    shapes.insert(
        {{"opener", opener}, {"teeth", teeth}, {"tooth", toothShape}, {"mouth", mouthShape}, {"jaw", jaw}});
}

} // namespace assetpack
