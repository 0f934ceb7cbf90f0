// The menus' and flow scenes' pictures, which say what they do without words: buttons with the usual
// pictograms (icon=), hospitals with a big sign of their organ (sign=), the ambulance facing the way
// it drives (facing=), the hint hand, the rubber stamp and its mark, the organ pictograms.
#include "PictureKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace assetpack
{
namespace
{

// Serves twice: as the ink of the outline pass, and for details set into the white sign, such as
// the door of the house and the hole of the gear.
const Color kIconOutline = Color::hex("#5A2E0C", {});

// Draws a pictogram twice: a dark outline a little larger, then the white sign, so it reads on any
// button colour.
template <class F> void inkedTwice(F&& draw)
{
    // The order matters, since the white pass must cover the middle of the dark one. The second
    // pass gets exactly 0, which callbacks test to add details only once, on top of the white.
    draw(kIconOutline, 3.0);
    draw(kWhite, 0.0);
}

// Returns ten points as a flat x, y list, alternating between r and r * inner every 36 degrees,
// starting at the top tip. With centre (0, 0), r = 10 and inner = 0.5 the first point is (0, 10)
// and the second about (-2.9, 4.0).
std::vector<double> starPoints(double cx, double cy, double r, double inner)
{
    std::vector<double> xy;
    for (int i = 0; i < 10; ++i)
    {
        const double a = M_PI / 2 + i * M_PI / 5, rr = i % 2 == 0 ? r : r * inner;
        xy.push_back(cx + std::cos(a) * rr);
        xy.push_back(cy + std::sin(a) * rr);
    }
    return xy;
}

// Moves each point away from (cx, cy) by a fixed distance rather than scaling, so near and far
// corners move equally: (3, 4) grown by 5 about the origin becomes (6, 8). The centre should lie
// inside the shape. The lower limit on len avoids a division by zero for a point on the centre,
// which then stays put.
std::vector<double> grown(const std::vector<double>& xy, double cx, double cy, double by)
{
    std::vector<double> out(xy);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
    {
        const double dx = out[i] - cx, dy = out[i + 1] - cy, len = std::max(1e-6, std::hypot(dx, dy));
        out[i] += dx / len * by;
        out[i + 1] += dy / len * by;
    }
    return out;
}

// Sits left of the centre to leave room for the waves or the cross. The box and the cone overlap
// so that no seam shows: with s = 100, cx = 0 and no growth the box spans x from -57 to -33 and
// the cone starts at -37.
void speaker(Canvas& c, double cx, double cy, double s, Color ink, double grow)
{
    const double x = cx - s * 0.25;
    c.roundRect(x - s * 0.32 - grow, cy - s * 0.16 - grow, x - s * 0.08 + grow, cy + s * 0.16 + grow, 2, ink);
    c.polygon({x - s * 0.12 - grow, cy - s * 0.16 - grow, x + s * 0.18 + grow, cy - s * 0.4 - grow * 1.5,
               x + s * 0.18 + grow, cy + s * 0.4 + grow * 1.5, x - s * 0.12 - grow, cy + s * 0.16 + grow},
              ink);
}

// A sound wave: the right-hand part of a ring round (cx, cy).
void wave(Canvas& c, double cx, double cy, double r, double width, Color ink)
{
    // The fill takes a bounding box and a distance function that is negative inside the shape.
    // Taking the larger of two distances keeps only what lies in both shapes.
    c.fill(
        cx, cy - r - width, cx + r + width, cy + r + width,
        [=](double x, double y)
        {
            // Distance to a band of the given width centred on radius r. With r = 18 and width 7,
            // a point 20 away gives -1.5 (inside) and one 22 away gives 0.5 (outside).
            const double ring = std::abs(std::hypot(x - cx, y - cy) - r) - width / 2;
            // Keeps points where |dy| is at most 0.9 * dx, about 42 degrees either side of the
            // rightward axis. Dividing by sqrt(1 + 0.9 * 0.9) turns the slope formula into a true
            // distance, so this edge is measured in the same units as the ring.
            const double cone = (std::abs(y - cy) - (x - cx) * 0.9) / std::sqrt(1.81);
            return std::max(ring, cone);
        },
        ink);
}

void cross(Canvas& c, double cx, double cy, double r, double width, Color ink)
{
    c.capsule(cx - r, cy - r, cx + r, cy + r, width, ink);
    c.capsule(cx - r, cy + r, cx + r, cy - r, width, ink);
}

// "Give us stars": one big gold star filling the button, smiling, with two small ones twinkling
// beside it, so it reads as a reward rather than a shape.
void rateStar(Canvas& c, double cx, double cy, double s)
{
    const Color gold = Color::hex("#FFC107", {}), rim = Color::hex("#B86E00", {});
    const double r = s * 0.5, y = cy - s * 0.03;
    // Layers run from back to front: the rim is the same star grown by 4, then the gold, then a
    // smaller pale star shifted up and left as a shine, and the face last.
    c.polygon(grown(starPoints(cx, y, r, 0.5), cx, y, 4), rim);
    c.polygon(starPoints(cx, y, r, 0.5), gold);
    c.polygon(starPoints(cx - r * 0.06, y + r * 0.08, r * 0.62, 0.5), gold.lighter(0.35f));
    c.ellipse(cx - r * 0.22, y + r * 0.05, r * 0.07, r * 0.1, kInk);
    c.ellipse(cx + r * 0.22, y + r * 0.05, r * 0.07, r * 0.1, kInk);
    // The smile is a ring cut to its lower arc. For r = 50 the ring is centred 1 below y with
    // radius 11 and a stroke of 4.5, and only the part more than 5 below y stays.
    c.fill(
        cx - r * 0.3, y - r * 0.4, cx + r * 0.3, y - r * 0.05,
        [=](double x, double py)
        {
            const double ring = std::abs(std::hypot(x - cx, py - (y - r * 0.02)) - r * 0.22) - r * 0.045;
            return std::max(ring, py - (y - r * 0.1));
        },
        kInk);
    // Each triple is an x offset, a y offset and a radius, as fractions of s: at s = 100 the left
    // star sits at (-44, 40) with radius 13. Only the first element names std::tuple, and the
    // second takes its type from it.
    for (const auto& [dx, dy, rr] : {std::tuple{-0.44, 0.4, 0.13}, {0.46, 0.36, 0.1}})
    {
        const double sx = cx + dx * s, sy = cy + dy * s, sr = rr * s;
        c.polygon(grown(starPoints(sx, sy, sr, 0.45), sx, sy, 2), rim);
        c.polygon(starPoints(sx, sy, sr, 0.45), kGlow);
    }
}

// "More games": a two-by-two grid of small bright game tiles, each with its own white toy sign.
void gameTiles(Canvas& c, double cx, double cy, double s)
{
    // The step is larger than half a tile, which leaves the gap: at s = 100 the tiles are 40 wide,
    // their centres 23 from the middle, and 6 units stay free between them.
    const double half = s * 0.2, step = s * 0.23;
    for (int i = 0; i < 4; ++i)
    {
        // Tiles run left to right, top row first. The same index picks the hue below and the sign
        // in the switch, so these must be reordered together.
        const double x = cx + (i % 2 == 0 ? -step : step), y = cy + (i < 2 ? step : -step);
        const Color tile = hue(std::array{1, 6, 4, 7}[static_cast<std::size_t>(i)]);
        c.roundRectOutlined(x - half, y - half, x + half, y + half, half * 0.35, tile, kIconOutline, 2.5);
        c.ellipse(x - half * 0.35, y + half * 0.55, half * 0.4, half * 0.18, kWhite.withAlpha(0.4f));
        const double g = half * 0.5;
        switch (i)
        {
        case 0:
            c.polygon({x - g * 0.6, y - g * 0.8, x + g * 0.9, y, x - g * 0.6, y + g * 0.8}, kWhite);
            break;
        case 1:
            c.ellipse(x, y, g * 0.8, g * 0.8, kWhite);
            break;
        case 2:
            c.polygon(starPoints(x, y, g, 0.45), kWhite);
            break;
        default:
        {
            // The classic heart curve in 40 steps of a full turn, without repeating the first
            // point. Dividing by 16 makes the half-width exactly g. The notch at u = 0 lies 5/16 g
            // above the centre and the tip at u = pi lies 17/16 g below it.
            std::vector<double> heart;
            for (int j = 0; j < 40; ++j)
            {
                const double u = j * M_PI / 20;
                heart.push_back(x + g * std::pow(std::sin(u), 3));
                heart.push_back(
                    y + g * (13 * std::cos(u) - 5 * std::cos(2 * u) - 2 * std::cos(3 * u) - std::cos(4 * u)) /
                            16);
            }
            c.polygon(heart, kWhite);
        }
        }
    }
}

// Pictograms, centred on (cx, cy), about s across.
void icon(Canvas& c, const std::string& name, double cx, double cy, double s)
{
    // Stroke widths follow the size but stop shrinking at 2.5: s = 100 gives 7, s = 30 would give
    // 2.1 and gets 2.5. A name that matches no branch draws nothing, so callers may pass one
    // without checking it.
    const double line = std::max(2.5, s * 0.07);
    if (name == "play")
        inkedTwice(
            [&](Color ink, double g)
            {
                c.polygon(grown({cx - s * 0.22, cy - s * 0.3, cx + s * 0.32, cy, cx - s * 0.22, cy + s * 0.3},
                                cx, cy, g),
                          ink);
            });
    else if (name == "sound_on" || name == "sound_off")
        inkedTwice(
            [&](Color ink, double g)
            {
                speaker(c, cx, cy, s, ink, g);
                // A wave widens by g * 2 because its width is shared by both sides of the ring, so
                // each side gains g. For the cross, the red test separates the passes: the dark
                // outline ink has red near 0.35 and stays, while the white ink is replaced by
                // kRed.
                if (name == "sound_on")
                    for (const double r : {s * 0.18, s * 0.32})
                        wave(c, cx + s * 0.02, cy, r, line + g * 2, ink);
                else
                    cross(c, cx + s * 0.25, cy, s * 0.12, line / 2 + g, ink.r > 0.5f ? kRed : ink);
            });
    else if (name == "star")
        rateStar(c, cx, cy, s);
    else if (name == "apps")
        gameTiles(c, cx, cy, s);
    else if (name == "home")
        inkedTwice(
            [&](Color ink, double g)
            {
                // The roof's base lies at 0.02 s above the centre, below the top of the walls at
                // 0.06 s, so the two parts join.
                c.polygon(grown({cx - s * 0.4, cy + s * 0.02, cx, cy + s * 0.38, cx + s * 0.4, cy + s * 0.02},
                                cx, cy, g),
                          ink);
                // The walls grow on three sides only, since their top edge is meant to merge into
                // the roof.
                c.roundRect(cx - s * 0.28 - g, cy - s * 0.34 - g, cx + s * 0.28 + g, cy + s * 0.06, 2, ink);
                // The door waits for the white pass, which would otherwise paint over it.
                if (g == 0)
                    c.roundRect(cx - s * 0.08, cy - s * 0.34, cx + s * 0.08, cy - s * 0.08, 2, kIconOutline);
            });
    else if (name == "gear")
        inkedTwice(
            [&](Color ink, double g)
            {
                // Eight teeth, 45 degrees apart. They start at 0.22 s, inside the body's radius of
                // 0.27 s, so they stay attached to it.
                for (int i = 0; i < 8; ++i)
                {
                    const double a = i * M_PI / 4;
                    c.capsule(cx + std::cos(a) * s * 0.22, cy + std::sin(a) * s * 0.22,
                              cx + std::cos(a) * s * 0.36, cy + std::sin(a) * s * 0.36, s * 0.07 + g, ink);
                }
                c.ellipse(cx, cy, s * 0.27 + g, s * 0.27 + g, ink);
                // The hole is painted in the outline colour rather than cut out, so the button
                // doesn't show through it.
                if (g == 0) c.ellipse(cx, cy, s * 0.1, s * 0.1, kIconOutline);
            });
    else if (name == "share")
        inkedTwice(
            [&](Color ink, double g)
            {
                const Point a{cx + s * 0.24, cy + s * 0.26}, b{cx - s * 0.24, cy},
                    d{cx + s * 0.24, cy - s * 0.26};
                // Both rods end in b, and the discs come after them to cover the rod ends.
                c.capsule(a.x, a.y, b.x, b.y, line / 2 + g, ink);
                c.capsule(d.x, d.y, b.x, b.y, line / 2 + g, ink);
                for (const Point& p : {a, b, d})
                    c.ellipse(p.x, p.y, s * 0.12 + g, s * 0.12 + g, ink);
            });
    else if (name == "map")
        inkedTwice(
            [&](Color ink, double g)
            {
                const double w = s * 0.8, h = s * 0.6, x0 = cx - w / 2, y0 = cy - h / 2;
                // The folded sheet: its bottom edge steps between y0 and y0 + 0.1 h at each third
                // of the width, and the top edge between 0.9 h and h. At s = 100 the sheet is 80
                // by 60 and the steps are 6 high.
                c.polygon(
                    grown({x0, y0, x0 + w / 3, y0 + h * 0.1, x0 + w * 2 / 3, y0, x0 + w, y0 + h * 0.1, x0 + w,
                           y0 + h, x0 + w * 2 / 3, y0 + h * 0.9, x0 + w / 3, y0 + h, x0, y0 + h * 0.9},
                          cx, cy, g),
                    ink);
                // Creases, route and pin belong to the white pass only. Drawn in the outline pass,
                // they would disappear under the white sheet.
                if (g != 0) return;
                // The creases sit at the same thirds as the corners of the polygon, so both must
                // change together.
                for (const double f : {1.0 / 3, 2.0 / 3})
                    c.capsule(x0 + w * f, y0 + h * 0.1, x0 + w * f, y0 + h * 0.9, 1.2,
                              kIconOutline.withAlpha(0.5f));
                // The way there, and the red pin where it ends.
                c.capsule(x0 + w * 0.15, y0 + h * 0.25, x0 + w * 0.5, y0 + h * 0.45, 1.8,
                          Color::hex("#2E86DE", {}));
                c.capsule(x0 + w * 0.5, y0 + h * 0.45, x0 + w * 0.72, y0 + h * 0.6, 1.8,
                          Color::hex("#2E86DE", {}));
                // The pin is a disc with a triangle narrowing to a tip at 0.5 h. It is drawn after
                // the route, whose end at 0.6 h it covers.
                c.ellipse(x0 + w * 0.72, y0 + h * 0.72, s * 0.09, s * 0.09, kRed);
                c.triangle(x0 + w * 0.72 - s * 0.08, y0 + h * 0.7, x0 + w * 0.72 + s * 0.08, y0 + h * 0.7,
                           x0 + w * 0.72, y0 + h * 0.5, kRed);
            });
    else if (name == "tick")
        inkedTwice(
            [&](Color ink, double g)
            {
                // The two strokes share the point (cx - 0.08 s, cy - 0.22 s), where the round
                // capsule ends close the corner. A changed coordinate must be changed in both.
                c.capsule(cx - s * 0.3, cy, cx - s * 0.08, cy - s * 0.22, line + g, ink);
                c.capsule(cx - s * 0.08, cy - s * 0.22, cx + s * 0.32, cy + s * 0.24, line + g, ink);
            });
    else if (name == "skip")
        inkedTwice(
            [&](Color ink, double g)
            {
                // Each arrow grows about its own centre, x + 0.08 s, the mean of its corners' x
                // values. Growing about the icon's centre would push the outline to one side. The
                // arrows end at 0.2 s and the bar starts at 0.22 s.
                for (const double x : {cx - s * 0.3, cx - s * 0.04})
                    c.polygon(
                        grown({x, cy - s * 0.24, x + s * 0.24, cy, x, cy + s * 0.24}, x + s * 0.08, cy, g),
                        ink);
                c.roundRect(cx + s * 0.22 - g, cy - s * 0.24 - g, cx + s * 0.3 + g, cy + s * 0.24 + g, 1,
                            ink);
            });
    else if (name == "close")
        inkedTwice([&](Color ink, double g) { cross(c, cx, cy, s * 0.22, line + g, ink); });
}

// The shape attribute picks the outline: "circle" gives an ellipse that fills the picture, so it
// is round only when w equals h, and other values give a rounded rectangle.
void button(Ctx& k)
{
    // One unit is kept free on each side, as in the rectangle below, to hold the outline within
    // the picture.
    const double rx = k.w / 2 - 1, ry = k.h / 2 - 1;
    if (k.a.attributes.text("shape") == "circle")
        k.c.ellipseOutlined(k.w / 2, k.h / 2, rx, ry, k.fill, k.line, std::max(3.0, k.w * 0.05));
    else
        k.c.roundRectOutlined(1, 1, k.w - 1, k.h - 1, std::min(k.w, k.h) * 0.35, k.fill, k.line, 4);
    // The shine goes on before the pictogram, which would otherwise be tinted by it.
    k.c.ellipse(k.w * 0.5, k.h * 0.72, k.w * 0.3, k.h * 0.12, kWhite.withAlpha(0.35f));
    icon(k.c, k.a.attributes.text("icon"), k.w / 2, k.h / 2, std::min(k.w, k.h) * 0.78);
    // Puts the label low on the button: at a height of 100 it is centred on 18 and gets 30 of
    // height.
    k.labelY = k.h * 0.18;
    k.labelW = k.w * 0.8;
    k.labelH = k.h * 0.3;
}

// A number button: the button with its numeral= number alone on it, as large as it holds.
void numeral(Ctx& k)
{
    // The face has to come first, as the number is painted over it. An icon attribute naming no
    // pictogram leaves the face clear for the number.
    button(k);
    k.text.draw(k.c, {k.a.attributes.text("numeral")}, k.w / 2, k.h / 2, k.w * 0.7, k.h * 0.7, 96, kInk,
                kWhite);
}

// Door, windows and roof cross have fixed sizes, while walls, roof and sign follow the picture's
// size. The door's top at 62 limits the sign from below.
void building(Ctx& k)
{
    const Color wall = Color::hex("#FFF3E0", {}), trim = Color::hex("#8D6E63", {});
    const double roof = k.h * 0.66;
    // The wall reaches 2 units above the roof's base, so no gap shows between them.
    k.c.roundRectOutlined(20, 4, k.w - 20, roof + 2, 10, wall, trim, 4);
    k.c.triangle(6, roof, k.w - 6, roof, k.w / 2, k.h - 4, Color::hex("#E57373", {}));
    k.c.roundRect(k.w / 2 - 20, roof + 12, k.w / 2 + 20, roof + 52, 4, kWhite);
    // Two crossing bars of 12 by 32 form the red cross, centred on the 40 by 40 white plate.
    k.c.fillRect(k.w / 2 - 6, roof + 16, k.w / 2 + 6, roof + 48, kRed);
    k.c.fillRect(k.w / 2 - 16, roof + 26, k.w / 2 + 16, roof + 38, kRed);
    k.c.roundRect(k.w / 2 - 26, 4, k.w / 2 + 26, 62, 8, trim);
    for (const double x : {44.0, k.w - 44})
        k.c.roundRect(x - 18, 22, x + 18, 58, 6, Color::hex("#81D4FA", {}));
    // The sign: a big round board with the organ this hospital treats.
    Organ organ;
    // organ starts without a value and is set only when organNamed returns true, so it must not be
    // read outside this branch. An unknown sign leaves the building without a board.
    if (organNamed(k.a.attributes.text("sign"), organ))
    {
        // The board fits between the door's top and the eaves, but never takes a radius above 0.3
        // of the width. With h = 300 and w = 260, roof is 198, cy is 134 and r is min(68, 78) =
        // 68, so the organ is drawn at size 102.
        const double cy = (62 + roof) / 2 + 4, r = std::min((roof - 62) / 2, k.w * 0.3);
        k.c.ellipseOutlined(k.w / 2, cy, r, r, kWhite, Color::hex("#2E86DE", {}), 6);
        drawOrgan(k.c, organ, k.w / 2, cy, r * 1.5);
    }
    k.labelY = k.h * 0.5;
    k.labelH = 50;
    k.labelW = k.w - 50;
}

// The ambulance from the side, facing the way it drives (facing=left or right).
void vehicle(Ctx& k)
{
    // Any value other than "left" gives a vehicle that drives right.
    const bool left = k.a.attributes.text("facing") == "left";
    const auto X = [&](double x) { return left ? k.w - x : x; }; // drawn facing right, mirrored for left
    const Color body = kWhite, edge = Color::hex("#546E7A", {});
    // Heights are fixed while most lengths follow the width. The roof light reaches 104, so the
    // picture has to be at least that high to show it whole.
    const double wheelY = 38, floor = 40, roof = 94;
    k.c.roundRectOutlined(X(6), floor, X(k.w * 0.72), roof, 10, body, edge, 3);
    // The cab: a rounded box cut by a sloping line for the windscreen. The box edges are sorted
    // because mirroring swaps them, and fx undoes the mirroring so that one formula serves both
    // directions. The line meets the front at y = 64 and has moved back 9.6 units by y = 80.
    k.c.fill(
        std::min(X(k.w * 0.66), X(k.w - 4)), floor, std::max(X(k.w * 0.66), X(k.w - 4)), roof - 14,
        [&](double x, double y)
        {
            const double fx = left ? k.w - x : x;
            return std::max(roundRectDistance(fx, y, k.w * 0.66, floor, k.w - 4, roof - 14, 10),
                            (fx - (k.w - 4)) + (y - (roof - 30)) * 0.6);
        },
        edge);
    // The same cab drawn smaller in white, 3 units in at the front, top and bottom, which leaves
    // the first fill visible as its outline. A change to the slope has to be made in both fills.
    k.c.fill(
        std::min(X(k.w * 0.68), X(k.w - 7)), floor + 3, std::max(X(k.w * 0.68), X(k.w - 7)), roof - 17,
        [&](double x, double y)
        {
            const double fx = left ? k.w - x : x;
            return std::max(roundRectDistance(fx, y, k.w * 0.68, floor + 3, k.w - 7, roof - 17, 8),
                            (fx - (k.w - 7)) + (y - (roof - 33)) * 0.6);
        },
        body);
    // Windscreen at the front, headlight, the red stripe and cross, the blue light on the roof.
    k.c.roundRect(std::min(X(k.w * 0.74), X(k.w * 0.88)), roof - 40, std::max(X(k.w * 0.74), X(k.w * 0.88)),
                  roof - 22, 4, Color::hex("#81D4FA", {}));
    k.c.ellipse(X(k.w - 8), floor + 12, 5, 6, Color::hex("#FFD43B", {}));
    k.c.fillRect(std::min(X(8), X(k.w - 6)), floor + 6, std::max(X(8), X(k.w - 6)), floor + 14, kRed);
    const double cx = X(k.w * 0.36), cy = (floor + roof) / 2 + 6;
    k.c.fillRect(cx - 6, cy - 17, cx + 6, cy + 17, kRed);
    k.c.fillRect(cx - 17, cy - 6, cx + 17, cy + 6, kRed);
    k.c.roundRect(X(k.w * 0.3) - 10, roof, X(k.w * 0.3) + 10, roof + 10, 3, Color::hex("#2E86DE", {}));
    // The wheels come last to cover the lower edge of the body and part of the stripe. Their
    // centre lies 2 units below the floor.
    for (const double x : {k.w * 0.22, k.w * 0.78})
    {
        k.c.ellipseOutlined(X(x), wheelY, 15, 15, Color::hex("#37474F", {}), kInk, 3);
        k.c.ellipse(X(x), wheelY, 6, 6, Color::hex("#B0BEC5", {}));
    }
    k.labelY = k.h * 0.55;
    k.labelH = k.h * 0.22;
    k.labelMax = 14;
}

void hand(Ctx& k)
{
    const Color line = Color::hex("#5D4037", {});
    // The finger stands at 0.3 of the width, the same fraction that Preview.cpp uses as anchorX
    // for Hand_Indication.png.
    const double fx = k.w * 0.3;
    k.c.roundRectOutlined(k.w * 0.12, 4, k.w * 0.9, k.h * 0.5, 26, kWhite, line, 4);
    // The finger begins inside the palm and is drawn after it, so its outline continues down over
    // the palm.
    k.c.capsuleOutlined(fx, k.h * 0.35, fx, k.h - 14, 14, kWhite, line, 4);
    k.c.capsuleOutlined(k.w * 0.88, k.h * 0.3, k.w * 0.97, k.h * 0.45, 10, kWhite, line, 4);
    k.labelY = k.h * 0.25;
    k.labelW = k.w * 0.75;
    k.labelH = k.h * 0.35;
    k.labelMax = 14;
}

void stampShape(Ctx& k)
{
    // The handle goes first so that the stamp's body covers its lower end.
    k.c.capsuleOutlined(k.w / 2, k.h * 0.6, k.w / 2, k.h - 22, 20, Color::hex("#8D6E63", {}), kInk, 3);
    k.c.roundRectOutlined(6, 4, k.w - 6, k.h * 0.45, 12, k.fill, k.line, 4);
    inkedTwice(
        [&](Color ink, double g) {
            // The star grows about its own centre at 0.24 h, which is also where the label is
            // centred.
            k.c.polygon(grown(starPoints(k.w / 2, k.h * 0.24, k.h * 0.14, 0.45), k.w / 2, k.h * 0.24, g),
                        ink);
        });
    k.labelY = k.h * 0.24;
    k.labelH = k.h * 0.3;
}

// The mark the stamp leaves: a green seal with a big tick.
void goodMark(Ctx& k)
{
    // Fill and line colours come from the context, so the seal's green isn't set here. The thin
    // white ring lies 10 units inside the shorter half-size, so the picture must be well over 20
    // units across.
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 2, k.h / 2 - 2, k.fill, k.line, 4);
    k.c.ring(k.w / 2, k.h / 2, std::min(k.w, k.h) / 2 - 10, 2.5, kWhite.withAlpha(0.8f));
    icon(k.c, "tick", k.w / 2, k.h / 2, std::min(k.w, k.h) * 0.9);
    k.labelY = k.h * 0.2;
    k.labelH = k.h * 0.3;
}

} // namespace

