/*
 * Checks where nodes end up under position, anchor, scale, rotation and skew, and how the node
 * tree orders and owns its children. Coordinates grow upward and a layer fills the 1024 by 768
 * design window. Expected boxes are worked out by hand and compared with a small tolerance, as the
 * transforms are done in floats. Created nodes belong to a pool until the next tick, so a test
 * that ticks must first retain them or add them to a held parent.
 */
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
void expectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// The node is held only by the pool, so it has to be added to a parent or retained if it is to
// outlive a tick.
Node* box(float w, float h, Vec2 anchor = {0.5f, 0.5f})
{
    Node* n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint(anchor);
    return n;
}
} // namespace

TEST(Transform, LayerScaledInYShrinksTowardItsTopWhenAnchoredTopCentre)
{
    TestDriver driver;
    Layer* layer = Layer::create();
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.8f);
    // The top edge stays, the bottom rises by 20 % of the height.
    expectRect(layer->boundingBox(), 0, 768 * 0.2f, 1024, 768 * 0.8f);
    Node* child = Node::create();
    // The child sits at the height of the layer's anchor, the line that scaling in y leaves in
    // place, so it stays at 768. Its x is untouched because only y is scaled.
    child->setPosition(100, 768);
    layer->addChild(child);
    const Vec2 top = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(top.y, 768, 1e-3);
    EXPECT_NEAR(child->convertToWorldSpace({0, 0}).x, 100, 1e-3);
}

TEST(Transform, LayerScaledFromZeroGrowsOutOfTheWindowCentre)
{
    TestDriver driver;
    Layer* layer = Layer::create();
    // A layer scales about its centre by default: 512 - 256 = 256 and 384 - 192 = 192. Its anchor
    // is only the pivot and does not shift it as it does a plain node, since at position (0, 0) it
    // still covers the window.
    layer->setScale(0.5f);
    expectRect(layer->boundingBox(), 256, 192, 512, 384);
}

TEST(Transform, BoundingBoxesUnderScaleRotationAndAnchor)
{
    struct Case
    {
        const char* what;
        float sx, sy, rotation;
        Vec2 anchor;
        Rect expected;
    };
    // The box is 20 by 40 with its anchor at (100, 200), so the plain one starts at (100 - 10, 200
    // - 20). Scaled by -1 about its corner it runs from 100 back to 80 and from 200 down to 160.
    // The result still names the lowest corner and a positive size.
    const Case cases[] = {
        {"plain", 1, 1, 0, {0.5f, 0.5f}, {90, 180, 20, 40}},
        {"scaled", 2, 0.5f, 0, {0.5f, 0.5f}, {80, 190, 40, 20}},
        {"negative x scale mirrors in place", -1, 1, 0, {0.5f, 0.5f}, {90, 180, 20, 40}},
        {"negative scale about a corner anchor", -1, -1, 0, {0, 0}, {80, 160, 20, 40}},
        {"rotated a quarter turn", 1, 1, 90, {0.5f, 0.5f}, {80, 190, 40, 20}},
        {"scale 0 collapses to the anchor", 0, 0, 0, {0.5f, 0.5f}, {100, 200, 0, 0}},
    };
    TestDriver driver;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Node* n = box(20, 40, c.anchor);
        n->setPosition(100, 200);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectRect(n->boundingBox(), c.expected.minX(), c.expected.minY(), c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST(Transform, RotationIsClockwiseAndSkewFollowsItsTangent)
{
    TestDriver driver;
    Node* n = box(10, 10, {0, 0});
    n->setRotation(90);
    const Vec2 p = n->nodeToParentTransform().apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4); // (10, 0) turns clockwise to (0, -10)
    EXPECT_NEAR(p.y, -10, 1e-4);

    Node* s = box(10, 10, {0, 0});
    // The skew adds y * tan(45°) to x, so (0, 10) moves to (10, 10) and its height stays.
    s->setSkewX(45);
    const Vec2 q = s->nodeToParentTransform().apply({0, 10});
    EXPECT_NEAR(q.x, 10, 1e-4);
    EXPECT_NEAR(q.y, 10, 1e-4);
}

TEST(Transform, NestedNodeAndWorldConversionRoundTrips)
{
    TestDriver driver;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setAnchorPoint({0.5f, 1});
    // Squeezing only y above a rotated child makes a shear, which no single rotation and scale can
    // express. The way back must therefore invert the whole matrix, and b's mirrored x adds a
    // negative scale to it.
    layer->setScaleY(0.5f);
    scene->addChild(layer);
    Node* a = box(100, 100);
    a->setPosition(300, 400);
    a->setRotation(30);
    a->setScale(2);
    layer->addChild(a);
    Node* b = box(10, 10, {0, 0});
    b->setPosition(20, 30);
    b->setScale(-1, 1);
    a->addChild(b);

    const Vec2 world = b->convertToWorldSpace({3, 4});
    const Vec2 back = b->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 3, 1e-3);
    EXPECT_NEAR(back.y, 4, 1e-3);
    // a's centre sits at (300, 400) in the layer, which squeezes y toward the top (768).
    const Vec2 centre = a->convertToWorldSpace({50, 50});
    // (50, 50) is a's anchor, so its own rotation and scale leave that point alone. Only the layer
    // moves it: 768 - 368 * 0.5 = 584.
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 768 - (768 - 400) * 0.5f, 1e-3);
}

