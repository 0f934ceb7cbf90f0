#pragma once
// One finger's stream of touch events. Locations in view (frame pixels, y down) and in points (y up).
#include "engine/core/Geometry.h"

namespace engine
{

class Touch
{
public:
    Touch(int id, Vec2 view, Vec2 point, Vec2 previousPoint)
        : id_(id), view_(view), point_(point), previous_(previousPoint)
    {
    }

    int id() const { return id_; }
    // Where the finger is on the window: frame pixels, origin top-left, y down.
    Vec2 locationInView() const { return view_; }
    // The same location in design points (origin bottom-left, y up).
    Vec2 location() const { return point_; }
    Vec2 previousLocation() const { return previous_; }
    // Movement since the previous event of this finger, in points (y up).
    Vec2 delta() const { return point_ - previous_; }

private:
    int id_;
    Vec2 view_, point_, previous_;
};

} // namespace engine