// Matches the whole name, case included. On false, out is left as it was, so callers must test the
// result before using it.
bool organNamed(const std::string& name, Organ& out)
{
    static const std::map<std::string, Organ> organs = {
        {"ear", Organ::Ear}, {"mouth", Organ::Mouth}, {"eye", Organ::Eye}, {"nose", Organ::Nose}};
    const auto it = organs.find(name);
    if (it == organs.end()) return false;
    out = it->second;
    return true;
}

// All parts scale with s around (cx, cy), except that the line width stops shrinking at 2, which
// it reaches at s = 50.
void drawOrgan(Canvas& c, Organ organ, double cx, double cy, double s)
{
    const double line = std::max(2.0, s * 0.04);
    switch (organ)
    {
    case Organ::Ear:
        c.ellipseOutlined(cx, cy + s * 0.04, s * 0.28, s * 0.38, kSkin, kSkinLine, line);
        c.ellipse(cx + s * 0.04, cy + s * 0.08, s * 0.14, s * 0.22, Color::hex("#EBA989", {}));
        // The fold of the ear: a stroke along an inner ellipse, kept only left of cx + 0.1 s,
        // which leaves a C open to the right.
        c.fill(
            cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy + s * 0.4,
            [=](double x, double y)
            {
                return std::max(
                    std::abs(ellipseDistance(x, y, cx + s * 0.02, cy + s * 0.06, s * 0.19, s * 0.27)) -
                        line * 0.6,
                    x - (cx + s * 0.1));
            },
            kSkinLine);
        c.ellipse(cx + s * 0.06, cy - s * 0.02, s * 0.05, s * 0.06, Color::hex("#7A3B2E", {}));
        break;
    case Organ::Mouth:
    {
        // A laughing mouth: the lower half of an ellipse, lips round a dark inside.
        const auto lowerHalf = [&](double rx, double ry, double top, Color color)
        {
            // Cuts an ellipse off at cy + top and keeps what lies below. At s = 100 the lips span
            // from 30 below cy to 6 above it, and the dark inside from 20 below to 4 above, so the
            // lip is thickest at the bottom.
            c.fill(
                cx - rx, cy + s * 0.04 - ry, cx + rx, cy + top,
                [=](double x, double y)
                { return std::max(ellipseDistance(x, y, cx, cy + s * 0.04, rx, ry), y - (cy + top)); },
                color);
        };
        lowerHalf(s * 0.4, s * 0.34, s * 0.06, Color::hex("#D9534F", {}));
        lowerHalf(s * 0.31, s * 0.24, s * 0.04, Color::hex("#7B1E2B", {}));
        // Teeth and tongue come after the dark inside, which would cover them.
        c.roundRect(cx - s * 0.24, cy - s * 0.04, cx + s * 0.24, cy + s * 0.04, s * 0.02, kWhite);
        c.ellipse(cx, cy - s * 0.14, s * 0.13, s * 0.06, Color::hex("#F08080", {}));
        break;
    }
    case Organ::Eye:
    {
        // An almond: where two offset circles overlap; the outline is a larger almond under it.
        const auto almond = [&](double grow, Color color)
        {
            // Here r is the half-width and rx the half-height of both ellipses, whose centres lie
            // half above and below cy. For s = 100 and grow = 0 these are 50, 42 and 22, so the
            // overlap reaches 20 up and down and about 42.6 to each side.
            const double half = s * (0.22 - grow), r = s * (0.5 - grow), rx = s * (0.42 - grow);
            c.fill(
                cx - s * 0.44, cy - s * 0.24, cx + s * 0.44, cy + s * 0.24,
                [=](double x, double y)
                {
                    return std::max(ellipseDistance(x, y, cx, cy - half, r, rx),
                                    ellipseDistance(x, y, cx, cy + half, r, rx));
                },
                color);
        };
        almond(0, kInk);
        almond(0.03, kWhite);
        c.ellipse(cx, cy, s * 0.15, s * 0.15, Color::hex("#3A8DFF", {}));
        c.ellipse(cx, cy, s * 0.07, s * 0.07, Color::hex("#111111", {}));
        c.ellipse(cx + s * 0.05, cy + s * 0.05, s * 0.03, s * 0.03, kWhite);
        // Five lashes that fan out, since tips are spaced wider than roots, with the outer ones
        // lower to follow the lid. At s = 100 and i = 2 the lash runs from (24, 14) to (32, 24).
        for (int i = -2; i <= 2; ++i)
            c.capsule(cx + i * s * 0.12, cy + s * 0.2 - std::abs(i) * s * 0.03, cx + i * s * 0.16,
                      cy + s * 0.3 - std::abs(i) * s * 0.03, line * 0.5, kInk);
        break;
    }
    case Organ::Nose:
        // The dark silhouette goes under a slightly smaller skin shape, and the rim left between
        // them is the outline. At s = 100 it is 4 units thick at top and bottom. Moving a corner
        // means moving its partner in the other polygon.
        c.polygon({cx - s * 0.06, cy + s * 0.38, cx + s * 0.06, cy + s * 0.38, cx + s * 0.24, cy - s * 0.16,
                   cx + s * 0.26, cy - s * 0.26, cx - s * 0.26, cy - s * 0.26, cx - s * 0.24, cy - s * 0.16},
                  kSkinLine);
        c.polygon({cx - s * 0.04, cy + s * 0.34, cx + s * 0.04, cy + s * 0.34, cx + s * 0.2, cy - s * 0.15,
                   cx + s * 0.22, cy - s * 0.22, cx - s * 0.22, cy - s * 0.22, cx - s * 0.2, cy - s * 0.15},
                  kSkin);
        c.ellipse(cx - s * 0.1, cy - s * 0.17, s * 0.06, s * 0.04, Color::hex("#7A3B2E", {}));
        c.ellipse(cx + s * 0.1, cy - s * 0.17, s * 0.06, s * 0.04, Color::hex("#7A3B2E", {}));
        break;
    }
}

// The shape functions are local to this file, so this table is how other code reaches them.
// "button" and "circle" share one function, which reads the shape attribute to tell them apart.
void addScreenShapes(ShapeTable& shapes)
{
    shapes.insert({{"button", button},
                   {"circle", button},
                   {"numeral", numeral},
                   {"building", building},
                   {"vehicle", vehicle},
                   {"hand", hand},
                   {"stamp", stampShape},
                   {"good_mark", goodMark}});
}

} // namespace assetpack
