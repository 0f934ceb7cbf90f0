#pragma once
// The eye surgery, played like a finger: each helper performs one moment of the treatment through
// touches at design points, aiming each tool's working point (its own box or its aim dot) at what
// the scene shows.
#include "GameTest.h"

#include "game/surgery/eye/Eye_Cleaning.h"
#include "game/surgery/eye/Eye_Surgery.h"

namespace eyetest
{

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// From the finger to each dragged tool's working point, in design units.
inline constexpr Vec2 kCottonProbe{0, 180};
inline constexpr Vec2 kScoopProbe{-70, 210};
inline constexpr Vec2 kDropperProbe{0, 79};
inline constexpr Vec2 kLaserProbe{-155, 140};
inline constexpr Vec2 kSyringeProbe{-150, 50};
inline constexpr Vec2 kPluckerProbe{-200, -20};

class EyeTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        game::globals().selectedLevel = 3; // as the chooser leaves it
        driver.start(game::Eye_Surgery::createScene());
        eye = gametest::findLayer<game::Eye_Surgery>(driver);
        ASSERT_NE(eye, nullptr);
        driver.tick();
    }

    // Points that went through the touch's conversion from the window.
    static void expectNear(Vec2 actual, Vec2 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3);
        EXPECT_NEAR(actual.y, expected.y, 1e-3);
    }
    Rect box(const Node* node) const { return game::boxIn(node, eye); }
    Vec2 centre(const Node* node) const { return box(node).center(); }
    game::Eye_Cleaning* closeUp() const { return gametest::findLayer<game::Eye_Cleaning>(driver); }
    game::Hand_Indication* hint() const { return game::globals().Indication; }

    // Down on `from`, along to `to`, and up there.
    void dragTo(Vec2 from, Vec2 to)
    {
        driver.down(from);
        moveAlong(from, to);
        driver.up(to);
    }
    // Down on `from`, then one move a frame for `frames` frames: the first onto `at`, the others to
    // and fro by a few points there (a rubbing finger); then up unless `keepDown`.
    void rubAt(Vec2 from, Vec2 at, int frames, bool keepDown = false)
    {
        driver.down(from);
        for (int i = 0; i < frames; ++i)
            driver.move(at + Vec2{i % 2 == 0 ? 0.f : 3.f, 0});
        if (!keepDown) driver.up(at);
    }

    // Tool 1: the tissue over a puddle for `frames` move frames.
    void wipe(const Sprite* water, int frames = 60) { rubAt(centre(eye->tool(1)), centre(water), frames); }
    void wipeBoth()
    {
        wipe(eye->leftWater);
        driver.advance(0.4);
        wipe(eye->rightWater);
        driver.advance(0.6);
    }
    // Tool 2: the bandage panel, bandage j, and the clock round.
    void bandage(int j = 3)
    {
        driver.tap(centre(eye->tool(2)));
        driver.advance(0.6);
        driver.tap(eye->bandagePanel->convertToWorldSpace(
            eye->bandageThumbs[static_cast<std::size_t>(j - 1)]->position()));
        driver.advance(3.3); // the clock comes, turns and leaves
    }
    // Tool 3: the cotton plucker's aim dot rubbing injury 1.
    void pluck(int frames = 60)
    {
        rubAt(centre(eye->tool(3)), centre(eye->injury1) - kCottonProbe, frames);
        driver.advance(0.6);
    }
    // Tool 4: the scoop's aim dot on a crust.
    void scoop(const Sprite* dirt, int frames = 60, bool keepDown = false)
    {
        rubAt(centre(eye->tool(4)), centre(dirt) - kScoopProbe, frames, keepDown);
    }
    void scoopBoth()
    {
        scoop(eye->leftDirt);
        driver.advance(0.4);
        scoop(eye->rightDirt);
        driver.advance(1.6); // tool 5 has arrived
    }
    void playToTool5()
    {
        wipeBoth();
        bandage();
        pluck();
        scoopBoth();
    }
    // Tool 5: the dropper's aim dot onto ring 1 over the eye still to clean; the close-up opens.
    void dropperOnEye()
    {
        const Vec2 from = centre(eye->tool(5));
        driver.down(from); // the ring shows over the eye
        const Vec2 to = centre(hint()->ring1) - kDropperProbe;
        moveAlong(from, to);
        driver.up(to);
        driver.advance(1.3); // the close-up has dropped in and takes touches
    }

    // The close-up, tool by tool.
    Vec2 inCloseUp(const Node* node) const { return game::boxIn(node, closeUp()).center(); }
    // Tool n of the close-up (the drops or the spray) onto ring 1, which shows once it is picked.
    void cleaningOntoRing(int n)
    {
        const Vec2 from = inCloseUp(closeUp()->tool(n));
        driver.down(from);
        const Vec2 to = inCloseUp(game::globals().EC_Indication->ring1);
        moveAlong(from, to);
        driver.up(to);
    }
    void cleaningDrops()
    {
        cleaningOntoRing(1);
        driver.advance(0.5 + 4 * 0.36 + 0.6);
    }
    void cleaningSpray()
    {
        cleaningOntoRing(2);
        driver.advance(0.5 + 3 * 1.19 + 0.6);
    }
    void cleaningLaser()
    {
        game::Eye_Cleaning* c = closeUp();
        Vec2 finger = inCloseUp(c->tool(3));
        driver.down(finger);
        for (engine::SkeletonAnimation* germ : c->livingGerms)
        {
            const Vec2 to = inCloseUp(germ) - kLaserProbe;
            moveAlong(finger, to, 20);
            finger = to;
        }
        driver.up(finger);
        driver.advance(0.6);
    }
    void cleaningSyringe()
    {
        game::Eye_Cleaning* c = closeUp();
        dragTo(inCloseUp(c->tool(4)), inCloseUp(c->redVein2) - kSyringeProbe);
        driver.advance(0.5 + 2 + 0.6);
    }
    // Each hair from the eye to the tray in one drag.
    void cleaningHairs()
    {
        game::Eye_Cleaning* c = closeUp();
        for (std::size_t h = 0; h < 3; ++h)
        {
            const Vec2 from = inCloseUp(c->tool(5));
            const Vec2 onHair = inCloseUp(c->hairs[h]) - kPluckerProbe;
            driver.down(from);
            moveAlong(from, onHair);
            driver.advance(1.0); // the tray has come in
            const Vec2 onTray = inCloseUp(c->tray) - kPluckerProbe;
            moveAlong(onHair, onTray);
            driver.up(onTray);
            driver.advance(0.4);
        }
        driver.advance(2); // the close-up slides away
    }
    void cleanOneEye()
    {
        dropperOnEye();
        cleaningDrops();
        cleaningSpray();
        cleaningLaser();
        cleaningSyringe();
        cleaningHairs();
    }
    void playToTool6()
    {
        playToTool5();
        cleanOneEye();
        cleanOneEye();
        driver.advance(1.5); // tools 6–8 have arrived
    }

    game::Eye_Surgery* eye = nullptr;
};

} // namespace eyetest
