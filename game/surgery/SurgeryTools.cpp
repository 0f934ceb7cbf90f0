/*
 * Carries out the small steps that tool handling and set-up tables are made of: swapping
 * thumbnails and tools, testing boxes that live under different parents, placing sprites and
 * building timed actions. Nothing is kept here between calls; the state sits in the nodes, where
 * opacity tells whether a thumbnail can be picked and an off-screen position puts a tool away.
 */
#include "game/surgery/SurgeryTools.h"

#include "game/app/Design.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace game
{

using namespace engine;

bool isReady(const Node* thumb)
{
    return thumb->opacity() == kThumbReady;
}

void showThumb(Node* thumb)
{
    thumb->setScale(designScale());
}

void activateThumb(Node* thumb)
{
    // The thumbnail can be picked at once, while the 0.4 s pulse still runs. A pick that hides it
    // by scale has to stop its actions, or the pulse would scale it back into view.
    thumb->setOpacity(kThumbReady);
    thumb->run(sequence(scaleTo(0.2, designScale() * 1.2f), scaleTo(0.2, designScale())));
}

void parkOffScreen(Node* node)
{
    node->setPosition(kOffScreen);
}

void takeTool(Node* thumb, Node* tool, Vec2 finger)
{
    thumb->setScale(0);
    tool->setPosition(finger);
}

void returnTool(Node* thumb, Node* tool)
{
    parkOffScreen(tool);
    showThumb(thumb);
}

Vec2 belowLine(Vec2 finger, float ceiling)
{
    return {finger.x, std::min(finger.y, designY(ceiling))};
}

Act wiggle(const Vec2 (&moves)[4], double each, unsigned times)
{
    std::vector<Act> round;
    // The moves are relative, so the tool ends where it began only if the four cancel out. With
    // `each` 0.1 and `times` 5 it works for 2 s.
    for (const Vec2& m : moves)
        round.push_back(moveBy(each, at(m.x, m.y)));
    return engine::repeat(sequence(std::move(round)), times);
}

Rect boxIn(const Node* node, const Node* space)
{
    const Node* parent = node->parent();
    const Rect box = node->boundingBox();
    // A bounding box is already in the parent's space, so only another space needs the trip
    // through world coordinates.
    if (!parent || parent == space) return box;
    return (space->worldToNodeTransform() * parent->nodeToWorldTransform()).applyToRect(box);
}

Rect tipBox(const Node* tip, const Node* space)
{
    const Node* tool = tip->parent();
    const Vec2 world = tool ? tool->convertToWorldSpace(tip->position()) : tip->position();
    const Vec2 centre = space->convertToNodeSpace(world);
    // The marker's size is taken unscaled, whatever the tool's scale: a 20 × 10 marker centred on
    // (100, 50) gives a box from (90, 45).
    const Size size = tip->contentSize();
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

bool tipMeets(const Node* tip, const Node* target, const Node* space)
{
    return tipBox(tip, space).intersectsRect(boxIn(target, space));
}

Vec2 placedPoint(Vec2 point, Placing placing)
{
    // The off-screen point is a fixed value and must not be mapped as a design point.
    if (placing == Placing::Local || point == kOffScreen) return point;
    return at(point);
}

void placeScale(Node* node, float scale, Placing placing)
{
    if (placing == Placing::Design)
        setDesignScale(node, scale);
    else if (scale != 1)
        node->setScale(scale);
}

SkeletonAnimation* makeSkeleton(const std::string& file, const std::string& animation, float scale,
                                Vec2 point)
{
    auto* skeleton = SkeletonAnimation::createWithJsonFile(file + ".json", file + ".atlas", 1);
    skeleton->setToSetupPose();
    skeleton->clearTracks();
    skeleton->setAnimation(0, animation, true);
    skeleton->setScale(scale);
    skeleton->setPosition(point);
    return skeleton;
}

Act squeezeDropper(Sprite* bottle, Sprite* drop, Vec2 hangsAt, std::function<void()> dropped,
                   std::function<void()> done)
{
    constexpr double kFrameTime = 0.36; // a squeeze picture, and one fall of the drop
    constexpr Vec2 kFallsTo{6, -167};   // design units in the dropper's space
    constexpr unsigned kDrops = 4;
    Act squeeze =
        animate({kDropperAtRest, "ES_Drop_Ani_2.png", "ES_Drop_Ani_3.png", "ES_Drop_Ani_4.png"}, kFrameTime);
    bottle->run(squeeze);
    // The drop is back at `hangsAt` and opaque before `dropped` runs, ready for the next fall. The
    // first fall starts from wherever the drop already is.
    const Act fall = sequence(spawn(moveTo(kFrameTime, at(kFallsTo)), fadeOut(kFrameTime)), place(hangsAt),
                              fadeTo(0, 255), call(std::move(dropped)));
    // Four falls of 0.36 s take 1.44 s, as long as the four pictures. The drop ends hidden, so
    // each squeeze first makes it opaque again.
    std::vector<Act> drops{fadeTo(0, 255), engine::repeat(fall, kDrops), fadeTo(0, 0)};
    if (done) drops.push_back(call(std::move(done)));
    drop->run(sequence(std::move(drops)));
    return squeeze;
}

std::string numbered(const char* pattern, int n)
{
    char name[64];
    // A name over 63 characters is cut short; `pattern` must take exactly one int.
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

bool workAway(Node* dirt, bool touching, int step, int threshold)
{
    // With step 30 and threshold 20, dirt at 255 is done on the eighth touching frame, at 15.
    // Later calls keep returning true, touching or not.
    if (touching && dirt->opacity() > threshold) dirt->setOpacity(std::max(dirt->opacity() - step, 0));
    return dirt->opacity() <= threshold;
}

} // namespace game
