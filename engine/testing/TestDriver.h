#pragma once
// Drives the engine the way a finger and a clock would, for tests: start a scene, tick 1/60 s
// frames, inject touches at design points and the back key, find nodes and read their state.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace engine
{

class TestDriver
{
public:
    // Starts from a clean engine: no scene, time 0, the dispatcher on, the shared generator seeded.
    explicit TestDriver(std::uint32_t seed = 1);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Runs `scene` as the first scene (or replaces the running one at once, without a fade).
    void start(Scene* scene);
    // Wraps a layer in a new scene and starts it.
    void startLayer(Node* layer);

    void tick(int frames = 1);
    // round(60 · seconds) frames.
    void advance(double seconds);
    double time() const { return director().time(); }
    long frame() const { return director().frame(); }

    // Touch events at design points; each is delivered in the next frame, which these run.
    void down(Vec2 p, int finger = 0);
    void move(Vec2 p, int finger = 0);
    void up(Vec2 p, int finger = 0);
    void cancel(Vec2 p, int finger = 0);
    void tap(Vec2 p, int finger = 0); // down, one frame, up
    // Down, one move a frame along the line for `seconds`, up.
    void drag(Vec2 from, Vec2 to, double seconds, int finger = 0);
    void back();
    void type(const std::string& utf8); // one character at a time
    void paste(const std::string& utf8); // one insert
    void backspace();
    void enter();

    Scene* scene() const { return director().runningScene(); }
    // Depth-first, in drawing order, over the running scene.
    Node* find(const std::function<bool(const Node*)>& pred) const;
    std::vector<Node*> findAll(const std::function<bool(const Node*)>& pred) const;
    Node* findByName(const std::string& name) const;
    Node* findByTag(int tag) const;
    Node* findByClass(const std::string& className) const;

private:
    void queueTouch(TouchPhase phase, Vec2 p, int finger);
};

} // namespace engine
