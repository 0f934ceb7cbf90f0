#pragma once
// The node tree: transform, bounding box, node/world conversion, z-order, lifetime, and the
// node's actions and timers (which run only while the node is part of the running scene).
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine
{

class Action;
class Scene;
class TouchListener;
class KeyListener;
using ActionPtr = std::shared_ptr<Action>;

// Identifies a timer: the member it calls, or a name.
class TimerKey
{
public:
    TimerKey(const char* name) : key_(name) {}
    TimerKey(std::string name) : key_(std::move(name)) {}
    template <class C, class R, class... A> TimerKey(R (C::*member)(A...))
    {
        key_.assign(reinterpret_cast<const char*>(&member), sizeof(member));
        key_.insert(0, "member:");
    }
    bool operator==(const TimerKey&) const = default;
    const std::string& str() const { return key_; }

private:
    std::string key_;
};

// Repeats for timers: the largest count runs forever in practice.
inline constexpr unsigned forever = 0xffffffffu;

class Node : public Ref
{
public:
    static Node* create() { return make<Node>(); }
    Node();
    ~Node() override;
    // The set-up run by two-phase creation; false means the node could not be made.
    virtual bool init() { return true; }

    // --- Transform -------------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 position() const { return position_; }

    // Fraction of the content size that the position refers to and that scale and rotation pivot on.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { size_ = s; }
    Size contentSize() const { return size_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    // Degrees, positive clockwise.
    void setRotation(float deg) { rotation_ = deg; }
    float rotation() const { return rotation_; }
    void setSkewX(float deg) { skewX_ = deg; }
    void setSkewY(float deg) { skewY_ = deg; }
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }

    // Scenes, layers and menus are placed by their origin: the anchor is only their pivot.
    void setPlacedByOrigin(bool on) { placedByOrigin_ = on; }
    bool placedByOrigin() const { return placedByOrigin_; }

    // translate(position) · rotate · skew · scale · translate(−anchor · size)
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const; // up to the node's scene (or its topmost ancestor)
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

    // The node's own rectangle in its own space: (0, 0, w, h) unless the kind says otherwise
    // (a skeleton's attachments).
    virtual Rect localBounds() const { return {0, 0, size_.width, size_.height}; }
    // The own rectangle in the parent's space, as the axis-aligned hull. Ignores visibility and
    // opacity.
    Rect boundingBox() const;
    Rect worldBoundingBox() const; // the same rectangle in the scene's space

    // --- Look ------------------------------------------------------------------------------
    // 0–255; fractional values are truncated.
    void setOpacity(int o) { opacity_ = static_cast<std::uint8_t>(std::clamp(o, 0, 255)); }
    void setOpacityF(float o) { setOpacity(static_cast<int>(o)); }
    std::uint8_t opacity() const { return opacity_; }
    // Opacity as drawn: a menu passes its opacity to its items; nothing else cascades.
    std::uint8_t displayedOpacity() const;
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool cascadeOpacity() const { return cascadeOpacity_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& name() const { return name_; }

    // --- Tree ------------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    // Stops the removed node's (and its descendants') actions and timers when cleanup is set.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    void removeAllChildren(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Ptr<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    Scene* scene() const; // the scene this node is in, if any

    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }
    std::uint64_t orderOfArrival() const { return arrival_; }
    // Children in drawing order: (z-order, order of adding).
    std::vector<Node*> sortedChildren() const;

    // --- Lifetime in the running scene -----------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of this node and all its descendants.
    void cleanup();

    // --- Actions ---------------------------------------------------------------------------
    // Runs an action on this node; it starts counting on the next action step while the node is
    // in the running scene (at once if actions are being stepped right now).
    Action* run(ActionPtr action);
    Action* runAction(ActionPtr action) { return run(std::move(action)); }
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Running actions, counting an action that finished during this frame's step until the step ends.
    int numberOfRunningActions() const { return runningActions_; }

    // --- Timers ----------------------------------------------------------------------------
    // Every interval seconds (0: every frame), `runs` runs in all (forever by default); the
    // first run after `delay`, or after one interval when delay is 0. Replaces a timer of the same key.
    void schedule(TimerKey key, std::function<void(float)> fn, float interval = 0, unsigned runs = forever,
                  float delay = 0);
    template <class C> void schedule(void (C::*member)(float), float interval = 0, unsigned runs = forever,
                                     float delay = 0)
    {
        C* self = static_cast<C*>(this);
        schedule(TimerKey(member), [self, member](float dt) { (self->*member)(dt); }, interval, runs, delay);
    }
    // Once after `delay` seconds.
    void scheduleOnce(TimerKey key, std::function<void(float)> fn, float delay);
    template <class C> void scheduleOnce(void (C::*member)(float), float delay)
    {
        C* self = static_cast<C*>(this);
        scheduleOnce(TimerKey(member), [self, member](float dt) { (self->*member)(dt); }, delay);
    }
    void unschedule(const TimerKey& key); // does nothing when not scheduled
    void unscheduleAllTimers();
    bool isScheduled(const TimerKey& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // --- Input listeners belonging to this node -------------------------------------------
    void addTouchListener(std::shared_ptr<TouchListener> listener);
    void addKeyListener(std::shared_ptr<KeyListener> listener);
    void removeAllListeners();

    // --- Description (state dump and tests) -------------------------------------------------
    // The dump's "type" of this node kind.
    virtual const char* typeName() const { return "Node"; }
    // The class of a game's node (its type name without namespaces); empty for engine nodes.
    virtual std::string className() const;
    // Adds this kind's own fields to its dump entry.
    virtual void describe(nlohmann::json& /*out*/) const {}
    // Extra nodes drawn and entered with this one (a clipping node's free stencil).
    virtual Node* attachedNode() const { return nullptr; }

    // Engine internals.
    void actionCountChanged(int delta) { runningActions_ += delta; }

protected:
    virtual void childrenChanged() {}

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool placedByOrigin_ = false;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool visible_ = true;
    int tag_ = -1;
    std::string name_;
    int z_ = 0;
    std::uint64_t arrival_ = 0;
    bool running_ = false;
    bool hasListeners_ = false;
    int runningActions_ = 0;
    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;
};

} // namespace engine
