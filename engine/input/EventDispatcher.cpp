/*
 * Routes touches and keys to listeners in the reverse of the order their nodes are drawn. A touch
 * is offered around once, when it begins; the listeners that accept are stored as claimants under
 * the finger's id, and later phases go straight to them without walking the tree. Listeners are
 * held by shared pointers and claims by weak ones, and a removed listener loses its owner, which
 * is how a dispatch already under way knows to pass it over.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine
{

void EventDispatcher::addTouchListener(Node* owner, std::shared_ptr<TouchListener> listener)
{
    if (!owner || !listener) return;
    listener->owner_ = owner;
    touch_.push_back(std::move(listener));
}

void EventDispatcher::addKeyListener(Node* owner, std::shared_ptr<KeyListener> listener)
{
    if (!owner || !listener) return;
    listener->owner_ = owner;
    keys_.push_back(std::move(listener));
}

void EventDispatcher::removeListenersOf(Node* owner)
{
    auto drop = [owner](auto& list)
    {
        std::erase_if(list,
                      [owner](const auto& l)
                      {
                          if (l->owner_ != owner) return false;
                          // A dispatch in progress works on its own copy of the list, so erasing
                          // alone would not silence the listener; the cleared owner does.
                          l->owner_ = nullptr;
                          return true;
                      });
    };
    drop(touch_);
    drop(keys_);
}

void EventDispatcher::removeTouchListener(const TouchListener* listener)
{
    std::erase_if(touch_,
                  [listener](const auto& l)
                  {
                      if (l.get() != listener) return false;
                      l->owner_ = nullptr;
                      return true;
                  });
}

void EventDispatcher::removeKeyListener(const KeyListener* listener)
{
    std::erase_if(keys_,
                  [listener](const auto& l)
                  {
                      if (l.get() != listener) return false;
                      l->owner_ = nullptr;
                      return true;
                  });
}

void EventDispatcher::clear()
{
    for (auto& l : touch_)
        l->owner_ = nullptr;
    for (auto& l : keys_)
        l->owner_ = nullptr;
    touch_.clear();
    keys_.clear();
    claims_.clear();
}

// A node N with children A at z -1 and B at z 0 is drawn A, N, B, so the result is B, N, A. A null
// root gives an empty list.
void EventDispatcher::topmostFirst(Node* root, std::vector<Node*>& out)
{
    // Drawing order: children with negative z, the node itself, then the rest; reversed below.
    std::vector<Node*> order;
    auto visit = [&order](auto&& self, Node* n) -> void
    {
        const auto kids = n->sortedChildren();
        std::size_t i = 0;
        // Relies on the children being sorted by z: the first one that is not negative ends this
        // loop, and the last loop carries on from there.
        for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
            self(self, kids[i]);
        order.push_back(n);
        // An attached node counts as drawn straight after its holder. One that has a parent is
        // left to that parent's children, or it could be listed twice.
        if (Node* extra = n->attachedNode(); extra && !extra->parent()) self(self, extra);
        for (; i < kids.size(); ++i)
            self(self, kids[i]);
    };
    if (root) visit(visit, root);
    out.assign(order.rbegin(), order.rend());
}

template <class L>
static std::vector<std::shared_ptr<L>> inOrderOfNodes(const std::vector<Node*>& nodes,
                                                      const std::vector<std::shared_ptr<L>>& listeners)
{
    std::unordered_map<const Node*, std::vector<std::shared_ptr<L>>> byOwner;
    // Listeners of one node keep the order they were added in. Those whose node is not under the
    // root are never looked up, so they hear nothing.
    for (const auto& l : listeners)
        if (l->enabled && l->owner()) byOwner[l->owner()].push_back(l);
    std::vector<std::shared_ptr<L>> out;
    for (Node* n : nodes)
        if (auto it = byOwner.find(n); it != byOwner.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

void EventDispatcher::dispatchTouch(Node* root, TouchPhase phase, Touch& touch)
{
    // A move while switched off is dropped but the claim stays, so a touch that outlasts the pause
    // is heard again by its claimants.
    if (!enabled_)
    {
        // The end is not heard. Widgets that hold the touch (a pressed menu item or button, a
        // scrolling list) are told it was cancelled, or they would wait for it for ever and take no
        // other finger.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) cancelLostClaim(touch);
        return;
    }
    if (phase == TouchPhase::Began)
    {
        // A finger id may come round again; claims left from its earlier touch must not receive
        // this one.
        claims_.erase(touch.id());
        std::vector<Node*> nodes;
        topmostFirst(root, nodes);
        auto askers = inOrderOfNodes(nodes, touch_);
        // Stable, so both groups stay topmost first within themselves.
        std::stable_partition(askers.begin(), askers.end(), [](const auto& l) { return l->hearsBeganFirst; });
        for (const auto& l : askers)
        {
            if (!l->owner() || !l->enabled || !l->onTouchBegan)
                continue; // removed by an earlier handler of this touch
            if (!l->onTouchBegan(touch)) continue;
            // A claimant that does not swallow lets the search go on, so one touch can have
            // several claimants.
            claims_[touch.id()].push_back(l);
            if (l->swallowTouches) break;
        }
        return;
    }
    auto it = claims_.find(touch.id());
    if (it == claims_.end()) return;
    // Copied, and on the last phase erased, before any handler runs, because a handler may change
    // the claims, for example through cancelAllClaims.
    const auto claimants = it->second;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) claims_.erase(it);
    for (const auto& weak : claimants)
    {
        auto l = weak.lock();
        // The enabled flag is not asked here: a listener disabled after claiming still gets the
        // rest of its touch.
        if (!l || !l->owner() || !l->owner()->isRunning()) continue;
        switch (phase)
        {
        case TouchPhase::Moved:
            if (l->onTouchMoved) l->onTouchMoved(touch);
            break;
        case TouchPhase::Ended:
            if (l->onTouchEnded) l->onTouchEnded(touch);
            break;
        case TouchPhase::Cancelled:
            // Without a cancel handler, the end handler hears the cancel, so it cannot take every
            // call for a finger lifted normally.
            if (l->onTouchCancelled)
                l->onTouchCancelled(touch);
            else if (l->onTouchEnded)
                l->onTouchEnded(touch);
            break;
        case TouchPhase::Began:
            break;
        }
    }
}

void EventDispatcher::cancelLostClaim(Touch& touch)
{
    auto it = claims_.find(touch.id());
    if (it == claims_.end()) return;
    const auto claimants = it->second;
    claims_.erase(it);
    // No fallback to the end handler here, unlike a cancel delivered while dispatch is on.
    for (const auto& weak : claimants)
        if (auto l = weak.lock(); l && l->onTouchCancelled && l->owner() && l->owner()->isRunning())
            l->onTouchCancelled(touch);
}

void EventDispatcher::dispatchKeyReleased(Node* root, int keyCode)
{
    if (!enabled_) return;
    std::vector<Node*> nodes;
    topmostFirst(root, nodes);
    // The list is fixed before the first handler runs, so owner and flag are tested again for
    // listeners that an earlier handler removed or disabled.
    for (const auto& l : inOrderOfNodes(nodes, keys_))
        if (l->owner() && l->enabled && l->onKeyReleased) l->onKeyReleased(keyCode);
}

void EventDispatcher::dispatchKeyPressed(Node* root, int keyCode)
{
    if (!enabled_) return;
    std::vector<Node*> nodes;
    topmostFirst(root, nodes);
    for (const auto& l : inOrderOfNodes(nodes, keys_))
        if (l->owner() && l->enabled && l->onKeyPressed) l->onKeyPressed(keyCode);
}

} // namespace engine
