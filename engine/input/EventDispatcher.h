#pragma once
// Delivers touches and key releases to listeners belonging to nodes of the running scene.
// One global switch: while it is off, touches and keys are dropped, not kept. A claimed touch that
// ends while it is off reaches only its claimants' cancel handlers (those that have one), so a
// pressed widget lets go; the game's own handlers, which have none, hear nothing.
#include "engine/input/Touch.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine
{

class Node;

// A one-by-one touch listener. A listener that claims a touch in "began" (returns true) gets that
// touch's moves and its end or cancel; a swallowing one hides the claimed touch from listeners below.
class TouchListener
{
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    bool swallowTouches = false;
    bool enabled = true;
    // Asked in "began" before every listener without the flag (still topmost first among those
    // with it): a text field hears every touch, to let go of the keyboard when the touch misses it.
    bool hearsBeganFirst = false;

    Node* owner() const { return owner_; }

private:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
};

inline constexpr int kKeyBack = 6;

// Hears key releases: every enabled key listener of the running scene hears each, topmost first.
class KeyListener
{
public:
    static std::shared_ptr<KeyListener> create() { return std::make_shared<KeyListener>(); }

    std::function<void(int keyCode)> onKeyReleased;
    std::function<void(int keyCode)> onKeyPressed;
    bool enabled = true;

    Node* owner() const { return owner_; }

private:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
};

enum class TouchPhase
{
    Began,
    Moved,
    Ended,
    Cancelled
};

class EventDispatcher
{
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void addTouchListener(Node* owner, std::shared_ptr<TouchListener> listener);
    void addKeyListener(Node* owner, std::shared_ptr<KeyListener> listener);
    void removeListenersOf(Node* owner);
    void removeTouchListener(const TouchListener* listener);
    void removeKeyListener(const KeyListener* listener);
    void clear();

    // Delivers one finger's event to the listeners of the nodes under `root`, topmost drawn first.
    void dispatchTouch(Node* root, TouchPhase phase, Touch& touch);
    void dispatchKeyReleased(Node* root, int keyCode);
    void dispatchKeyPressed(Node* root, int keyCode);

    // Drops every claim (a scene change ends the touches it had).
    void cancelAllClaims() { claims_.clear(); }
    std::size_t touchListenerCount() const { return touch_.size(); }

private:
    // A claimed touch ended unheard: its claimants with a cancel handler hear the cancel.
    void cancelLostClaim(Touch& touch);
    // Nodes under root in reverse drawing order (topmost first).
    static void topmostFirst(Node* root, std::vector<Node*>& out);

    bool enabled_ = true;
    std::vector<std::shared_ptr<TouchListener>> touch_;
    std::vector<std::shared_ptr<KeyListener>> keys_;
    std::map<int, std::vector<std::weak_ptr<TouchListener>>> claims_; // finger id → claimants
};

} // namespace engine
