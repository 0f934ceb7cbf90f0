#pragma once
// The design space: every position and scale in the scenes is written for a 1024 × 768 landscape
// screen and mapped through the window size here, at every use.
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace game
{

inline engine::Size windowSize()
{
    return engine::director().winSize();
}

// x divides by 768 only in portrait, y only in landscape; a square window divides both by 1024.
inline float designScaleX()
{
    const engine::Size w = windowSize();
    return w.width / (w.width < w.height ? 768.f : 1024.f);
}
inline float designScaleY()
{
    const engine::Size w = windowSize();
    return w.height / (w.width > w.height ? 768.f : 1024.f);
}
inline float designX(float x)
{
    return designScaleX() * x;
}
inline float designY(float y)
{
    return designScaleY() * y;
}
// One uniform scale for nodes that must not be stretched.
inline float designScale()
{
    return (designScaleX() + designScaleY()) / 2;
}

// The design point (x, y) on this window.
inline engine::Vec2 at(float x, float y)
{
    return {designX(x), designY(y)};
}
inline engine::Vec2 at(engine::Vec2 design)
{
    return at(design.x, design.y);
}
inline engine::Vec2 windowCentre()
{
    return {windowSize().width / 2, windowSize().height / 2};
}

// Where sprites that must be out of sight are parked.
inline constexpr engine::Vec2 kOffScreen{100000000, 100000000};

// Design scale × k on both axes.
inline void setDesignScale(engine::Node* node, float k = 1)
{
    node->setScale(designScaleX() * k, designScaleY() * k);
}
inline engine::Act scaleToDesign(double seconds, float k = 1)
{
    return engine::scaleTo(seconds, designScaleX() * k, designScaleY() * k);
}
// A press: grow (or shrink) to design scale × k and back, each half in `half` seconds.
inline engine::Act pressPulse(float k, double half)
{
    return engine::sequence(scaleToDesign(half, k), scaleToDesign(half));
}

} // namespace game
