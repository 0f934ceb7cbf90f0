/*
 * Works out which part of a sprite a progress bar shows. The percentage is cleaned when it is set,
 * while the midpoint and change rate are stored as given and clamped in visibleFraction on each
 * call.
 */
#include "engine/media/ProgressTimer.h"

#include <nlohmann/json.hpp>

namespace engine
{

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    ProgressTimer* p = make<ProgressTimer>();
    p->sprite_ = sprite;
    if (sprite) p->setContentSize(sprite->contentSize());
    return p;
}

ProgressTimer::ProgressTimer()
{
    setAnchorPoint({0.5f, 0.5f});
}

void ProgressTimer::setPercentage(float p)
{
    // std::clamp would pass NaN through, so non-finite input is turned into 0 first, infinity
    // included.
    percentage_ = std::isfinite(p) ? std::clamp(p, 0.f, 100.f) : 0.f;
}

Rect ProgressTimer::visibleFraction() const
{
    const float alpha = percentage_ / 100;
    auto axis = [alpha](float mid, float rate, float& lo, float& hi)
    {
        mid = std::isfinite(mid) ? std::clamp(mid, 0.f, 1.f) : 0.f;
        rate = std::isfinite(rate) ? std::clamp(rate, 0.f, 1.f) : 0.f;
        // Half the visible length, centred on the midpoint, then pushed back inside the picture.
        const float half = ((1 - rate) + alpha * rate) / 2;
        // With midpoint 0, rate 1 and 25 percent, half is 0.125, and the span -0.125 to 0.125
        // shifts to 0 to 0.25.
        lo = mid - half;
        hi = mid + half;
        if (lo < 0)
        {
            hi -= lo;
            lo = 0;
        }
        if (hi > 1)
        {
            lo -= hi - 1;
            hi = 1;
        }
        // Rounding in the second shift can leave lo a hair below 0.
        lo = std::max(lo, 0.f);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, rate_.x, x0, x1);
    axis(midpoint_.y, rate_.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::describe(nlohmann::json& out) const
{
    out["percentage"] = percentage_;
    out["image"] = sprite_ ? sprite_->imageFile() : std::string();
}

} // namespace engine
