/*
 * Implements the node tree: composing transforms up the parent chain, adding and removing
 * children, and passing enter, exit and cleanup down to descendants. A parent owns its children
 * through Ptr, while parent_ is a plain back pointer that insertChild sets and detachChild or the
 * parent's destructor clears. Actions, timers and listeners are not stored here but handed to the
 * director's scheduler and dispatcher with the node as their key. Enter, exit and childrenChanged
 * are virtual and may change the tree, so the loops that call enter and exit work on copies of the
 * child list.
 */
#include "engine/core/Node.h"

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace engine
{
namespace
{
// One counter serves all nodes, so no two share an arrival number and ties in z-order always
// resolve.
std::uint64_t nextArrival()
{
    static std::uint64_t n = 0;
    return ++n;
}
} // namespace

Node::Node() : arrival_(nextArrival()) {}

Node::~Node()
{
    if (hasListeners_)
        director().dispatcher().removeListenersOf(this);
    // A child still held elsewhere outlives this node and must not keep a dangling parent.
    for (auto& c : children_)
        c->parent_ = nullptr;
}

std::string Node::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates with malloc, so its buffer is freed here, after the copy into name;
    // free accepts null.
    std::free(demangled);
    if (name.starts_with("engine::"))
        return {};
    // "game::ui::Button" becomes "Button".
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

// --- Transform -------------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const
{
    // The rightmost factor acts on a point first: the anchor moves to the origin, then scale, skew
    // and rotation turn about it, then the position is added. With size 100×50, anchor (0.5, 0.5)
    // and position (200, 100), the local point (50, 25) lands on (200, 100); when placed by origin
    // and unrotated and unscaled, (0, 0) lands there instead.
    const Vec2 anchorPts{anchor_.x * size_.width, anchor_.y * size_.height};
    // Nodes placed by their origin pivot on the anchor without being offset by it.
    const Vec2 origin = placedByOrigin_ ? position_ + anchorPts : position_;
    AffineTransform t = AffineTransform::translation(origin.x, origin.y);
    if (rotation_ != 0)
        t = t * AffineTransform::rotationClockwise(rotation_);
    if (skewX_ != 0 || skewY_ != 0)
        t = t * AffineTransform::skew(skewX_, skewY_);
    if (scaleX_ != 1 || scaleY_ != 1)
        t = t * AffineTransform::scaling(scaleX_, scaleY_);
    if (anchorPts.x != 0 || anchorPts.y != 0)
        t = t * AffineTransform::translation(-anchorPts.x, -anchorPts.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
    {
        if (dynamic_cast<const Scene*>(p) && !p->parent_)
            break; // the scene's own space is the world
        // Each ancestor goes on the left because its transform applies after those below it.
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

Rect Node::boundingBox() const { return nodeToParentTransform().applyToRect(localBounds()); }

Rect Node::worldBoundingBox() const { return nodeToWorldTransform().applyToRect(localBounds()); }

std::uint8_t Node::displayedOpacity() const
{
    // Recursion stops at the first parent that doesn't cascade. Opacity 128 under a cascading
    // parent shown at 128 gives 128 * 128 / 255 = 64, truncated.
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<std::uint8_t>(opacity_ * parent_->displayedOpacity() / 255);
    return opacity_;
}

// --- Tree ------------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z, int tag)
{
    if (!child)
        return;
    child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z)
{
    if (!child || child == this)
        return;
    Ptr<Node> keep(child); // moving between parents keeps it alive
    // Without cleanup, actions, timers and listeners survive a move to another parent.
    if (child->parent_)
        child->parent_->detachChild(child, false);
    insertChild(child, z);
    // Entered only once linked, so onEnter handlers can already see the parent and scene.
    if (running_)
        child->onEnter();
}

void Node::insertChild(Node* child, int z)
{
    child->z_ = z;
    // A fresh number puts the child after siblings of equal z, even when it is added again.
    child->arrival_ = nextArrival();
    child->parent_ = this;
    children_.push_back(Ptr<Node>(child));
    childrenChanged();
}

void Node::detachChild(Node* child, bool cleanup)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    // The list may hold the last reference, and the child is still used after it leaves the list.
    Ptr<Node> keep = *it;
    // Exit and cleanup run while parent_ is still set, so an onExit handler can still reach its
    // parent.
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    // Look the child up again: onExit may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end())
        children_.erase(it);
    childrenChanged();
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child && child->parent_ == this)
        detachChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup)
{
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup)
{
    auto kids = children_; // handlers may touch the list while we go
    // The copy keeps the nodes alive; the parent check skips those a handler has already removed
    // or moved. Children added meanwhile stay.
    for (auto& c : kids)
        if (c->parent_ == this)
            detachChild(c.get(), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
}

Node* Node::getChildByTag(int tag) const
{
    // Looks at direct children only, in order of adding rather than z. Tags start at -1, so asking
    // for -1 finds the first untagged child.
    for (const auto& c : children_)
        if (c->tag_ == tag)
            return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (const auto& c : children_)
        if (c->name_ == name)
            return c.get();
    return nullptr;
}

Scene* Node::scene() const
{
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // Null when the topmost ancestor isn't a Scene.
    return const_cast<Scene*>(dynamic_cast<const Scene*>(n));
}

void Node::setLocalZOrder(int z)
{
    z_ = z;
    arrival_ = nextArrival(); // re-ordered nodes go after their equals
    if (parent_)
        parent_->childrenChanged();
}

std::vector<Node*> Node::sortedChildren() const
{
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_)
        out.push_back(c.get());
    // Unique arrival numbers make the order total, so an unstable sort is enough. Children (z 0,
    // arrival 5), (z 0, arrival 7) and (z -1, arrival 9) come out as 9, 5, 7.
    std::sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    return out;
}

// --- Lifetime --------------------------------------------------------------------------------------

void Node::onEnter()
{
    // Set before the loop, so a child added by a handler is entered by addChild at once and then
    // skipped below.
    running_ = true;
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_)
            c->onEnter();
    // An attached node with a parent is entered through the tree instead, so only a free one is
    // handled here.
    if (Node* extra = attachedNode(); extra && !extra->parent_ && !extra->running_)
        extra->onEnter();
}

void Node::onExit()
{
    // Cleared first, so a child added by a handler during exit is not entered.
    running_ = false;
    auto kids = children_;
    for (auto& c : kids)
        if (c->running_)
            c->onExit();
    if (Node* extra = attachedNode(); extra && !extra->parent_ && extra->running_)
        extra->onExit();
}

void Node::cleanup()
{
    // Listeners go too, and the whole subtree is covered, whether or not it is running.
    stopAllActions();
    unscheduleAllTimers();
    removeAllListeners();
    for (auto& c : children_)
        c->cleanup();
    if (Node* extra = attachedNode(); extra && !extra->parent_)
        extra->cleanup();
}

// --- Actions ---------------------------------------------------------------------------------------

Action* Node::run(ActionPtr action)
{
    // Taken before the move empties action; the returned pointer doesn't own the action.
    Action* raw = action.get();
    director().scheduler().addAction(this, std::move(action));
    return raw;
}

void Node::stopAllActions()
{
    // The count is kept through actionCountChanged, so a node without actions skips the scheduler.
    if (runningActions_ > 0)
        director().scheduler().removeActionsOf(this);
}

void Node::stopAction(Action* action) { director().scheduler().removeAction(this, action); }
void Node::stopActionByTag(int tag) { director().scheduler().removeActionByTag(this, tag); }
Action* Node::getActionByTag(int tag) const { return director().scheduler().actionByTag(this, tag); }

// --- Timers ----------------------------------------------------------------------------------------

void Node::schedule(TimerKey key, std::function<void(float)> fn, float interval, unsigned runs, float delay)
{
    director().scheduler().schedule(this, key, std::move(fn), interval, runs, delay);
}

void Node::scheduleOnce(TimerKey key, std::function<void(float)> fn, float delay)
{
    // Interval 0 with a single run: only the delay decides when it fires.
    director().scheduler().schedule(this, key, std::move(fn), 0, 1, delay);
}

void Node::unschedule(const TimerKey& key) { director().scheduler().unschedule(this, key); }
void Node::unscheduleAllTimers() { director().scheduler().unscheduleAll(this); }
bool Node::isScheduled(const TimerKey& key) const { return director().scheduler().isScheduled(this, key); }
void Node::scheduleUpdate() { director().scheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { director().scheduler().unscheduleUpdate(this); }

// --- Listeners -------------------------------------------------------------------------------------

void Node::addTouchListener(std::shared_ptr<TouchListener> listener)
{
    // Lets the destructor and removeAllListeners skip the dispatcher for nodes that never had a
    // listener.
    hasListeners_ = true;
    director().dispatcher().addTouchListener(this, std::move(listener));
}

void Node::addKeyListener(std::shared_ptr<KeyListener> listener)
{
    hasListeners_ = true;
    director().dispatcher().addKeyListener(this, std::move(listener));
}

void Node::removeAllListeners()
{
    if (!hasListeners_)
        return;
    hasListeners_ = false;
    director().dispatcher().removeListenersOf(this);
}

} // namespace engine
