/*
 * Puts scenes that log their entering and leaving through the shared director, one tick at a time,
 * and reads from the log when a replacement takes hold. A request only waits until a tick applies
 * it: without a fade the old scene leaves before the new one enters, with a fade both are entered
 * until it ends. The remaining tests check how window points map to design points and that the
 * random generator repeats its sequence for a seed.
 */
#include "engine/actions/Actions.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
struct Tracked : Scene
{
    // Borrowed, and used unchecked on entering and leaving, so it must be set before the scene is
    // started.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEnter() override
    {
        // The base class goes first on entering and last on leaving, so both lines are logged
        // while the scene is entered.
        Scene::onEnter();
        log->push_back(name + " enter");
    }
    void onExit() override
    {
        log->push_back(name + " exit");
        Scene::onExit();
    }
};

Tracked* tracked(std::vector<std::string>& log, std::string name)
{
    auto* s = make<Tracked>();
    s->log = &log;
    s->name = std::move(name);
    return s;
}
} // namespace

TEST(Director, AReplacementIsAppliedAfterTheFramesLogic)
{
    std::vector<std::string> log; // outlives the driver, whose reset makes the scenes leave
    TestDriver driver;
    auto* a = tracked(log, "a");
    driver.start(a);
    auto* b = tracked(log, "b");
    director().replaceScene(b);
    EXPECT_EQ(director().runningScene(), a);
    driver.tick();
    EXPECT_EQ(director().runningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter"}));
}

TEST(Director, AFadeEntersTheNewSceneAtItsStartAndSwitchesTheDispatcherAround)
{
    std::vector<std::string> log; // outlives the driver, whose reset makes the scenes leave
    TestDriver driver;
    auto* a = tracked(log, "a");
    Node* oldNode = Node::create();
    a->addChild(oldNode);
    driver.start(a);
    auto* b = tracked(log, "b");
    Node* newNode = Node::create();
    b->addChild(newNode);
    newNode->run(moveBy(1.0, {60, 0}));
    oldNode->run(moveBy(1.0, {60, 0}));
    director().replaceScene(b, 1.0);
    driver.tick();
    // With a fade the new scene enters in the first frame and the old one has not left, the
    // reverse of the order without a fade.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter"}));
    EXPECT_TRUE(director().isTransitioning());
    EXPECT_FALSE(director().dispatcher().isEnabled());
    // The running scene and the drawn one differ in the first half: b already runs while a is
    // still on the screen.
    EXPECT_EQ(director().runningScene(), b);
    EXPECT_EQ(director().sceneToDraw(), a); // the old one fades out first
    // At 60 frames a second the first tick is elapsed 0, so these 30 bring the fade to 0.5 s,
    // where the overlay covers the most.
    driver.tick(30);
    EXPECT_NEAR(director().fadeOverlay(), 1.0, 0.05);
    EXPECT_NEAR(oldNode->position().x, 30, 1.5); // the old scene goes on running
    EXPECT_NEAR(newNode->position().x, 29, 1.5); // the new one's actions started with the fade
    EXPECT_EQ(director().sceneToDraw(), a);
    driver.tick(2);
    EXPECT_EQ(director().sceneToDraw(), b); // second half: the new scene fades in
    // This makes 61 ticks, a full second elapsed, and the fade still counts as going on. The 62nd
    // ends it, lets a leave and enables the dispatcher again.
    driver.tick(28);
    EXPECT_TRUE(director().isTransitioning());
    driver.tick(1);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_TRUE(director().dispatcher().isEnabled());
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter", "a exit"}));
}

TEST(Director, AReplacementAskedDuringAFadeIsAppliedWhenItEndsAndTheLastWins)
{
    std::vector<std::string> log; // outlives the driver, whose reset makes the scenes leave
    TestDriver driver;
    driver.start(tracked(log, "a"));
    director().replaceScene(tracked(log, "b"), 1.0);
    driver.tick(10);
    // Both requests come while b is fading in. The second takes the place of the first, so c
    // neither enters nor leaves and is missing from the log.
    director().replaceScene(tracked(log, "c"));
    director().replaceScene(tracked(log, "d"));
    driver.tick(20);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter"}));
    driver.tick(40);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter", "a exit", "b exit", "d enter"}));
    EXPECT_EQ(director().runningScene()->className(), "Tracked");
}

TEST(Director, GLConversionStretchesTheDesignOverTheFrame)
{
    TestDriver driver;
    director().setFrameSize({2048, 1536});
    // Each axis is scaled on its own and y is turned over, as the window counts down from the top
    // and the design up from the bottom. For the second frame, 480 / 960 * 1024 = 512 and 768 -
    // 852 / 1704 * 768 = 384.
    EXPECT_EQ(director().convertToGL({0, 0}), Vec2(0, 768));
    EXPECT_EQ(director().convertToGL({2048, 1536}), Vec2(1024, 0));
    director().setFrameSize({960, 1704});
    const Vec2 p = director().convertToGL({480, 852});
    EXPECT_NEAR(p.x, 512, 1e-3);
    EXPECT_NEAR(p.y, 384, 1e-3);
    EXPECT_EQ(director().winSize(), Size(1024, 768));
}

TEST(Random, TheSharedGeneratorRepeatsItsSequenceForASeed)
{
    engine::Random a(42), b(42);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.next(), b.next());
    // Made without a seed, the generator must start from the default seed of std::mt19937, 5489,
    // or the check value would not come out.
    engine::Random std5489; // the standard's check value for the 10000th output of mt19937
    std::uint32_t v = 0;
    for (int i = 0; i < 10000; ++i)
        v = std5489.next();
    EXPECT_EQ(v, 4123659995u);
    engine::Random r(7);
    for (int i = 0; i < 1000; ++i)
    {
        // Both bounds belong to the range, so 1 and 3 are allowed results.
        const int x = r.uniformInt(1, 3);
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 3);
    }
}
