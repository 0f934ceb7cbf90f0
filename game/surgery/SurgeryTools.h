#pragma once
// Moves every surgery shares: a tool taken from its thumbnail follows the finger and goes home when
// it misses, a hidden tip marker decides what a dropped tool touches, dirt is worked away a few
// opacity steps at a time, and the next tool wakes up with a pulse. One finger holds a drag; the
// others are ignored until it lifts. Also the markers the surgeries keep their progress in, and the
// placement tables their set-ups are written as.
#include "game/app/Design.h"

#include "engine/actions/Actions.h"
#include "engine/core/Node.h"
#include "engine/input/Touch.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

#include <functional>
#include <span>
#include <string>

namespace game
{

// --- Markers ---
// Progress kept in opacities and tags that the state dump and the player read, so the values are
// fixed. 255 and 254 (and 250) look the same on the screen.
inline constexpr int kThumbReady = 255;  // the one tool that can be picked
inline constexpr int kThumbUsed = 254;   // a tool that is used up
inline constexpr int kThumbLocked = 180; // dimmed: not reached yet, or done (eye, mouth)
inline constexpr int kThumbTaken = 0;    // its tool is in the finger (eye, mouth)
inline constexpr int kMarkedOn = 254;    // an invisible "this one" on a target: next, done or pending
inline constexpr int kMarkedOff = 255;
inline constexpr int kCleaned = 250; // an eye ball that has been cleaned; the mouth's used lips
// Tags on the first germ of an ear whose germs are all dead.
inline constexpr int kLeftEarTreated = 10;
inline constexpr int kRightEarTreated = 100;

inline bool hasOpacity(const engine::Node* node, int opacity)
{
    return node->opacity() == opacity;
}
inline bool hasTag(const engine::Node* node, int tag)
{
    return node->tag() == tag;
}
// A thumbnail accepts a pick only at opacity exactly 255 (a thumbnail of scale 0 has no box).
bool isReady(const engine::Node* thumb);
inline bool isUsed(const engine::Node* thumb)
{
    return hasOpacity(thumb, kThumbUsed);
}
inline bool isMarked(const engine::Node* target)
{
    return hasOpacity(target, kMarkedOn);
}

// --- Thumbnails and tools ---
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

// --- The dropper (the ear's drops, the nose's drop bottle, the eye close-up's drops) ---
// The dropper's bottle at rest, shown again before each squeeze.
inline constexpr const char* kDropperAtRest = "ES_Drop_Ani_1.png";
// One squeeze: `bottle` runs the four squeeze pictures (the animation is returned, for the scene to
// keep), and `drop` falls four times from `hangsAt` (both in the dropper's own space), fading as it
// falls, with `dropped` after each fall and `done` (if any) once the last has fallen.
engine::Act squeezeDropper(engine::Sprite* bottle, engine::Sprite* drop, engine::Vec2 hangsAt,
                           std::function<void()> dropped, std::function<void()> done = {});

// A picture or sound name: `pattern` with its "%d" formatted with `n`.
std::string numbered(const char* pattern, int n);

// --- Set-up tables ---
// How a table's points and scales are read.
enum class Placing
{
    Design,  // design points, design scale × scale; kOffScreen stays off-screen
    Local,   // points of the parent's own picture, as they are, unscaled
    InPanel, // design points of a full-screen panel's own space, unscaled
};

// One sprite of a set-up: made from `image`, placed, kept in `sprite`. With `parent` it goes into
// that sprite of the scene (already made), otherwise into the node the table is placed in.
template <class S> struct Place
{
    engine::Sprite* S::*sprite;
    const char* image;
    engine::Vec2 point;
    float scale = 1;
    int z = 0;
    bool hidden = false; // an invisible marker: only its box counts
    engine::Sprite* S::*parent = nullptr;
};

engine::Vec2 placedPoint(engine::Vec2 point, Placing placing);
void placeScale(engine::Node* node, float scale, Placing placing);

// Makes every sprite of `places`, in order, into `into` (or its own parent sprite).
template <class S> void place(S* scene, engine::Node* into, std::span<const Place<S>> places, Placing placing)
{
    for (const Place<S>& p : places)
    {
        engine::Sprite* sprite = engine::Sprite::create(p.image);
        sprite->setPosition(placedPoint(p.point, placing));
        placeScale(sprite, p.scale, placing);
        if (p.hidden) sprite->setVisible(false);
        (p.parent ? static_cast<engine::Node*>(scene->*p.parent) : into)->addChild(sprite, p.z);
        scene->*p.sprite = sprite;
    }
}
template <class S, std::size_t N>
void place(S* scene, engine::Node* into, const Place<S> (&places)[N], Placing placing)
{
    place(scene, into, std::span<const Place<S>>(places), placing);
}

// A thumbnail moving to its place in the panel (or away from it) after `wait` seconds.
template <class S> struct Entry
{
    engine::Sprite* S::*thumb;
    engine::Vec2 point; // design point
    double wait = 0;
};
// Each thumbnail of `entries` moves in `seconds` with a back-out ease to its point.
template <class S, std::size_t N> void enter(S* scene, const Entry<S> (&entries)[N], double seconds)
{
    for (const Entry<S>& e : entries)
    {
        engine::Act move = engine::backOut(engine::moveTo(seconds, at(e.point)));
        (scene->*e.thumb)->run(e.wait > 0 ? engine::sequence(engine::delay(e.wait), std::move(move)) : move);
    }
}

// A skeleton from "<file>.json" and "<file>.atlas" in its set-up pose, playing `animation` for ever,
// at `scale` and `point` (as they are: the caller maps design points).
engine::SkeletonAnimation* makeSkeleton(const std::string& file, const std::string& animation, float scale,
                                        engine::Vec2 point);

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