TEST(Rect, EdgesCountButEmptyBoxesHoldAndMeetNothing)
{
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({0, 5}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect({10, 10, 5, 5})); // touching corners meet
    EXPECT_FALSE(r.intersectsRect({10.5f, 0, 5, 5}));

    // The box has height but no width. The point (5, 5) lies on its edge and r surrounds it, yet
    // having one side of 0 is enough to make it empty, whichever of the two rectangles is asked.
    const Rect flat{5, 5, 0, 10};
    EXPECT_FALSE(flat.containsPoint({5, 5}));
    EXPECT_FALSE(flat.intersectsRect(r));
    EXPECT_FALSE(r.intersectsRect(flat));

    TestDriver driver;
    Node* tool = box(40, 40);
    tool->setPosition(50, 50);
    // The scale collapses the box to the point (50, 50) with size 0, so even its own position is
    // not inside it.
    tool->setScale(0);
    EXPECT_FALSE(tool->boundingBox().containsPoint({50, 50}));
    EXPECT_FALSE(tool->boundingBox().intersectsRect({0, 0, 100, 100}));
}

TEST(Tree, ChildrenDrawByZThenOrderOfAddingAndReorderGoesLast)
{
    TestDriver driver;
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{b, a, c}));
    // a already has z 1, so the call changes only its place among equals: it now counts as added
    // after c.
    a->setLocalZOrder(1);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{b, c, a}));
}

TEST(Tree, ReparentingKeepsTheNodeAliveAndOpacityDoesNotCascade)
{
    TestDriver driver;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    // Neither parent is in a scene, so without these references the tick below would free both.
    // The releases at the end give them back.
    p1->retain();
    p2->retain();
    Node* child = Node::create();
    p1->addChild(child);
    driver.tick(); // the pool lets go; only p1 holds the child now
    EXPECT_EQ(child->referenceCount(), 1);
    // p1 holds the only reference, so the move must not drop it before p2 has its own. Adding to
    // p2 also takes the child out of p1, with no removal by the caller.
    p2->addChild(child);
    EXPECT_EQ(child->parent(), p2);
    EXPECT_EQ(p1->childCount(), 0u);
    p2->setOpacity(100);
    EXPECT_EQ(child->displayedOpacity(), 255);
    // Until cascading is switched on for the parent, its opacity does not reach the child. With it
    // the two multiply: 255 * 100 / 255 = 100.
    p2->setCascadeOpacity(true);
    EXPECT_EQ(child->displayedOpacity(), 100);
    // The fraction is cut off, not rounded, so 127.9 becomes 127.
    child->setOpacityF(127.9f);
    EXPECT_EQ(child->opacity(), 127);
    p1->release();
    p2->release();
}
