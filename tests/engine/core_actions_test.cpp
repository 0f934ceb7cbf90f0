#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
// A running node in a fresh scene. An action run on it before a tick takes its first step
// (elapsed 0) in the next frame, so after 1 + k ticks it has seen k/60 s.
struct Stage
{
    TestDriver driver;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    Stage()
    {
        scene->addChild(node);
        driver.start(scene);
    }
    void seconds(double s) { driver.tick(1 + static_cast<int>(std::lround(s * 60))); }
};

double refBackIn(double t)
{
    return t * t * ((1.70158 + 1) * t - 1.70158);
}
double refBackOut(double t)
{
    const double u = t - 1;
    return u * u * ((1.70158 + 1) * u + 1.70158) + 1;
}
double refBounceOut(double t)
{
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
double refBounceIn(double t)
{
    return 1 - refBounceOut(1 - t);
}
double refBounceInOut(double t)
{
    return t < 0.5 ? (1 - refBounceOut(1 - 2 * t)) / 2 : refBounceOut(2 * t - 1) / 2 + 0.5;
}
} // namespace

TEST(Ease, EveryEaseMatchesItsEquationAndPinsItsEnds)
{
    struct Case
    {
        const char* name;
        double (*ease)(double);
        double (*reference)(double);
    };
    const Case cases[] = {
        {"back in", easing::backIn, refBackIn},
        {"back out", easing::backOut, refBackOut},
        {"bounce out", easing::bounceOut, refBounceOut},
        {"bounce in", easing::bounceIn, refBounceIn},
        {"bounce in-out", easing::bounceInOut, refBounceInOut},
        {"sine in", easing::sineIn, [](double t) { return 1 - std::cos(t * M_PI / 2); }},
        {"sine out", easing::sineOut, [](double t) { return std::sin(t * M_PI / 2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ease(0.0), 0.0);
        EXPECT_EQ(c.ease(1.0), 1.0);
        for (int i = 1; i < 100; ++i)
        {
            const double t = i / 100.0;
            EXPECT_NEAR(c.ease(t), c.reference(t), 1e-5) << "t = " << t;
        }
    }
    const double s = 1.70158 * 1.525;
    EXPECT_NEAR(easing::backInOut(0.25), 0.25 * ((s + 1) * 0.5 - s) / 2, 1e-9);
    EXPECT_EQ(easing::backInOut(1.0), 1.0);
    EXPECT_EQ(easing::in(1.0, 3), 1.0);
    EXPECT_NEAR(easing::in(0.5, 3), 0.125, 1e-12);
}

TEST(Actions, MoveJumpRotateAndFadeAtChosenTimes)
{
    Stage s;
    s.node->setPosition(0, 0);
    s.node->run(moveTo(1.0, {60, 120}));
    s.seconds(0.5);
    EXPECT_NEAR(s.node->position().x, 30, 1e-3);
    EXPECT_NEAR(s.node->position().y, 60, 1e-3);
    s.driver.tick(30);
    EXPECT_EQ(s.node->position(), Vec2(60, 120)); // lands exactly

    Stage j;
    j.node->run(jumpBy(1.0, {100, 0}, 50, 2));
    j.seconds(0.25); // f = frac(0.5) = 0.5: at the top of the first jump
    EXPECT_NEAR(j.node->position().x, 25, 1e-3);
    EXPECT_NEAR(j.node->position().y, 50, 1e-3);
    j.driver.tick(15); // t = 0.5: between jumps, on the ground
    EXPECT_NEAR(j.node->position().y, 0, 1e-3);
    j.driver.tick(30);
    EXPECT_EQ(j.node->position(), Vec2(100, 0));

    Stage r;
    r.node->setRotation(350);
    r.node->run(rotateTo(1.0, 720)); // no wrapping: it turns the long way
    r.seconds(0.5);
    EXPECT_NEAR(r.node->rotation(), 535, 1e-3);
    r.driver.tick(30);
    EXPECT_EQ(r.node->rotation(), 720);

    Stage f;
    f.node->setOpacity(0);
    f.node->run(fadeIn(1.0));
    f.seconds(0.5);
    EXPECT_EQ(f.node->opacity(), 127); // 127.5 truncated
    f.driver.tick(30);
    EXPECT_EQ(f.node->opacity(), 255);
}

TEST(Actions, InstantsAtSequenceBoundariesFireWhenThePartBeforeThemEnds)
{
    Stage s;
    std::vector<std::pair<std::string, long>> log;
    auto mark = [&](std::string what)
    { return call([&, what] { log.emplace_back(what, s.driver.frame()); }); };
    s.node->run(
        sequence(mark("start"), moveTo(0.5, {30, 0}), mark("a"), hide(), mark("b"), delay(0.5), mark("end")));
    s.driver.tick(); // frame 1: first step
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::make_pair(std::string("start"), 1L));
    s.driver.tick(29);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(s.node->isVisible());
    s.driver.tick(); // frame 31: 0.5 s seen: the move lands and both instants fire in order
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], std::make_pair(std::string("a"), 31L));
    EXPECT_EQ(log[2], std::make_pair(std::string("b"), 31L));
    EXPECT_FALSE(s.node->isVisible());
    EXPECT_EQ(s.node->position(), Vec2(30, 0));
    s.driver.tick(30);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], std::make_pair(std::string("end"), 61L));
}

