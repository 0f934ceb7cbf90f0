/*
 * Steps a running scene one frame at a time and checks on which frames a node's timers run, and
 * what replaces, ends or freezes them. Stage supplies a started scene with a single node; each
 * test schedules on that node and then ticks a counted number of frames, so expected results
 * follow from 60 frames per second.
 */
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
struct Blinker : Node
{
    int blinks = 0;
    void blink(float) { ++blinks; }
};

// A timer scheduled before a tick counts from the tick after, so a run due after s seconds
// happens in frame 1 + 60·s.
struct Stage
{
    TestDriver driver;
    Scene* scene = Scene::create();
    Blinker* node = make<Blinker>();
    Stage()
    {
        scene->addChild(node);
        driver.start(scene);
    }
};
} // namespace

TEST(Timers, IntervalRunsFirstDelayAndRunCount)
{
    struct Case
    {
        const char* what;
        float interval;
        unsigned runs;
        float delay;
        std::vector<long> frames; // frames that run it, within the first 400
    };
    // With delay 1 and interval 2 the runs fall at 1 + 60 = 61, then every 120 frames: 181, 301.
    // The run count includes the first run, so 2 runs after a delay of 4 give 241 and 301.
    const Case cases[] = {
        {"first delay 0 runs after one interval", 2, forever, 0, {121, 241, 361}},
        {"first run after the first delay", 2, forever, 1, {61, 181, 301}},
        {"runs in all", 1, 2, 4, {241, 301}},
        {"once after a delay", 0, 1, 0.5f, {31}},
        {"every frame", 0, 3, 0, {2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stage s;
        std::vector<long> frames;
        s.node->schedule("t", [&](float) { frames.push_back(s.driver.frame()); }, c.interval, c.runs, c.delay);
        s.driver.tick(400);
        EXPECT_EQ(frames, c.frames);
        // A timer that has used up its runs no longer counts as scheduled.
        EXPECT_EQ(s.node->isScheduled("t"), c.runs == forever);
    }
}

TEST(Timers, SchedulingAKeyAgainReplacesItAndUnschedulingWhatIsNotScheduledDoesNothing)
{
    Stage s;
    s.node->schedule(&Blinker::blink, 3.0f);
    s.node->unschedule("something else");
    s.driver.tick(120);
    s.node->schedule(&Blinker::blink, 3.0f, forever, 1.0f); // restart with a first delay
    // The replaced timer would also come due here, at 120 + 61 = 181, so a count of 1 proves that
    // it is gone.
    s.driver.tick(61);
    EXPECT_EQ(s.node->blinks, 1);
    s.driver.tick(180);
    EXPECT_EQ(s.node->blinks, 2);
    s.node->unschedule(&Blinker::blink);
    s.node->unschedule(&Blinker::blink);
    s.driver.tick(400);
    EXPECT_EQ(s.node->blinks, 2);
}

TEST(Timers, ATimerCanUnscheduleOrReplaceItselfWhileRunning)
{
    Stage s;
    int runs = 0;
    s.node->schedule("self", [&](float) {
        ++runs;
        if (runs == 2)
            s.node->scheduleOnce("self", [&](float) { runs += 10; }, 1.0f);
    }, 0.5f);
    // Runs at frames 31 and 61 make 2, then the replacement adds 10 once. A surviving half-second
    // timer would go on counting.
    s.driver.tick(400);
    EXPECT_EQ(runs, 12);
    EXPECT_FALSE(s.node->isScheduled("self"));
}

TEST(Timers, TimersStopWithTheNodeAndFreezeInTheBackground)
{
    Stage s;
    int runs = 0;
    s.node->schedule("t", [&](float) { ++runs; }, 1.0f);
    director().pause();
    s.driver.tick(300);
    EXPECT_EQ(runs, 0);
    director().resume();
    // Paused frames earn no credit: the full second is still to be waited out after resuming.
    s.driver.tick(61);
    EXPECT_EQ(runs, 1);
    s.node->removeFromParent();
    s.driver.tick(300);
    EXPECT_EQ(runs, 1);
}
