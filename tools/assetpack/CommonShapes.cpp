// Shapes every part of the game uses: backgrounds, panels, cards, veils, markers, dirt and injuries.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetpack
{
namespace
{

void background(Ctx& k)
{
    const std::uint32_t hsh = nameHash(k.a.name);
    k.c.verticalGradient(k.fill.lighter(0.1f), k.fill.lighter(0.7f));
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
    for (const auto& [radius, color] :
         {std::pair{34.0, Color::hex("#6C757D", {})}, {4.0, kWhite.withAlpha(0.8f)}})
        for (std::size_t i = 0; i + 3 < path.size(); i += 2)
        {
            const Point p = k.place.local(path[i], path[i + 1]);
            const Point q = k.place.local(path[i + 2], path[i + 3]);
            k.c.capsule(p.x, p.y, q.x, q.y, radius, color);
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
    const double inset = std::min({k.w * 0.08, k.h * 0.08, 20.0});
    k.c.roundRect(inset, inset, k.w - inset, k.h - inset, r * 0.7, k.fill.lighter(0.25f).withAlpha(0.6f));
    if (k.w > 200 && k.h > 200)
    {
        k.labelY = k.h - std::min(40.0, k.h * 0.08);
        k.labelH = std::min(44.0, k.h * 0.12);
    }
}

void ringShape(Ctx& k)
{
    const double r = std::min(k.w, k.h) / 2;
    k.c.ellipse(k.w / 2, k.h / 2, r - 2, r - 2, k.fill.withAlpha(0.25f));
    k.c.ring(k.w / 2, k.h / 2, r - 6, 8, k.fill);
    k.labelMax = 10;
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

void shadowShape(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h * 0.3, k.w / 2 - 2, k.h * 0.28, Color{0, 0, 0, 0.28f});
    k.label = false;
}

void dot(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 1, k.h / 2 - 1, k.fill);
    k.label = false;
}

void ellipseShape(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 1, k.h / 2 - 1, k.fill, k.line, 3);
}

void check(Ctx& k)
{
    k.c.capsule(k.w * 0.15, k.h * 0.5, k.w * 0.42, k.h * 0.2, 5, k.fill);
    k.c.capsule(k.w * 0.42, k.h * 0.2, k.w * 0.85, k.h * 0.8, 5, k.fill);
    k.label = false;
}

void roundedProp(Ctx& k)
{
    k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, std::min(k.w, k.h) * 0.2, k.fill, k.line, 3);
}

} // namespace

void addCommonShapes(ShapeTable& shapes)
{
    shapes.insert({{"veil", veil},
                   {"shadow", shadowShape},
                   {"ring", ringShape},
                   {"dot", dot},
                   {"ellipse", ellipseShape},
                   {"check", check}});
}

void drawByKind(Ctx& k)
{
    static const ShapeTable byKind = {
        {"background", background},
        {"panel", panel},
        {"dirt", dirtBlob},
        {"injury", injury},
        {"marker", ringShape},
        {"prop", roundedProp},
        {"hint", roundedProp},
        {"patient", [](Ctx& c)
         { c.c.ellipseOutlined(c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2, c.fill, kSkinLine, 3); }},
        // A tap area the scene hides: a faint box, so the picture is not empty.
        {"text", [](Ctx& c) { c.c.roundRect(2, 2, c.w - 2, c.h - 2, 20, kWhite.withAlpha(0.2f)); }}};
    if (const auto it = byKind.find(k.a.kind); it != byKind.end()) it->second(k);
}

namespace
{
// Calls `each` with every item of "a|b|c".
void forEachItem(const std::string& list, const std::function<void(const std::string&)>& each)
{
    for (std::size_t start = 0; start < list.size();)
    {
        const auto bar = list.find('|', start);
        each(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        start = bar == std::string::npos ? list.size() : bar + 1;
    }
}
} // namespace

void drawDecorations(Ctx& k)
{
    // Everything below is given in design points and placed through the picture's placement.
    const auto local = [&](double x, double y) { return k.place.local(x, y); };
    // boards="x0,y0,x1,y1;...": boxes where a scene writes a name or a number, in board_color.
    const Color board = Color::hex(k.a.attributes.text("board_color"), Color::hex("#2B4C8C", {}));
    const auto b = k.a.attributes.numbers("boards");
    for (std::size_t i = 0; i + 3 < b.size(); i += 4)
    {
        const Point p = local(b[i], b[i + 1]), q = local(b[i + 2], b[i + 3]);
        k.c.roundRectOutlined(p.x, p.y, q.x, q.y, std::min(12.0, (q.y - p.y) / 2), board, board.darker(0.6f),
                              3);
    }
    // shelves="x0,x1,y;...": wooden planks whose top is at y, for things that stand on them.
    const auto sh = k.a.attributes.numbers("shelves");
    for (std::size_t i = 0; i + 2 < sh.size(); i += 3)
    {
        const Point p = local(sh[i], sh[i + 2]), q = local(sh[i + 1], sh[i + 2]);
        const Color wood = Color::hex("#C48A55", {});
        k.c.fillRect(p.x + 8, p.y - 34, p.x + 16, p.y, wood.darker(0.7f)); // brackets
        k.c.fillRect(q.x - 16, p.y - 34, q.x - 8, p.y, wood.darker(0.7f));
        k.c.roundRectOutlined(p.x, p.y - 14, q.x, p.y + 2, 4, wood, wood.darker(0.55f), 2.5);
    }
    // slots="x,y,rx,ry;...": the places marks land on, as soft rings.
    const auto sl = k.a.attributes.numbers("slots");
    for (std::size_t i = 0; i + 3 < sl.size(); i += 4)
    {
        const Point p = local(sl[i], sl[i + 1]);
        k.c.fill(
            p.x - sl[i + 2] - 3, p.y - sl[i + 3] - 3, p.x + sl[i + 2] + 3, p.y + sl[i + 3] + 3,
            [&](double x, double y)
            { return std::abs(ellipseDistance(x, y, p.x, p.y, sl[i + 2], sl[i + 3])) - 2; },
            k.fill.darker(0.75f));
    }
    // organs="ear@x,y,size|...": organ pictograms (ear mouth eye nose).
    forEachItem(k.a.attributes.text("organs"),
                [&](const std::string& item)
                {
                    const auto at = item.find('@');
                    double x = 0, y = 0, size = 0;
                    Organ organ;
                    if (at == std::string::npos || !organNamed(item.substr(0, at), organ) ||
                        std::sscanf(item.c_str() + at + 1, "%lf,%lf,%lf", &x, &y, &size) != 3)
                        return;
                    const Point p = local(x, y);
                    k.c.ellipseOutlined(p.x, p.y, size * 0.55, size * 0.55, kWhite, k.fill.darker(0.7f), 2.5);
                    drawOrgan(k.c, organ, p.x, p.y, size * 0.85);
                });
    // words="Text@X,Y|Text@X,Y": text drawn at design points, at most words_size high.
    const int size = static_cast<int>(k.a.attributes.number("words_size", 30));
    forEachItem(k.a.attributes.text("words"),
                [&](const std::string& item)
                {
                    const auto at = item.rfind('@');
                    double x = 0, y = 0;
                    if (at == std::string::npos || std::sscanf(item.c_str() + at + 1, "%lf,%lf", &x, &y) != 2)
                        return;
                    const Point p = local(x, y);
                    k.text.draw(k.c, {item.substr(0, at)}, p.x, p.y, 300, size * 1.5, size,
                                k.fill.darker(0.35f), kWhite);
                });
}

} // namespace assetpack
