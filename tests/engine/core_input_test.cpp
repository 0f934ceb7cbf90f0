/*
 * Sends touches and key events through a TestDriver into small scenes and checks which listeners
 * hear them, in what order and with what movement. The tests on order and reach use Ear layers
 * that append to one shared log and compare the complete log, so a missing event fails as surely
 * as an extra one. Each test owns its driver and scene; listeners are attached before the scene is
 * started, and input is sent only after that.
 */
#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{
// A layer whose listener logs what it hears and claims (and maybe swallows) every touch.
struct Ear : Layer
{
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::shared_ptr<TouchListener> listener = TouchListener::create();

    void listen(std::vector<std::string>& into, std::string who, bool claim, bool swallow)
    {
        log = &into;
        name = std::move(who);
        listener->swallowTouches = swallow;
        // The line is logged before the claim is returned, so a listener that refuses a touch
        // still leaves its "began" line. `claim` is captured by value because the callback runs
        // long after listen() has returned.
        listener->onTouchBegan = [this, claim](Touch& t) {
            log->push_back(name + " began " + std::to_string(t.id()));
            return claim;
        };
        listener->onTouchMoved = [this](Touch& t) { log->push_back(name + " moved " + std::to_string(t.id())); };
        listener->onTouchEnded = [this](Touch& t) { log->push_back(name + " ended " + std::to_string(t.id())); };
        addTouchListener(listener);
        auto keys = KeyListener::create();
        keys->onKeyReleased = [this](int code) { log->push_back(name + " key " + std::to_string(code)); };
        addKeyListener(keys);
    }
};
} // namespace

TEST(Input, TheTopmostDrawnListenerAsksFirstAndASwallowingClaimHidesTheTouch)
{
    struct Case
    {
        const char* what;
        // Swallowing takes effect only together with a claim: in the third case top swallows but
        // refuses, and bottom still hears everything.
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"claim without swallowing: both hear",
         true,
         false,
         {"top began 0", "bottom began 0", "top moved 0", "bottom moved 0", "top ended 0", "bottom ended 0"}},
        {"swallowed: the lower listener never hears", true, true, {"top began 0", "top moved 0", "top ended 0"}},
        {"not claimed: only the claimant hears the rest",
         false,
         true,
         {"top began 0", "bottom began 0", "bottom moved 0", "bottom ended 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestDriver driver;
        std::vector<std::string> log;
        Scene* scene = Scene::create();
        auto* top = make<Ear>();
        auto* bottom = make<Ear>();
        scene->addChild(top, 5); // added first, drawn last
        scene->addChild(bottom, 1);
        top->listen(log, "top", c.topClaims, c.topSwallows);
        // Bottom claims in every case, so its silence in the swallowed case can only come from
        // top.
        bottom->listen(log, "bottom", true, false);
        driver.start(scene);
        // The drag lasts one frame, which is why the expected logs hold a single "moved" line for
        // each claimant.
        driver.drag({10, 10}, {20, 20}, 1.0 / 60);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Input, EachFingerIsItsOwnStreamWithDeltasInPoints)
{
    TestDriver driver;
    director().setFrameSize({512, 384}); // half-size frame: view pixels are half a point
    Scene* scene = Scene::create();
    auto* layer = make<Layer>();
    scene->addChild(layer);
    std::vector<std::pair<int, Vec2>> moves;
    auto l = TouchListener::create();
    l->onTouchBegan = [](Touch&) { return true; };
    l->onTouchMoved = [&](Touch& t) { moves.emplace_back(t.id(), t.delta()); };
    layer->addTouchListener(l);
    driver.start(scene);
    driver.down({100, 100}, 0);
    driver.down({500, 500}, 1);
    driver.move({110, 90}, 0);
    // Each delta is measured from the same finger's last position: 520 - 500 = 20, where mixing in
    // finger 0 at 90 would give 430.
    driver.move({500, 520}, 1);
    driver.up({110, 90}, 0);
    // Lifting finger 0 must not end finger 1's stream. The delta is 530 - 520 = 10, counted from
    // the last move and not from the first contact.
    driver.move({500, 530}, 1);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].first, 0);
    EXPECT_NEAR(moves[0].second.x, 10, 1e-3);
    EXPECT_NEAR(moves[0].second.y, -10, 1e-3);
    EXPECT_EQ(moves[1].first, 1);
    EXPECT_NEAR(moves[1].second.y, 20, 1e-3);
    EXPECT_NEAR(moves[2].second.y, 10, 1e-3);
}

TEST(Input, TheDispatcherSwitchDropsTouchesAndKeysInsteadOfKeepingThem)
{
    TestDriver driver;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    auto* layer = make<Ear>();
    scene->addChild(layer);
    layer->listen(log, "layer", true, false);
    driver.start(scene);
    director().dispatcher().setEnabled(false);
    driver.tap({10, 10});
    driver.back();
    director().dispatcher().setEnabled(true);
    // These frames give held-back events time to arrive, so an empty log means they were dropped,
    // not delayed.
    driver.tick(3);
    EXPECT_TRUE(log.empty());
    // The same layer hears this key, which shows that the silence before came from the switch and
    // not from a dead listener.
    driver.back();
    EXPECT_EQ(log, (std::vector<std::string>{"layer key 6"}));
}

TEST(Input, AListenerHearsOnlyInTheRunningSceneButHidingDoesNotMuteIt)
{
    TestDriver driver;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    auto* shown = make<Ear>();
    auto* hidden = make<Ear>();
    auto* detached = make<Ear>();
    // No parent holds this layer, so the test takes its own reference and gives it back at the
    // end.
    detached->retain();
    scene->addChild(shown);
    scene->addChild(hidden);
    hidden->setVisible(false);
    shown->listen(log, "shown", true, false);
    hidden->listen(log, "hidden", true, false);
    detached->listen(log, "detached", true, false);
    driver.start(scene);
    driver.down({1, 1});
    // Both layers have the same z-order; the one added later is drawn later and asks first,
    // visible or not.
    EXPECT_EQ(log, (std::vector<std::string>{"hidden began 0", "shown began 0"}));
    detached->release();
}

TEST(Input, ANodeRemovingItselfOrItsParentFromATouchHandler)
{
    TestDriver driver;
    Scene* scene = Scene::create();
    Layer* parent = Layer::create();
    Layer* child = Layer::create();
    scene->addChild(parent);
    parent->addChild(child);
    int heard = 0;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch&) {
        ++heard;
        child->removeFromParent();
        return true;
    };
    l->onTouchEnded = [&](Touch&) { ++heard; };
    child->addTouchListener(l);
    auto p = TouchListener::create();
    // The child is asked first and its claim does not hide the touch from the parent, so one tap
    // empties the scene from the inside out.
    p->onTouchBegan = [&](Touch&) {
        parent->removeFromParent();
        return false;
    };
    parent->addTouchListener(p);
    driver.start(scene);
    driver.tap({5, 5});
    EXPECT_EQ(heard, 1); // the removed child hears no end
    EXPECT_EQ(scene->childCount(), 0u);
    driver.tap({5, 5});
    EXPECT_EQ(heard, 1);
}
