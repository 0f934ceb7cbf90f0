#pragma once
// What the player sees of the running scene: every node of the tree with the fields the state dump
// shows for it (type, class, image, text, tag, position, scale, opacity, visibility, world box,
// running actions), read through the same node queries the dump uses. A view is made between two
// frames and is valid until the next frame runs: it points into the live tree.
#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Node;
}

namespace autoplay
{

// Where the game parks what must be out of sight.
inline constexpr float kParked = 1e7f;
// The picture of every hidden marker: tips, drop zones, ends, timers.
inline constexpr std::string_view kMarker = "Round_indication.png";

struct Seen
{
    const engine::Node* node = nullptr;
    int parent = -1; // index in the view; −1 for the scene
    int depth = 0;
    const char* type = "";
    std::string_view cls;   // game classes only (the dump's "class")
    std::string_view image; // a sprite's or an image item's file
    std::string_view text;  // a label's or a text field's text
    std::string_view placeholder;
    std::string_view skeleton; // a skeleton's JSON file
    // A sprite or a skeleton whose file no asset folder has a good copy of: it stays empty (size 0).
    bool broken = false;
    int tag = -1;
    int z = 0;
    engine::Vec2 position; // in its parent's space, as the dump shows it
    engine::Vec2 where;    // the same point in the scene's space, where a finger would touch it
    float scaleX = 1, scaleY = 1;
    int opacity = 255;
    bool visible = true; // its own flag
    bool shown = true;   // it and every ancestor are visible
    engine::Rect world;  // bounding box in the scene's space
    int actions = 0;

    engine::Vec2 centre() const { return world.center(); }
    bool scaled() const { return scaleX != 0 && scaleY != 0; }
    // Not parked far off the screen.
    bool onStage() const { return world.midX() < kParked && world.midY() < kParked; }
};

class SceneView
{
public:
    // The running scene now; empty when there is none.
    static SceneView capture();

    const std::vector<Seen>& nodes() const { return nodes_; }
    // The class of the running scene's main layer (the dump's "scene"); empty without a scene.
    const std::string& scene() const { return scene_; }
    // Tells one running scene from the next, even of the same class.
    const void* sceneId() const { return sceneId_; }
    bool transitioning() const { return transitioning_; }
    bool dispatcherOn() const { return dispatcherOn_; }
    double time() const { return time_; }
    // Ready for a finger: a scene, no fade, touches on.
    bool touchable() const { return !scene_.empty() && !transitioning_ && dispatcherOn_; }

    const Seen* find(const std::function<bool(const Seen&)>& pred, int within = -1) const;
    std::vector<const Seen*> findAll(const std::function<bool(const Seen&)>& pred, int within = -1) const;
    const Seen* byImage(std::string_view image, int within = -1) const;
    std::vector<const Seen*> allByImage(std::string_view image, int within = -1) const;
    const Seen* byClass(std::string_view cls) const;
    // The children of `index` (−1: the scene's).
    std::vector<const Seen*> children(int index) const;
    // The first child of `parent` showing `image` (a tool's hidden tip: kMarker); null when none.
    const Seen* childByImage(const Seen& parent, std::string_view image) const;
    int indexOf(const Seen* seen) const { return seen ? static_cast<int>(seen - nodes_.data()) : -1; }
    bool isInside(const Seen& node, int ancestor) const;

    // The persistent integer `key` of the store (the dump's "store").
    static int storeInteger(const std::string& key);

private:
    std::vector<Seen> nodes_;
    std::string scene_;
    const void* sceneId_ = nullptr;
    bool transitioning_ = false;
    bool dispatcherOn_ = false;
    double time_ = 0;
};

// Its centre lies on the design screen.
bool onScreen(const Seen* s);
// A tool thumbnail a finger can pick: at opacity 255, not shrunk away, and in the panel on the screen.
bool pickable(const Seen* thumb);
float distance(engine::Vec2 a, engine::Vec2 b);

} // namespace autoplay
