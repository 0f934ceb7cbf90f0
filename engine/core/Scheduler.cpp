/*
 * Keeps actions, per-frame updates and timers in three lists, each walked by its own pass.
 * Stopping an entry only marks it dead, and the sweep at the end of a pass or in dropStopped
 * erases it, so a removal from a call-back does not shift the entries still to be visited. Entries
 * whose node is not running are skipped with their state kept, so they resume where they were. An
 * action counts on its node from addAction until it is marked dead.
 */
#include "engine/core/Scheduler.h"

#include "engine/actions/Action.h"

#include <algorithm>

namespace engine
{
namespace
{
// Summed frame times can land a hair short of the due time; within this many seconds a run counts
// as due instead of slipping a frame.
constexpr double kTimeSlack = 1e-9;
}

template <class V> void Scheduler::compact(V& v)
{
    std::erase_if(v, [](const auto& e) { return e.dead; });
}

// --- Actions ---------------------------------------------------------------------------------------

void Scheduler::addAction(Node* target, ActionPtr action)
{
    if (!target || !action) return;
    actions_.push_back({Ptr<Node>(target), std::move(action)});
    target->actionCountChanged(+1);
}

void Scheduler::killAction(ActionEntry& e)
{
    // The dead mark is set before stop() is called, so a removal made from inside stop() finds the
    // entry dead and the node's count drops once.
    if (e.dead) return;
    e.dead = true;
    e.target->actionCountChanged(-1);
    // An action removed before its first step never had start(), so it gets no stop() either.
    if (e.started) e.action->stop();
}

void Scheduler::removeAction(Node* target, Action* action)
{
    for (auto& e : actions_)
        if (!e.dead && e.target == target && e.action.get() == action) killAction(e);
}

void Scheduler::removeActionsOf(Node* target)
{
    for (auto& e : actions_)
        if (!e.dead && e.target == target) killAction(e);
}

void Scheduler::removeActionByTag(Node* target, int tag)
{
    for (auto& e : actions_)
        if (!e.dead && e.target == target && e.action->tag() == tag)
        {
            // Only the first live match goes, in the order of adding; others with the same tag
            // keep running.
            killAction(e);
            return;
        }
}

Action* Scheduler::actionByTag(const Node* target, int tag) const
{
    for (const auto& e : actions_)
        if (!e.dead && e.target.get() == target && e.action->tag() == tag) return e.action.get();
    return nullptr;
}

void Scheduler::stepActions(double dt)
{
    steppingActions_ = true;
    std::vector<std::size_t> finished;
    // Index loop: call-backs may append entries, which then take their first step in this pass.
    for (std::size_t i = 0; i < actions_.size(); ++i)
    {
        if (actions_[i].dead || !actions_[i].target->isRunning()) continue;
        Ptr<Node> target = actions_[i].target; // keeps the node alive through its own removal
        // A call-back that adds an action can reallocate the list, so the step works on its own
        // reference and looks the entry up by index afterwards.
        ActionPtr action = actions_[i].action;
        if (!actions_[i].started)
        {
            actions_[i].started = true;
            action->start(target.get());
        }
        action->step(dt);
        if (action->isDone() && !actions_[i].dead) finished.push_back(i);
    }
    // Finished actions leave after the step, so an end call-back still saw its action running.
    for (std::size_t i : finished)
    {
        auto& e = actions_[i];
        if (!e.dead)
        {
            // Counted off as in killAction but without stop(), which is for actions cut short. The
            // check above skips one that a later action removed in this same pass.
            e.dead = true;
            e.target->actionCountChanged(-1);
        }
    }
    steppingActions_ = false;
    compact(actions_);
}

// --- Updates ---------------------------------------------------------------------------------------

void Scheduler::scheduleUpdate(Node* target)
{
    // A dead entry does not count as a duplicate, so an update stopped and scheduled again within
    // a frame gets a new entry.
    for (const auto& e : updates_)
        if (!e.dead && e.target == target) return;
    updates_.push_back({Ptr<Node>(target)});
}

void Scheduler::unscheduleUpdate(Node* target)
{
    for (auto& e : updates_)
        if (e.target == target) e.dead = true;
}

void Scheduler::runUpdates(double dt)
{
    const std::size_t n = updates_.size(); // updates scheduled now start next frame
    for (std::size_t i = 0; i < n && i < updates_.size(); ++i)
    {
        if (updates_[i].dead || !updates_[i].target->isRunning()) continue;
        Ptr<Node> target = updates_[i].target;
        target->update(static_cast<float>(dt));
    }
    compact(updates_);
}

// --- Timers ----------------------------------------------------------------------------------------

void Scheduler::schedule(Node* target, const TimerKey& key, std::function<void(float)> fn, double interval,
                         unsigned runs, double delay)
{
    if (!target || runs == 0) return;
    // A key names one timer per node: scheduling it again replaces the old timer and its progress.
    unschedule(target, key);
    TimerEntry e{Ptr<Node>(target), key, std::move(fn)};
    e.interval = std::max(0.0, interval);
    e.runsLeft = runs;
    // A delay replaces the interval for the first run only; without one the first run comes after
    // a full interval.
    e.nextAt = delay > 0 ? delay : e.interval;
    timers_.push_back(std::move(e));
}

void Scheduler::unschedule(Node* target, const TimerKey& key)
{
    for (auto& e : timers_)
        if (!e.dead && e.target == target && e.key == key) e.dead = true;
}

void Scheduler::unscheduleAll(Node* target)
{
    for (auto& e : timers_)
        if (e.target == target) e.dead = true;
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const
{
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const TimerEntry& e)
                       { return !e.dead && e.target.get() == target && e.key == key; });
}

void Scheduler::runTimers(double dt)
{
    runningTimers_ = true;
    for (std::size_t i = 0; i < timers_.size(); ++i)
    {
        if (timers_[i].dead || !timers_[i].target->isRunning()) continue;
        if (timers_[i].fresh)
        {
            timers_[i].fresh = false;
            continue; // counts from the next frame on
        }
        timers_[i].elapsed += dt;
        // A long frame may owe several runs; bound them so a zero interval runs once a frame.
        for (int guard = 0; guard < 64; ++guard)
        {
            TimerEntry& e = timers_[i];
            if (e.dead || e.elapsed < e.nextAt - kTimeSlack) break;
            // The remainder carries over: with an interval of 0.5 and a frame of 1.2, elapsed goes
            // to 0.7 and then 0.2, giving two runs. The clamp absorbs the tiny negative the slack
            // allows.
            e.elapsed = std::max(0.0, e.elapsed - e.nextAt);
            e.nextAt = e.interval;
            // Marked dead before the last call, so isScheduled is already false for it inside the
            // call-back.
            if (e.runsLeft != forever && --e.runsLeft == 0) e.dead = true;
            Ptr<Node> target = e.target;
            auto fn = e.fn; // the call may replace or unschedule this very timer
            fn(static_cast<float>(e.interval > 0 ? e.interval : dt));
            // Read through the index again, since the call may have added timers and moved the
            // entries.
            if (timers_[i].interval <= 0) break;
        }
    }
    runningTimers_ = false;
    compact(timers_);
}

void Scheduler::dropStopped()
{
    // Sweeping inside these passes would shift entries under their index; they sweep for
    // themselves when they end.
    if (steppingActions_ || runningTimers_) return;
    compact(actions_);
    compact(updates_);
    compact(timers_);
}

void Scheduler::clear()
{
    for (auto& e : actions_)
        killAction(e);
    actions_.clear();
    updates_.clear();
    timers_.clear();
}

} // namespace engine
