// The eye surgery's props: puddles, bandages, glasses, the treatment clock, the eye-test machine and
// its chart, the eye close-up with its redness, lashes and veins, the hair tray and the eye clamps.
#include "PictureKit.h"
#include "SyringeLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace assetpack
{
namespace
{

// The fill is three quarters opaque, so whatever lies under the puddle shows through. Heights
// count upward from the bottom edge, so the white highlight at 0.62 of the height sits in the
// upper left.
void puddle(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 1, k.h / 2 - 1, k.fill.withAlpha(0.75f));
    k.c.ellipse(k.w * 0.35, k.h * 0.62, k.w * 0.12, k.h * 0.1, kWhite.withAlpha(0.8f));
    k.labelMax = 11;
}

// A graze: a sore red patch with scratches across it (not a round spot, which reads as a mouth).
void scrape(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 2, k.h / 2 - 3, Color::hex("#F28B82", {}).withAlpha(0.85f));
    // Three parallel slanted scratches, centred 20% of the width apart. The outermost ends reach
    // 0.5 - 0.2 - 0.12 = 0.18 of the width, which at a quarter of the height is still inside the
    // patch, so no scratch sticks out of it.
    for (int i = -1; i <= 1; ++i)
    {
        const double x = k.w / 2 + i * k.w * 0.2;
        k.c.capsule(x - k.w * 0.12, k.h * 0.25, x + k.w * 0.12, k.h * 0.75, 2.2, Color::hex("#C62828", {}));
    }
    k.labelMax = 10;
}

// The corner radius is half the strip's own height, (k.h - 4) / 2, so both ends come out as full
// half circles. The pale pad covers the middle 30% of the length.
void bandage(Ctx& k)
{
    const Color c = hue(static_cast<int>(k.a.attributes.number("hue", 1)));
    k.c.roundRectOutlined(2, 2, k.w - 2, k.h - 2, k.h / 2 - 2, c, c.darker(0.6f), 2);
    k.c.roundRect(k.w * 0.35, 5, k.w * 0.65, k.h - 5, 6, kWhite.withAlpha(0.85f));
    k.labelMax = 11;
}

// A pair of glasses; with eyes=X1,Y1,X2,Y2 (design points) each lens sits on its eye, wherever the
// picture's own centre is placed.
void glasses(Ctx& k)
{
    const Color frame = hue(static_cast<int>(k.a.attributes.number("hue", 1)));
    const bool dark = k.a.attributes.number("dark", 0) != 0;
    const Color glass = dark ? Color{0.1f, 0.1f, 0.15f, 0.85f} : Color{0.75f, 0.92f, 1.f, 0.5f};
    Point left{k.w * 0.27, k.h / 2}, right{k.w * 0.73, k.h / 2};
    double r = std::min(k.w * 0.22, k.h * 0.42);
    // Only a list of exactly four numbers moves the lenses; any other count keeps the default
    // places. The left eye must come first, since the radius is taken from right.x - left.x. Eyes
    // 100 apart give a radius of 32 and leave 36 between the rims for the bridge, unless the
    // picture's height limits the radius first.
    if (const auto eyes = k.a.attributes.numbers("eyes"); eyes.size() == 4)
    {
        left = k.place.local(eyes[0], eyes[1]);
        right = k.place.local(eyes[2], eyes[3]);
        r = std::min((right.x - left.x) * 0.32, k.h * 0.42);
    }
    for (const Point c : {left, right})
    {
        k.c.ellipse(c.x, c.y, r, r * 0.85, glass);
        k.c.ring(c.x, c.y, r, 6, frame);
    }
    // The bridge joins the inner rims a little above the mean height of the two centres, so it
    // stays level even when the eyes do not.
    k.c.capsule(left.x + r, (left.y + right.y) / 2 + r * 0.1, right.x - r, (left.y + right.y) / 2 + r * 0.1,
                4, frame);
    k.labelMax = dark ? 14 : 12;
}

