#pragma once
// The eye close-up builds its syringe from three pictures: the barrel with the needle
// ("ES_Mini_Usetop_part.png"), the medicine behind it (a bar that empties, turned and flipped) and
// the plunger behind it (slid in while the medicine empties). The scene puts the two children at
// fixed points inside the barrel's picture; this is where, and the frame along the barrel that all
// three drawings share so the pieces meet: `at(s, across)` is a point of the barrel's picture, s
// along the medicine's length from its middle towards the needle, across at right angles (positive
// up and to the right).
#include "Manifest.h"

#include <cmath>

namespace assetpack::syringeparts
{

// Where the scene puts the children, in the barrel picture's pixels (origin bottom-left).
inline constexpr Point kLiquidAt{115, 48};
inline constexpr double kLiquidLength = 120, kLiquidWidth = 30;
inline constexpr double kLiquidTurn = 30; // degrees clockwise, the bar also flipped upside down
inline constexpr Point kPlungerFrom{200, 25}, kPlungerTo{128, 44};
inline constexpr double kPlungerWidth = 120, kPlungerHeight = 40;

// The barrel's middle line runs along the medicine bar, moved up towards the needle's point; the
// window shows the medicine where the bar and the barrel's inside overlap.
inline constexpr double kAxis = 10;                        // across, from the bar's middle
inline constexpr double kOuter = 17, kInner = 14;          // the barrel's half widths
inline constexpr double kWindowLow = -13, kWindowHigh = 5; // across the axis
inline constexpr double kBack = -62, kWindowFront = 18;    // along
inline constexpr double kNeedleFrom = 32, kNeedleTo = 63;  // along
// Where the plunger's thumb pad starts, along.
inline constexpr double kPad = -84;

inline double turn()
{
    return kLiquidTurn * M_PI / 180;
}
inline Point at(double s, double across)
{
    const double c = std::cos(turn()), n = std::sin(turn());
    return {kLiquidAt.x - s * c + across * n, kLiquidAt.y + s * n + across * c};
}
inline double alongOf(Point p)
{
    return -(p.x - kLiquidAt.x) * std::cos(turn()) + (p.y - kLiquidAt.y) * std::sin(turn());
}
inline double acrossOf(Point p)
{
    return (p.x - kLiquidAt.x) * std::sin(turn()) + (p.y - kLiquidAt.y) * std::cos(turn());
}
// The scene slides the plunger sideways too (about 20 across the barrel as it goes 72 in): its rod
// is drawn to cross the axis a third of the way in, so that both ends of the slide stay within the
// barrel's sides.
inline double rodAcross()
{
    return -(acrossOf(kPlungerTo) - acrossOf(kPlungerFrom)) / 3;
}
// The medicine bar's own pixels (x from the needle's end, y up in the picture as drawn) to s and across.
inline double barAlong(double x)
{
    return kLiquidLength / 2 - x;
}
inline double barAcross(double y)
{
    return kLiquidWidth / 2 - y;
}
// The plunger picture's pixels, where the plunger starts, in the barrel's picture.
inline Point plungerToBarrel(double x, double y)
{
    return {kPlungerFrom.x - kPlungerWidth / 2 + x, kPlungerFrom.y - kPlungerHeight / 2 + y};
}

} // namespace assetpack::syringeparts