TEST(Actions, ReverseOfAnEasedSequenceRunsItBackwardsWithTheMirroredEase)
{
    Stage s;
    s.node->setPosition(0, 0);
    auto forward = backIn(sequence(moveBy(0.5, {100, 0}), delay(0.5), moveBy(0.5, {0, 50})));
    auto backward = reversed(forward);
    s.node->run(sequence(forward, backward));
    s.seconds(1.5);
    EXPECT_NEAR(s.node->position().x, 100, 1e-3);
    EXPECT_NEAR(s.node->position().y, 50, 1e-3);
    // Back out over the reversed parts: it overshoots past the end, so early on it has moved
    // further than the linear time would (first part of the reverse is the y move back).
    s.driver.tick(3); // 0.05 s into the 1.5 s reverse
    const double eased = easing::backOut(0.05 / 1.5);
    EXPECT_NEAR(s.node->position().y, 50 - 50 * std::min(1.0, eased * 3), 1e-2);
    s.seconds(1.5);
    EXPECT_NEAR(s.node->position().x, 0, 1e-3);
    EXPECT_NEAR(s.node->position().y, 0, 1e-3);
}

TEST(Actions, RepeatZeroNAndForever)
{
    Stage s;
    int runs = 0;
    bool after = false;
    s.node->run(sequence(repeat(call([&] { ++runs; }), 0), call([&] { after = true; })));
    s.driver.tick();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(after);

    Stage n;
    n.node->setPosition(0, 0);
    n.node->run(repeat(moveBy(0.5, {10, 0}), 3));
    n.seconds(1.25);
    EXPECT_NEAR(n.node->position().x, 25, 1e-3);
    n.seconds(5);
    EXPECT_NEAR(n.node->position().x, 30, 1e-3);
    EXPECT_EQ(n.node->numberOfRunningActions(), 0);

    Stage f;
    int laps = 0;
    f.node->run(repeatForever(sequence(delay(0.5), call([&] { ++laps; }))));
    f.seconds(10);
    EXPECT_EQ(laps, 20);
    EXPECT_EQ(f.node->numberOfRunningActions(), 1);
    f.node->stopAllActions();
    EXPECT_EQ(f.node->numberOfRunningActions(), 0);
}

