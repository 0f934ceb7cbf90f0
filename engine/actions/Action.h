#pragma once
// Timed actions on one node. A finite action's first step applies elapsed 0; each later frame adds
// that frame's dt; the finishing step applies exactly t = 1, so an action lands on its target value.
#include "engine/core/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action
{
public:
    virtual ~Action() = default;

    // Takes the target and reads "to" start values. Called when the action (or its turn in a
    // composite) begins.
    virtual void start(Node* target) { target_ = target; }
    // Called once when the action ends or is stopped.
    virtual void stop() {}
    // Advances a top-level action by dt seconds (its first step applies elapsed 0).
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds; 0 for instants, infinite for repeat-forever.
    virtual double duration() const = 0;
    // The action that undoes this one, where one exists; otherwise a copy of it.
    virtual ActionPtr reverse() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action of known duration, driven by its normalised time t in [0, 1].
class FiniteAction : public Action
{
public:
    explicit FiniteAction(double duration) : duration_(duration > 0 ? duration : 0) {}

    void start(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }
    // Applies the state at normalised time t (eases may pass values outside [0, 1]).
    virtual void update(double t) = 0;

protected:
    double duration_;
    double elapsed_ = 0;
    bool firstStep_ = true;
    bool done_ = false;
};

// --- Interval actions ----------------------------------------------------------------------------

class MoveBy : public FiniteAction
{
public:
    MoveBy(double d, Vec2 delta) : FiniteAction(d), delta_(delta) {}
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
};

class MoveTo : public MoveBy
{
public:
    MoveTo(double d, Vec2 to) : MoveBy(d, {}), to_(to) {}
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

private:
    Vec2 to_;
};

// Jumps: y offset h · 4f(1 − f) with f = frac(t · n), on top of a straight move by delta.
class JumpBy : public FiniteAction
{
public:
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : FiniteAction(d), delta_(delta), height_(height), jumps_(jumps)
    {
    }
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

protected:
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
};

class JumpTo : public JumpBy
{
public:
    JumpTo(double d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    void start(Node* target) override;
    ActionPtr reverse() const override;

private:
    Vec2 to_;
};

class ScaleTo : public FiniteAction
{
public:
    ScaleTo(double d, float sx, float sy) : FiniteAction(d), endX_(sx), endY_(sy) {}
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

protected:
    float endX_, endY_;
    float startX_ = 0, startY_ = 0;
};

class ScaleBy : public ScaleTo
{
public:
    ScaleBy(double d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    void start(Node* target) override;
    ActionPtr reverse() const override;

private:
    float byX_, byY_;
};

// Rotate to interpolates linearly from the current angle, with no wrapping (720° spins twice).
class RotateTo : public FiniteAction
{
public:
    RotateTo(double d, float deg) : FiniteAction(d), end_(deg) {}
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

protected:
    float end_;
    float start_ = 0;
};

class RotateBy : public RotateTo
{
public:
    RotateBy(double d, float deg) : RotateTo(d, deg), by_(deg) {}
    void start(Node* target) override;
    ActionPtr reverse() const override;

private:
    float by_;
};

class SkewBy : public FiniteAction
{
public:
    SkewBy(double d, float sx, float sy) : FiniteAction(d), byX_(sx), byY_(sy) {}
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

protected:
    float byX_, byY_;
    float startX_ = 0, startY_ = 0;
};

class SkewTo : public SkewBy
{
public:
    SkewTo(double d, float sx, float sy) : SkewBy(d, 0, 0), toX_(sx), toY_(sy) {}
    void start(Node* target) override;
    ActionPtr reverse() const override;

private:
    float toX_, toY_;
};

class FadeTo : public FiniteAction
{
public:
    FadeTo(double d, int opacity) : FiniteAction(d), end_(opacity) {}
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

protected:
    int end_;
    int start_ = 0;
};

class DelayTime : public FiniteAction
{
public:
    explicit DelayTime(double d) : FiniteAction(d) {}
    void update(double) override {}
    ActionPtr reverse() const override { return std::make_shared<DelayTime>(duration_); }
};

// Progress of a progress timer (any node whose percentage can be set).
class ProgressFromTo : public FiniteAction
{
public:
    ProgressFromTo(double d, float from, float to, bool fromCurrent)
        : FiniteAction(d), from_(from), to_(to), fromCurrent_(fromCurrent)
    {
    }
    void start(Node* target) override;
    void update(double t) override;
    ActionPtr reverse() const override;

private:
    float from_, to_;
    bool fromCurrent_;
};

// Frame animation: frame i shows from i · delay; the last frame stays.
class Animate : public FiniteAction
{
public:
    Animate(std::vector<std::string> frames, double delayPerFrame);
    void update(double t) override;
    ActionPtr reverse() const override;

private:
    std::vector<std::string> frames_;
    double delay_;
    int shown_ = -1;
};

// --- Eases ---------------------------------------------------------------------------------------

namespace easing
{
// The usual easing equations; each is exactly 0 at t = 0 and exactly 1 at t = 1.
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double bounceOut(double t);
double bounceIn(double t);
double bounceInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double in(double t, double rate);
double out(double t, double rate);
double inOut(double t, double rate);
} // namespace easing

enum class EaseKind
{
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    SineIn,
    SineOut,
    SineInOut,
    In,
    Out,
    InOut
};

class Ease : public FiniteAction
{
public:
    Ease(EaseKind kind, std::shared_ptr<FiniteAction> inner, double rate = 2.0);
    void start(Node* target) override;
    void stop() override;
    void update(double t) override;
    ActionPtr reverse() const override;
    double apply(double t) const;

private:
    EaseKind kind_;
    std::shared_ptr<FiniteAction> inner_;
    double rate_;
};

// --- Instants ------------------------------------------------------------------------------------

class Instant : public FiniteAction
{
public:
    Instant() : FiniteAction(0) {}
    void start(Node* target) override;
    void update(double t) override;
    virtual void fire() = 0;

private:
    bool fired_ = false;
    friend class Sequence;
};

class Show : public Instant
{
public:
    void fire() override;
    ActionPtr reverse() const override;
};

class Hide : public Instant
{
public:
    void fire() override;
    ActionPtr reverse() const override;
};

class Place : public Instant
{
public:
    explicit Place(Vec2 p) : p_(p) {}
    void fire() override;
    ActionPtr reverse() const override { return std::make_shared<Place>(p_); }

private:
    Vec2 p_;
};

// Mirrors a sprite's picture (any node that can flip).
class Flip : public Instant
{
public:
    Flip(bool x, bool on) : x_(x), on_(on) {}
    void fire() override;
    ActionPtr reverse() const override { return std::make_shared<Flip>(x_, !on_); }

private:
    bool x_, on_;
};

class RemoveSelf : public Instant
{
public:
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}
    void fire() override;
    ActionPtr reverse() const override { return std::make_shared<RemoveSelf>(cleanup_); }

private:
    bool cleanup_;
};

class CallFunc : public Instant
{
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void fire() override;
    ActionPtr reverse() const override { return std::make_shared<CallFunc>(fn_); }

private:
    std::function<void()> fn_;
};

// --- Composites ----------------------------------------------------------------------------------

// One after another; instants happen exactly when the action before them ends.
class Sequence : public FiniteAction
{
public:
    explicit Sequence(std::vector<std::shared_ptr<FiniteAction>> parts);
    void start(Node* target) override;
    void stop() override;
    void update(double t) override;
    ActionPtr reverse() const override;

private:
    std::vector<std::shared_ptr<FiniteAction>> parts_;
    std::vector<double> begins_, ends_; // boundaries of the parts, in seconds
    std::vector<char> started_, finished_;
    int current_ = -1;
    bool halted_ = false; // stopped from inside one of its parts (the node was cleaned up)
};

// Together; lasts as long as the longest part.
class Spawn : public FiniteAction
{
public:
    explicit Spawn(std::vector<std::shared_ptr<FiniteAction>> parts);
    void start(Node* target) override;
    void stop() override;
    void update(double t) override;
    ActionPtr reverse() const override;

private:
    std::vector<std::shared_ptr<FiniteAction>> parts_;
    std::vector<char> finished_;
    bool halted_ = false;
};

// n times (0 runs nothing and finishes at once).
class Repeat : public FiniteAction
{
public:
    Repeat(std::shared_ptr<FiniteAction> inner, unsigned times);
    void start(Node* target) override;
    void stop() override;
    void update(double t) override;
    ActionPtr reverse() const override;

private:
    std::shared_ptr<FiniteAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
    bool halted_ = false;
};

class RepeatForever : public Action
{
public:
    explicit RepeatForever(std::shared_ptr<FiniteAction> inner) : inner_(std::move(inner)) {}
    void start(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    double duration() const override;
    ActionPtr reverse() const override;

private:
    std::shared_ptr<FiniteAction> inner_;
    double elapsed_ = 0;
    bool firstStep_ = true;
};

} // namespace engine
