#pragma once
// Moves every surgery shares: a tool taken from its thumbnail follows the finger and goes home when
// it misses, a hidden tip marker decides what a dropped tool touches, dirt is worked away a few
// opacity steps at a time, and the next tool wakes up with a pulse. One finger holds a drag; the
// others are ignored until it lifts.
#include "engine/actions/Actions.h"
#include "engine/core/Node.h"
#include "engine/input/Touch.h"

namespace game
{

// Thumbnail opacities: the one tool that can be picked, and a tool that is used up.
inline constexpr int kThumbReady = 255;
inline constexpr int kThumbUsed = 254;

// A thumbnail accepts a pick only at opacity exactly 255 (a thumbnail of scale 0 has no box).
bool isReady(const engine::Node* thumb);
// The thumbnail reappears in the panel, uniformly scaled.
void showThumb(engine::Node* thumb);
// The tool becomes the active one: opacity 255 and a pulse to design scale × 1.2 and back.
void activateThumb(engine::Node* thumb);
// Out of sight, far off the screen.
void parkOffScreen(engine::Node* node);

// The thumbnail vanishes and its tool jumps under the finger.
void takeTool(engine::Node* thumb, engine::Node* tool, engine::Vec2 finger);
// A missed drop: the tool is parked and its thumbnail reappears.
void returnTool(engine::Node* thumb, engine::Node* tool);
// The finger, but never above the line y = `ceiling` (design y), keeping its x.
engine::Vec2 belowLine(engine::Vec2 finger, float ceiling);

// A tool working in place: `times` rounds of four small moves (design points), `each` seconds a move.
engine::Act wiggle(const engine::Vec2 (&moves)[4], double each, unsigned times);

// A node's bounding box taken into `space` (any node of the same scene).
engine::Rect boxIn(const engine::Node* node, const engine::Node* space);
// The tip's hit box in `space`: as large as the marker's own picture, centred on the marker.
engine::Rect tipBox(const engine::Node* tip, const engine::Node* space);
// The tool's tip meets the target, both taken into `space`.
bool tipMeets(const engine::Node* tip, const engine::Node* target, const engine::Node* space);

// One move frame of a tool over dirt: while it touches, the dirt loses `step` of opacity. True once
// the dirt has reached `threshold` or less (the step is done).
bool workAway(engine::Node* dirt, bool touching, int step, int threshold);

// Which finger holds the drag. While a drag is on, only that finger acts; once it has lifted (some
// drags stay on after the finger leaves) the next finger to touch takes the drag over.
class DragFinger
{
public:
    bool accepts(const engine::Touch& touch, bool dragging) const
    {
        return !dragging || !down_ || touch.id() == id_;
    }
    void began(const engine::Touch& touch)
    {
        id_ = touch.id();
        down_ = true;
    }
    void ended(const engine::Touch& touch)
    {
        if (touch.id() == id_) down_ = false;
    }

private:
    int id_ = -1;
    bool down_ = false;
};

} // namespace game
