#pragma once
// A bar progress timer: shows the part of its sprite given by the percentage (clamped to 0–100),
// growing from the midpoint along the change rate.
#include "engine/core/NodeTraits.h"
#include "engine/media/Sprite.h"

namespace engine
{

class ProgressTimer : public Node, public HasPercentage
{
public:
    // Anchor (0.5, 0.5); its size is the sprite's.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    void setPercentage(float p) override;
    float percentage() const override { return percentage_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 barChangeRate() const { return rate_; }
    Sprite* sprite() const { return sprite_.get(); }
    // The visible part of the picture, in fractions of its size with y up: origin (x0, y0), size
    // (x1 − x0, y1 − y0). The bar grows from the midpoint along each axis whose change rate is 1
    // and shows the whole picture along an axis whose rate is 0 (rates in between mix the two).
    Rect visibleFraction() const;
    const char* typeName() const override { return "ProgressTimer"; }
    void describe(nlohmann::json& out) const override; // "percentage", "image"

private:
    Ptr<Sprite> sprite_;
    float percentage_ = 0;
    Vec2 midpoint_{0, 0};
    Vec2 rate_{1, 0};
};

} // namespace engine