void monocle(Ctx& k)
{
    const Color frame = hue(static_cast<int>(k.a.attributes.number("hue", 1)));
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 6, k.h / 2 - 6, Color{0.75f, 0.92f, 1.f, 0.4f});
    // Taking the absolute distance to the ellipse's edge and subtracting 5 leaves a band about 10
    // wide, half inside and half outside that edge. With the edge inset by 6, the frame ends about
    // 1 short of the picture's border. Unlike a round ring, it follows a picture that is wider
    // than it is high.
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y)
        { return std::abs(ellipseDistance(x, y, k.w / 2, k.h / 2, k.w / 2 - 6, k.h / 2 - 6)) - 5; },
        frame);
    k.labelMax = 12;
}

// The face has a fixed centre and radius, so it does not scale with the manifest's size: its right
// edge is at 85 + 80 = 165 before the outline, and a smaller picture would cut it off.
void clock(Ctx& k)
{
    const double cx = 85, cy = 84, r = 80;
    k.c.ellipseOutlined(cx, cy, r, r, k.fill, k.line, 5);
    k.c.ellipse(cx, cy, r - 14, r - 14, kWhite);
    // Ticks stand every 30 degrees, starting at three o'clock. They run from radius 56 to 62, just
    // inside the white face, whose radius is 66.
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

// Any lid= value that reads as a nonzero number closes both eyes; a missing or unreadable one
// leaves them open. Both pupils are shifted the same way, so the eyes look in one direction.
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

void hook(Ctx& k)
{
    // The anchor is a fraction of the picture, so multiplying by the size gives its place in the
    // drawing. The shaft starts next to it and follows when the anchor moves.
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
    // The two eyepieces have fixed centres at slightly different heights, while the body stretches
    // with the picture. The right one reaches 402 + 80 = 482, so the picture has to be wider than
    // that.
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
    // Rows go downward, each step being 1.3 times the letter size plus 8. The "E" row takes 64 *
    // 1.3 + 8 = 91.2, which puts "F P" at k.h - 161.2.
    for (const auto& [text, size] : rows)
    {
        k.text.draw(k.c, {text}, k.w / 2, y, k.w - 20, size * 1.3, size, kInk, kWhite);
        y -= size * 1.3 + 8;
    }
    // Blurs what has been drawn so far, so it has to come after the rows; anything drawn before it
    // loses its sharpness too.
    k.c.boxBlur(static_cast<int>(k.a.attributes.number("blur", 0)));
    k.labelY = 26;
    k.labelH = 40;
    k.labelMax = 16;
}

void bigeye(Ctx& k)
{
    k.c.ellipseOutlined(k.w / 2, k.h / 2, k.w / 2 - 4, k.h / 2 - 4, kWhite, Color::hex("#E29578", {}), 10);
    // Nine lashes follow the lid's curve: each step from the middle lowers them by 10. The tips
    // use 0.11 of the width per step against 0.1 at the base, so they fan outward. For i = 4 the
    // base is at 0.9 of the width and the tip at 0.94.
    for (int i = -4; i <= 4; ++i)
        k.c.capsule(k.w / 2 + i * k.w * 0.1, k.h - 30 - std::abs(i) * 10, k.w / 2 + i * k.w * 0.11,
                    k.h - 8 - std::abs(i) * 10, 4, kInk);
    k.labelY = 40;
    k.labelH = 36;
}

// Has the same inset of 4 as bigeye's outline, so at equal picture sizes it covers that eye
// exactly, and its low opacity lets the eye show through.
void redness(Ctx& k)
{
    k.c.ellipse(k.w / 2, k.h / 2, k.w / 2 - 4, k.h / 2 - 4, Color{0.95f, 0.3f, 0.3f, 0.35f});
    k.labelY = k.h * 0.2;
    k.labelH = 30;
    k.labelMax = 18;
}

void lash(Ctx& k)
{
    // The fraction (x - 6) / (k.w - 12) runs from 0 to 1, so this hair climbs from the lower left
    // to the upper right. The picture must be wider than 12 for the division to work.
    curve(
        k.c, 6, k.w - 6, [&](double x) { return 6 + (x - 6) / (k.w - 12) * (k.h - 12); }, 3, k.fill);
    k.c.capsule(k.w / 2, 6, k.w / 2 + 2, k.h - 6, 3, k.fill);
    k.label = false;
}

void vein(Ctx& k)
{
    // The main vein swings a quarter of the height either way, staying between 25% and 75% of it.
    // Its wavelength is fixed at 14 * 2 * pi, about 88, so a wider picture shows more waves, not
    // longer ones.
    curve(
        k.c, 8, k.w - 8, [&](double x) { return k.h / 2 + std::sin(x / 14) * k.h * 0.25; }, 4,
        Color::hex("#D62828", {}));
    curve(
        k.c, k.w * 0.4, k.w * 0.8, [&](double x) { return k.h * 0.7 + std::sin(x / 9) * 5; }, 2.5,
        Color::hex("#D62828", {}));
    k.labelMax = 11;
}

// The tray fills only the lower 60% of the picture; the space above stays empty, and the label is
// placed within the tray.
void tray(Ctx& k)
{
    k.c.roundRectOutlined(3, 3, k.w - 3, k.h * 0.6, 24, k.fill, k.line, 4);
    k.c.roundRect(18, 16, k.w - 18, k.h * 0.5, 16, k.fill.lighter(0.4f));
    k.labelY = k.h * 0.3;
    k.labelH = k.h * 0.3;
}

// The medicine behind the syringe's window: only the part of the bar the window shows, so none of
// it sticks out of the barrel however the bar is turned.
void syringeLiquid(Ctx& k)
{
    using namespace syringeparts;
    // Works as a signed distance, negative inside: the largest of four edge distances is below
    // zero only when the point is within all four edges. The point is first turned into along and
    // across positions on the bar, so the edges tilt with it.
    const auto inside = [](double x, double y)
    {
        const double s = barAlong(x), a = barAcross(y) - kAxis;
        return std::max({kBack + 2 - s, s - kWindowFront, kWindowLow - a, a - kWindowHigh});
    };
    k.c.fill(0, 0, k.w, k.h, inside, k.fill);
    // A highlight about 3 wide, from 0.5 below to 2.5 above the axis. Taking the maximum with
    // inside cuts it off at the window's edges.
    k.c.fill(
        0, 0, k.w, k.h,
        [&](double x, double y) { return std::max(inside(x, y), std::abs(barAcross(y) - kAxis - 1) - 1.5); },
        k.fill.lighter(0.5f));
    k.label = false;
}

// The plunger behind the barrel: a rod and its thumb pad, drawn along the barrel's line from where
// the scene puts the plunger at the start; the rod's front end stops where the medicine begins.
void syringePlunger(Ctx& k)
{
    using namespace syringeparts;
    const Color rod = Color::hex("#B0BEC5", {}), edge = Color::hex("#5C7A91", {});
    // Builds the distance function for one box on the barrel's line; a positive grow enlarges it
    // on every side. The returned function captures by value because these parameters are gone by
    // the time it runs.
    const auto part = [&](double s0, double s1, double half, double grow)
    {
        return [=](double x, double y)
        {
            const Point p = plungerToBarrel(x, y);
            return roundRectDistance(alongOf(p), acrossOf(p) - kAxis - rodAcross(), s0, -half, s1, half, 2) -
                   grow;
        };
    };
    // The rod comes first and the wider pad second, so the pad covers the joint. Each is filled
    // 1.5 larger in the edge colour and then at its true size, which leaves the outline. The rod
    // ends at kBack + 2, the same limit where syringeLiquid begins.
    for (const auto& [s0, s1, half] : {std::tuple{kPad, kBack + 2, 3.0}, {kPad - 6, kPad, 7.0}})
    {
        k.c.fill(0, 0, k.w, k.h, part(s0, s1, half, 1.5), edge);
        k.c.fill(0, 0, k.w, k.h, part(s0, s1, half, 0), rod);
    }
    k.label = false;
}

} // namespace

// The functions above are local to this file, so a new shape can be reached from outside only once
// it has a row here.
void addEyeShapes(ShapeTable& shapes)
{
    shapes.insert({{"puddle", puddle},
                   {"syringe_liquid", syringeLiquid},
                   {"syringe_plunger", syringePlunger},
                   {"scrape", scrape},
                   {"bandage", bandage},
                   {"glasses", glasses},
                   {"monocle", monocle},
                   {"clock", clock},
                   {"clock_eyes", clockEyes},
                   {"hook", hook},
                   {"machine", machine},
                   {"chart", chart},
                   {"bigeye", bigeye},
                   {"redness", redness},
                   {"lash", lash},
                   {"vein", vein},
                   {"tray", tray}});
}

} // namespace assetpack
