#pragma once
// Steps every running action, per-frame update and timer of the nodes in the running scene(s).
// Entries retain their node, so a node that removes itself from inside a step stays valid until
// the step returns; removal with clean-up ends them.
#include "engine/core/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine
{

class Scheduler
{
public:
    // --- Actions ---
    void addAction(Node* target, ActionPtr action);
    void removeAction(Node* target, Action* action);
    void removeActionsOf(Node* target);
    void removeActionByTag(Node* target, int tag);
    Action* actionByTag(const Node* target, int tag) const;
    // Steps every action of a running node. Actions added during the pass take their first step in it.
    void stepActions(double dt);

    // --- Per-frame updates and timers ---
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void runUpdates(double dt);

    void schedule(Node* target, const TimerKey& key, std::function<void(float)> fn, double interval,
                  unsigned runs, double delay);
    void unschedule(Node* target, const TimerKey& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const TimerKey& key) const;
    void runTimers(double dt);

    // Drops everything (director reset).
    void clear();
    // Lets go now of the entries that were stopped (and of the nodes they kept alive), instead of in
    // the next pass. Not from inside a pass.
    void dropStopped();
    std::size_t actionEntryCount() const { return actions_.size(); }
    // Actions, per-frame updates and timers held, finished ones not yet swept out included.
    std::size_t entryCount() const { return actions_.size() + updates_.size() + timers_.size(); }

private:
    struct ActionEntry
    {
        Ptr<Node> target;
        ActionPtr action;
        bool started = false;
        bool dead = false; // stopped, or finished and counted off
    };
    struct UpdateEntry
    {
        Ptr<Node> target;
        bool dead = false;
    };
    struct TimerEntry
    {
        Ptr<Node> target;
        TimerKey key;
        std::function<void(float)> fn;
        double interval = 0;
        unsigned runsLeft = forever; // forever never counts down
        double nextAt = 0;           // seconds of running time until the next run
        double elapsed = 0;
        bool fresh = true; // scheduled since the last timer pass: starts counting in the next one
        bool dead = false;
    };

    void killAction(ActionEntry& e);
    template <class V> static void compact(V& v);

    std::vector<ActionEntry> actions_;
    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry> timers_;
    bool steppingActions_ = false;
    bool runningTimers_ = false;
};

} // namespace engine
