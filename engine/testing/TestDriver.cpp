/*
 * Puts input into the director's queue and then runs a frame, so a test can look at the result as
 * soon as the call returns. The driver keeps no state of its own: scene, time and input live in
 * the global director, beside the global services and random generator. Making or destroying a
 * second driver therefore resets the engine under the first. Searches walk the running scene
 * afresh on each call.
 */
#include "engine/testing/TestDriver.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Services.h"

#include <cmath>

namespace engine
{

TestDriver::TestDriver(std::uint32_t seed)
{
    director().reset();
    clearWarnings();
    resetServicesForTest();
    // The clock asks the director at each call, so service times follow the frames run and not the
    // wall clock.
    setServiceClock([] { return director().time(); });
    sharedRandom().reseed(seed);
}

TestDriver::~TestDriver()
{
    director().reset();
}

void TestDriver::start(Scene* scene)
{
    if (director().runningScene())
    {
        // Replacing a scene costs one frame that a first start does not.
        director().replaceScene(scene);
        tick();
    }
    else
        director().runWithScene(scene);
}

void TestDriver::startLayer(Node* layer)
{
    Scene* s = Scene::create();
    s->addChild(layer);
    start(s);
}

void TestDriver::tick(int frames)
{
    for (int i = 0; i < frames; ++i)
        director().tick(Director::kFrameStep);
}

void TestDriver::advance(double seconds)
{
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s is none.
    tick(static_cast<int>(std::lround(seconds * 60.0)));
}

void TestDriver::queueTouch(TouchPhase phase, Vec2 p, int finger)
{
    director().queueTouch(phase, finger, director().convertToView(p));
}

void TestDriver::down(Vec2 p, int finger)
{
    queueTouch(TouchPhase::Began, p, finger);
    tick();
}

void TestDriver::move(Vec2 p, int finger)
{
    queueTouch(TouchPhase::Moved, p, finger);
    tick();
}

void TestDriver::up(Vec2 p, int finger)
{
    queueTouch(TouchPhase::Ended, p, finger);
    tick();
}

void TestDriver::cancel(Vec2 p, int finger)
{
    queueTouch(TouchPhase::Cancelled, p, finger);
    tick();
}

void TestDriver::tap(Vec2 p, int finger)
{
    down(p, finger);
    up(p, finger);
}

void TestDriver::drag(Vec2 from, Vec2 to, double seconds, int finger)
{
    down(from, finger);
    // At least one move is sent, even for zero seconds. A drag of 0.1 s makes 6 moves, and with
    // the down and the up takes 8 frames; the last move has the fraction 6/6 and so lands on the
    // end point.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
    for (int i = 1; i <= frames; ++i)
        move(from + (to - from) * (static_cast<float>(i) / frames), finger);
    up(to, finger);
}

void TestDriver::back()
{
    director().queueKeyRelease(kKeyBack);
    tick();
}

void TestDriver::type(const std::string& utf8)
{
    director().queueTyping(utf8);
    tick();
}

void TestDriver::paste(const std::string& utf8)
{
    director().queueText(utf8);
    tick();
}

void TestDriver::backspace()
{
    director().queueBackspace();
    tick();
}

void TestDriver::enter()
{
    director().queueEnter();
    tick();
}

std::vector<Node*> TestDriver::findAll(const std::function<bool(const Node*)>& pred) const
{
    std::vector<Node*> out;
    // A lambda can't name itself, so it is passed to itself to recurse. A node is tested before
    // its children, the scene first of all.
    auto walk = [&](auto&& self, Node* n) -> void
    {
        if (pred(n)) out.push_back(n);
        for (Node* c : n->sortedChildren())
            self(self, c);
    };
    if (Scene* s = scene()) walk(walk, s);
    return out;
}

Node* TestDriver::find(const std::function<bool(const Node*)>& pred) const
{
    // The predicate runs on the whole tree even after a match; the result is null without a match
    // or a scene.
    auto all = findAll(pred);
    return all.empty() ? nullptr : all.front();
}

Node* TestDriver::findByName(const std::string& name) const
{
    return find([&](const Node* n) { return n->name() == name; });
}

Node* TestDriver::findByTag(int tag) const
{
    return find([&](const Node* n) { return n->tag() == tag; });
}

Node* TestDriver::findByClass(const std::string& className) const
{
    return find([&](const Node* n) { return n->className() == className; });
}

} // namespace engine