TEST(Actions, AShortDelayBeforeARepeatOfTheLargestCountTakesItsOwnTime)
{
    // A hint shown until hidden: wait, then glide again and again; the whole lasts about 10^10 s.
    Stage s;
    s.node->setPosition(0, 0);
    s.node->setOpacity(0);
    const Act glide = sequence(fadeTo(0, 255), moveTo(1, {100, 0}), fadeTo(0.5, 0), place({0, 0}));
    s.node->run(sequence(delay(4), repeat(glide, 4294967295u), fadeTo(0, 0)));
    auto expectWaiting = [&](const char* when)
    {
        EXPECT_EQ(s.node->opacity(), 0) << when;
        EXPECT_EQ(s.node->position(), Vec2(0, 0)) << when;
    };
    s.seconds(0.1);
    expectWaiting("at 0.1 s");
    s.driver.tick(228);
    expectWaiting("at 3.9 s");
    s.driver.tick(6); // 4 s: the first glide begins
    EXPECT_EQ(s.node->opacity(), 255);
    EXPECT_NEAR(s.node->position().x, 0, 1e-3);
    s.driver.tick(30);
    EXPECT_NEAR(s.node->position().x, 50, 1e-3);
    s.driver.tick(90); // 6 s: halfway through the second glide's move
    EXPECT_EQ(s.node->opacity(), 255);
    EXPECT_NEAR(s.node->position().x, 50, 1e-3);

    // A call-back after a short part fires on time, also inside a repeat of such a sequence.
    struct Case
    {
        const char* name;
        Act (*build)(Act mark);
        long frame;
    };
    const Case cases[] = {
        {"after 0.1 s", [](Act mark) { return sequence(delay(0.1), mark, repeat(delay(1), 4294967295u)); },
         7},
        {"inside a repeat, after 2 s",
         [](Act mark) { return repeat(sequence(delay(2), mark, repeat(delay(1), 4294967295u)), 2); }, 121},
    };
    for (const Case& c : cases)
    {
        Stage t;
        long firedAt = -1;
        t.node->run(c.build(call([&] { firedAt = t.driver.frame(); })));
        t.driver.tick(200);
        EXPECT_EQ(firedAt, c.frame) << c.name;
    }
}

TEST(Actions, AnEndCallBackStillSeesItsSequenceRunning)
{
    Stage s;
    int seen = -1;
    s.node->run(sequence(delay(0.1), call([&] { seen = s.node->numberOfRunningActions(); })));
    s.node->run(moveBy(5, {1, 0}));
    EXPECT_EQ(s.node->numberOfRunningActions(), 2);
    s.seconds(0.2);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(s.node->numberOfRunningActions(), 1);
}

TEST(Actions, AnActionStartedFromACallBackTakesItsFirstStepInTheSameFrame)
{
    Stage s;
    s.node->setPosition(0, 0);
    s.node->run(sequence(delay(0.5), call([&] { s.node->run(moveBy(1.0, {60, 0})); })));
    s.seconds(0.5); // the call-back runs in this frame and the move steps at elapsed 0
    EXPECT_EQ(s.node->numberOfRunningActions(), 1); // the sequence has left, the move runs
    s.driver.tick(30);
    EXPECT_NEAR(s.node->position().x, 30, 1e-3);
}

TEST(Actions, ActionsWaitUntilTheNodeIsInTheRunningScene)
{
    TestDriver driver;
    Node* n = Node::create();
    n->retain();
    n->run(moveBy(1.0, {60, 0}));
    driver.tick(10);
    EXPECT_EQ(n->position().x, 0);
    Scene* scene = Scene::create();
    scene->addChild(n);
    n->release();
    driver.start(scene);
    driver.tick(31);
    EXPECT_NEAR(n->position().x, 30, 1e-3);
}

TEST(Actions, ANodeRemovingItselfOrItsParentFromAnActionStep)
{
    Stage s;
    Node* parent = Node::create();
    Node* child = Node::create();
    s.node->addChild(parent);
    parent->addChild(child);
    bool later = false;
    child->run(sequence(delay(0.1), removeSelf(), call([&] { later = true; })));
    s.seconds(0.1);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_FALSE(later); // removal with clean-up stopped the rest of its sequence

    Node* child2 = Node::create();
    child2->retain(); // to look at it after its parent let it go
    parent->addChild(child2);
    child2->run(sequence(delay(0.1), call([&] { parent->removeFromParent(); })));
    child2->run(repeatForever(moveBy(0.1, {1, 0})));
    s.seconds(0.2);
    EXPECT_EQ(s.node->childCount(), 0u);
    EXPECT_EQ(child2->numberOfRunningActions(), 0);
    s.driver.tick(5); // nothing touches the freed parent
    child2->release();
}
