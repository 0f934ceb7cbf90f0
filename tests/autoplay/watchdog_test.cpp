// What the watchdog counts as progress: something about the tree not seen before in this scene. A
// scene that only goes round in circles (a pulsing, fading, moving hint) stops counting after its
// first round; a target losing opacity step by step, a node coming or going, and a new scene count.
#include "tools/autoplay/SceneView.h"
#include "tools/autoplay/Watchdog.h"

#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>

namespace
{
using autoplay::SceneView;
using autoplay::Watchdog;
using namespace engine;

// Ticks `seconds` and looks every frame, as the player does; returns the idle time at the end.
double watch(TestDriver& driver, Watchdog& dog, double seconds)
{
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
    {
        driver.tick();
        dog.observe(SceneView::capture());
    }
    return dog.idleSeconds(driver.time());
}

TEST(AutoplayWatchdog, AnimationsGoingRoundInCirclesAreNoProgress)
{
    TestDriver driver;
    Layer* layer = Layer::create();
    Node* hint = Node::create();
    hint->setContentSize({20, 20});
    hint->run(repeatForever(
        sequence(fadeTo(0.5, 0), fadeTo(0.5, 255), moveBy(1, {300, 40}), moveBy(1, {-300, -40}))));
    Node* pulse = Node::create();
    pulse->setContentSize({20, 20});
    pulse->run(repeatForever(sequence(scaleTo(0.4, 1.1f), scaleTo(0.4, 0.9f), rotateBy(0.3, 360))));
    layer->addChild(hint);
    layer->addChild(pulse);
    driver.startLayer(layer);

    Watchdog dog;
    dog.restart(driver.time());
    EXPECT_GT(watch(driver, dog, 30), 20); // news only in the first rounds
}

TEST(AutoplayWatchdog, ChangesThatLeadSomewhereAreProgress)
{
    struct Case
    {
        const char* name;
        std::function<void(Layer*, Node*)> every2s; // something that happens every 2 s
    };
    const Case cases[] = {
        {"a target losing opacity", [](Layer*, Node* target) { target->setOpacity(target->opacity() - 3); }},
        {"a node added", [](Layer* layer, Node*) { layer->addChild(Node::create()); }},
        {"a tag set", [](Layer*, Node* target) { target->setTag(target->tag() + 1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestDriver driver;
        Layer* layer = Layer::create();
        Node* target = Node::create();
        layer->addChild(target);
        // A hint that goes round all the while: it must not hide the progress, nor fake it.
        target->run(repeatForever(sequence(moveBy(0.5, {10, 0}), moveBy(0.5, {-10, 0}))));
        layer->schedule(
            "step", [&c, layer, target](float) { c.every2s(layer, target); }, 2);
        driver.startLayer(layer);

        Watchdog dog;
        dog.restart(driver.time());
        for (int i = 0; i < 10; ++i)
            EXPECT_LT(watch(driver, dog, 3), 2.5);
    }
}

TEST(AutoplayWatchdog, ANewSceneIsProgressAndStartsAfresh)
{
    TestDriver driver;
    driver.startLayer(Layer::create());
    Watchdog dog;
    dog.restart(driver.time());
    EXPECT_GT(watch(driver, dog, 5), 4.9);
    driver.startLayer(Layer::create()); // the same picture, but another scene
    dog.observe(SceneView::capture());
    EXPECT_LT(dog.idleSeconds(driver.time()), 0.1);
}

} // namespace
