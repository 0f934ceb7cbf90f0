// The patient: face, hair, lids, brows, lips, body, ears, eye balls and the portraits of the choice
// screen and the report card. Positions come from the design points of the manifest lines, so the
// parts line up as the scenes assemble them.
#include "PictureKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace assetpack
{
namespace
{

struct Head
{
    double cx, cy, rx, ry;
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

Head headOf(const Ctx& k)
{
    const auto n = k.a.attributes.numbers("head");
    if (n.size() < 4) return {k.w / 2, k.h / 2, k.w / 2 - 4, k.h / 2 - 4};
    const Point p = k.place.local(n[0], n[1]);
    return {p.x, p.y, n[2], n[3]};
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
        // Open where the face and the neck are: the eye and mouth scenes draw this hair over the face,
        // the ear and nose scenes behind the head.
        k.c.erase(0, 0, k.w, k.h,
                  [=](double x, double y)
                  {
                      return std::min(ellipseDistance(x, y, hd.cx, hd.cy, hd.rx - 6, hd.ry - 6),
                                      std::max(std::abs(x - hd.cx) - hd.rx * 0.7, y - hd.cy));
                  });
        k.labelX = hd.cx - hd.rx - 10;
        k.labelY = hd.cy - hd.ry + 10;
        k.labelW = 110;
        k.labelH = 40;
        k.labelMax = 18;
        return;
    }
    // A cap over the head, ending in a fringe of soft bangs above the brows (which sit about 120
    // above the head's centre), and short locks at the sides above the ears.
    const double fringe = hd.cy + 150, bang = hd.rx * 0.2;
    const auto fringeAt = [=](double x)
    { return fringe - 12 * std::abs(std::sin((x - hd.cx) / bang * M_PI / 2)); };
    k.c.ellipse(hd.cx, hd.cy + 12, hd.rx + 24, hd.ry + 24, k.fill);
    k.c.erase(0, 0, k.w, k.h,
              [=](double x, double y)
              {
                  const double face =
                      std::max(ellipseDistance(x, y, hd.cx, hd.cy, hd.rx - 4, hd.ry - 4), y - fringeAt(x));
                  return std::min(face,
                                  y - (hd.cy + 60)); // the face under the fringe, and all below the locks
              });
    for (int i = -3; i <= 3; ++i) // strands in the bangs
    {
        const double x = hd.cx + i * bang * 0.95;
        k.c.capsule(x, fringeAt(x) + 8, x + bang * 0.25, fringe + 70 - std::abs(i) * 12, 2.5,
                    k.fill.darker(0.75f));
    }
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

// An ear seen from the front: its shell on the outer side (side=left or right: where the outer rim
// is), joined to the head by a stub at the height of stub=Y0,Y1 (picture pixels). The corner next to
// the head stays clear, so an ear drawn before the face does not show through its eye openings.
void earShape(Ctx& k)
{
    const double dir = k.a.attributes.text("side", "left") == "left" ? -1 : 1; // towards the outer rim
    const double cx = k.w * (0.5 + dir * 0.1), cy = k.h * 0.5, rx = k.w * 0.36, ry = k.h * 0.47;
    const auto stub = k.a.attributes.numbers("stub");
    const double s0 = stub.size() == 2 ? stub[0] : k.h * 0.2, s1 = stub.size() == 2 ? stub[1] : k.h * 0.45;
    // The root: a lobe from the shell to the picture's head-side edge, merged into one outline.
    const double edge = dir < 0 ? k.w : 0, lx = (cx + edge) / 2, lrx = std::abs(edge - cx) / 2 + 6;
    const double ly = (s0 + s1) / 2, lry = (s1 - s0) / 2;
    k.c.ellipse(cx, cy, rx, ry, kSkinLine);
    k.c.ellipse(lx, ly, lrx, lry, kSkinLine);
    k.c.ellipse(cx, cy, rx - 5, ry - 5, kSkin);
    k.c.ellipse(lx, ly, lrx - 5, lry - 5, kSkin);
    k.c.ellipse(cx - dir * rx * 0.08, cy - ry * 0.04, rx * 0.6, ry * 0.62, Color::hex("#EBA989", {}));
    // The rim's fold along the outer side.
    k.c.fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](double x, double y)
        {
            return std::max(std::abs(ellipseDistance(x, y, cx, cy + ry * 0.04, rx * 0.78, ry * 0.8)) - 3,
                            -dir * (x - cx) - rx * 0.2);
        },
        kSkinLine);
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

} // namespace

void addPatientShapes(ShapeTable& shapes)
{
    shapes.insert({{"face", face},
                   {"hair_top", [](Ctx& c) { hair(c, false); }},
                   {"hair_back", [](Ctx& c) { hair(c, true); }},
                   {"lids", lids},
                   {"brows", brows},
                   {"lips", lips},
                   {"body", body},
                   {"portrait", portrait},
                   {"iris", iris},
                   {"ear", earShape},
                   {"nose", noseShape}});
}

} // namespace assetpack
