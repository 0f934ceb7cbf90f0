/*
 * Advances timed changes to one node's position, scale, rotation, skew, opacity, percentage or
 * picture. A top-level action's step() turns elapsed seconds into a fraction t and hands it to
 * update(), which sets the node's state from values recorded in start(), so start() must come
 * before any update. Eases and composites keep the clock themselves: they call start(), update()
 * and stop() on their inner actions and never step(). A part may stop its own composite while it
 * is being updated, so the composites note this in halted_ and leave their loops at once.
 */
#include "engine/actions/Action.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTraits.h"

#include <cmath>
#include <limits>

namespace engine
{
namespace
{
// Accumulated frame steps land a hair short of a boundary; treat that as on it. A fixed time,
// far below a frame: taken relative to a long action's length it would swallow whole seconds.
constexpr double kTimeSlack = 1e-6;

// The slack as a fraction of an action lasting `duration` seconds.
double slackOf(double duration)
{
    // A 2 s action gets 5e-7 and a 0.5 s action 2e-6, the same microsecond in both cases. Zero
    // length gives 0 and avoids the division.
    return duration > 0 ? kTimeSlack / duration : 0;
}

// Interpolates so that t = 1 gives exactly `to`.
float lerp(float from, float to, double t)
{
    // t is not clamped, so an ease that passes 1.1 carries the value 10% beyond `to`.
    if (t == 1.0) return to;
    return static_cast<float>(from + (static_cast<double>(to) - from) * t);
}

Vec2 lerp(Vec2 from, Vec2 to, double t)
{
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}
} // namespace

// --- FiniteAction ----------------------------------------------------------------------------------

void FiniteAction::start(Node* target)
{
    // Clears all progress, so the same object can be run again, as the repeats do with their inner
    // action.
    Action::start(target);
    elapsed_ = 0;
    firstStep_ = true;
    done_ = false;
}

void FiniteAction::step(double dt)
{
    if (done_) return;
    if (firstStep_)
        firstStep_ = false;
    else
        elapsed_ += dt;
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    // A duration of 0 passes this test on the first step, so an instant is applied and finished in
    // one call.
    if (elapsed_ >= duration_ - kTimeSlack)
    {
        t = 1.0;
        done_ = true;
    }
    // done_ is already set here, so code called from the finishing update sees isDone() as true.
    // Members are read again afterwards, so the action must outlive its own update.
    update(t);
    if (done_) stop();
}

// --- Moves and jumps -------------------------------------------------------------------------------

void MoveBy::start(Node* target)
{
    FiniteAction::start(target);
    start_ = target->position();
}

void MoveBy::update(double t)
{
    // Computed from the recorded start each time, not added to the current position, so rounding
    // does not build up and any other change to the position during the move is overwritten.
    target_->setPosition(lerp(start_, start_ + delta_, t));
}

ActionPtr MoveBy::reverse() const
{
    return std::make_shared<MoveBy>(duration_, -delta_);
}

void MoveTo::start(Node* target)
{
    MoveBy::start(target);
    // The base start has to run first, as it records start_.
    delta_ = to_ - start_;
}

void MoveTo::update(double t)
{
    // Aims at to_ itself, because start_ + delta_ could round to a slightly different point.
    target_->setPosition(lerp(start_, to_, t));
}

ActionPtr MoveTo::reverse() const
{
    // The origin is known only once the action starts, so there is nothing to go back to and the
    // result is a copy.
    return std::make_shared<MoveTo>(duration_, to_);
}

void JumpBy::start(Node* target)
{
    FiniteAction::start(target);
    start_ = target->position();
}

void JumpBy::update(double t)
{
    Vec2 p = lerp(start_, start_ + delta_, t);
    if (t != 1.0 && jumps_ > 0)
    {
        // tn counts jumps and f is the place within the current one. With 2 jumps, t = 0.25 gives
        // f = 0.5 and the full height, while t = 0.5 gives f = 0 and touches the line. floor()
        // keeps f in [0, 1) even when an ease passes a negative t.
        const double tn = t * jumps_;
        const double f = tn - std::floor(tn);
        p.y += static_cast<float>(height_ * 4.0 * f * (1.0 - f));
    }
    target_->setPosition(p);
}

ActionPtr JumpBy::reverse() const
{
    return std::make_shared<JumpBy>(duration_, -delta_, height_, jumps_);
}

void JumpTo::start(Node* target)
{
    JumpBy::start(target);
    // The inherited update only knows a delta, so the target must be turned into one before the
    // first update.
    delta_ = to_ - start_;
}

ActionPtr JumpTo::reverse() const
{
    return std::make_shared<JumpTo>(duration_, to_, height_, jumps_);
}

// --- Scale, rotate, skew, fade ---------------------------------------------------------------------

void ScaleTo::start(Node* target)
{
    FiniteAction::start(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(double t)
{
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ActionPtr ScaleTo::reverse() const
{
    return std::make_shared<ScaleTo>(duration_, endX_, endY_);
}

void ScaleBy::start(Node* target)
{
    ScaleTo::start(target);
    // The end is worked out anew at each start, so repeated runs compound: a factor of 2 takes a
    // scale of 1 to 2, then 4.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

ActionPtr ScaleBy::reverse() const
{
    // Scaling by 4 is undone by 0.25. A factor of 0 has no inverse and stays 0, which avoids
    // dividing by it.
    return std::make_shared<ScaleBy>(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

void RotateTo::start(Node* target)
{
    FiniteAction::start(target);
    start_ = target->rotation();
}

void RotateTo::update(double t)
{
    target_->setRotation(lerp(start_, end_, t));
}

ActionPtr RotateTo::reverse() const
{
    return std::make_shared<RotateTo>(duration_, end_);
}

void RotateBy::start(Node* target)
{
    RotateTo::start(target);
    // Measured from the angle at this start, so repeats add up: by 90 from 30 ends at 120, then at
    // 210.
    end_ = start_ + by_;
}

ActionPtr RotateBy::reverse() const
{
    return std::make_shared<RotateBy>(duration_, -by_);
}

void SkewBy::start(Node* target)
{
    FiniteAction::start(target);
    startX_ = target->skewX();
    startY_ = target->skewY();
}

void SkewBy::update(double t)
{
    target_->setSkewX(lerp(startX_, startX_ + byX_, t));
    target_->setSkewY(lerp(startY_, startY_ + byY_, t));
}

ActionPtr SkewBy::reverse() const
{
    return std::make_shared<SkewBy>(duration_, -byX_, -byY_);
}

void SkewTo::start(Node* target)
{
    SkewBy::start(target);
    // The inherited update works with offsets, so the absolute targets are converted once the
    // start values are known.
    byX_ = toX_ - startX_;
    byY_ = toY_ - startY_;
}

ActionPtr SkewTo::reverse() const
{
    return std::make_shared<SkewTo>(duration_, toX_, toY_);
}

void FadeTo::start(Node* target)
{
    FiniteAction::start(target);
    start_ = target->opacity();
}

void FadeTo::update(double t)
{
    // The end is set as the stored integer. In between the fraction is kept: from 0 to 255, t =
    // 0.5 passes 127.5.
    if (t == 1.0)
        target_->setOpacity(end_);
    else
        target_->setOpacityF(static_cast<float>(start_ + (end_ - start_) * t));
}

ActionPtr FadeTo::reverse() const
{
    // A fade in undoes a fade out and the other way round; other fades have no inverse.
    if (end_ == 255) return std::make_shared<FadeTo>(duration_, 0);
    if (end_ == 0) return std::make_shared<FadeTo>(duration_, 255);
    return std::make_shared<FadeTo>(duration_, end_);
}

// --- Progress and frames ---------------------------------------------------------------------------

void ProgressFromTo::start(Node* target)
{
    FiniteAction::start(target);
    // A node without a percentage is left alone here and in update(). With fromCurrent_ the start
    // value is read again at every start.
    if (auto* p = dynamic_cast<HasPercentage*>(target); p && fromCurrent_) from_ = p->percentage();
}

void ProgressFromTo::update(double t)
{
    if (auto* p = dynamic_cast<HasPercentage*>(target_)) p->setPercentage(lerp(from_, to_, t));
}

ActionPtr ProgressFromTo::reverse() const
{
    // Passing false keeps start() from replacing the swapped start value with the node's current
    // percentage.
    return std::make_shared<ProgressFromTo>(duration_, to_, from_, false);
}

// The base is initialised before frames_, so the frame count is read before the vector is moved
// away. A negative delay counts as 0.
Animate::Animate(std::vector<std::string> frames, double delayPerFrame)
    : FiniteAction(static_cast<double>(frames.size()) * std::max(delayPerFrame, 0.0)),
      frames_(std::move(frames)), delay_(std::max(delayPerFrame, 0.0))
{
}

void Animate::update(double t)
{
    if (frames_.empty()) return;
    const int last = static_cast<int>(frames_.size()) - 1;
    // With 4 frames of 0.1 s, t = 0.5 is 0.2 s and selects frame 2; the slack keeps a quotient
    // such as 1.9999999 from selecting frame 1. The clamp covers a negative t from an ease, and a
    // zero delay goes straight to the last frame.
    int index = last;
    if (t < 1.0 && delay_ > 0)
        index = std::clamp(static_cast<int>(std::floor((t * duration_ + kTimeSlack) / delay_)), 0, last);
    // The picture is set only when the frame changes, not on every step.
    if (index == shown_) return;
    shown_ = index;
    if (auto* img = dynamic_cast<HasImage*>(target_))
        img->setImageFile(frames_[static_cast<std::size_t>(index)]);
}

ActionPtr Animate::reverse() const
{
    return std::make_shared<Animate>(std::vector<std::string>(frames_.rbegin(), frames_.rend()), delay_);
}

// --- Eases -----------------------------------------------------------------------------------------

namespace easing
{
namespace
{
constexpr double kBackOvershoot = 1.70158;

// Four parabolas that meet at 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1 / 2.75.
// The later ones dip to 0.75, 0.9375 and 0.984375 at their middles, so changing one constant alone
// would make the curve jump.
double bounceTime(double t)
{
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75)
    {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75)
    {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// Every ease is pinned to exactly 0 and 1 at its ends, whatever rounding the formula does there.
template <class F> double pinned(double t, F f)
{
    // The ends matter because lerp, FadeTo and the composites compare t with 1.0: a result a hair
    // below 1 would miss the exact target value or leave the last part unfinished.
    if (t == 0.0) return 0.0;
    if (t == 1.0) return 1.0;
    return f(t);
}
} // namespace

double backIn(double t)
{
    // Runs below 0 first: x = 0.5 gives about -0.088, so the action moves away from its target
    // before approaching it.
    return pinned(t, [](double x) { return x * x * ((kBackOvershoot + 1) * x - kBackOvershoot); });
}
double backOut(double t)
{
    return pinned(t,
                  [](double x)
                  {
                      // Equal to 1 - backIn(1 - x), so it passes the target and returns: x = 0.5
                      // gives about 1.088.
                      const double u = x - 1;
                      return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
                  });
}
double backInOut(double t)
{
    return pinned(t,
                  [](double x)
                  {
                      const double s = kBackOvershoot * 1.525;
                      // Each half runs over its own unit range and is halved in height; both give
                      // 0.5 at the middle, so the curve does not jump there.
                      x *= 2;
                      if (x < 1) return (x * x * ((s + 1) * x - s)) / 2;
                      x -= 2;
                      return (x * x * ((s + 1) * x + s)) / 2 + 1;
                  });
}
double bounceOut(double t)
{
    return pinned(t, bounceTime);
}
double bounceIn(double t)
{
    return pinned(t, [](double x) { return 1 - bounceTime(1 - x); });
}
double bounceInOut(double t)
{
    return pinned(t,
                  [](double x)
                  {
                      // The first half is a bounceIn and the second a bounceOut, each at half
                      // height. For example, x = 0.25 gives (1 - 0.765625) * 0.5, about 0.117.
                      if (x < 0.5) return (1 - bounceTime(1 - x * 2)) * 0.5;
                      return bounceTime(x * 2 - 1) * 0.5 + 0.5;
                  });
}
double sineIn(double t)
{
    return pinned(t, [](double x) { return 1 - std::cos(x * M_PI / 2); });
}
double sineOut(double t)
{
    return pinned(t, [](double x) { return std::sin(x * M_PI / 2); });
}
double sineInOut(double t)
{
    return pinned(t, [](double x) { return -0.5 * (std::cos(M_PI * x) - 1); });
}
double in(double t, double rate)
{
    return pinned(t, [rate](double x) { return std::pow(x, rate); });
}
double out(double t, double rate)
{
    // The inverse exponent makes this undo in() at the same rate: with rate 2, in() takes 0.5 to
    // 0.25 and out() takes 0.25 back to 0.5.
    return pinned(t, [rate](double x) { return std::pow(x, 1 / rate); });
}
double inOut(double t, double rate)
{
    return pinned(t,
                  [rate](double x)
                  {
                      // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875, the second
                      // half being the first turned about the middle.
                      x *= 2;
                      if (x < 1) return 0.5 * std::pow(x, rate);
                      return 1.0 - 0.5 * std::pow(2 - x, rate);
                  });
}
} // namespace easing

// The duration is read from the parameter before it is moved into inner_, as the base is
// initialised first.
Ease::Ease(EaseKind kind, std::shared_ptr<FiniteAction> inner, double rate)
    : FiniteAction(inner ? inner->duration() : 0), kind_(kind), inner_(std::move(inner)), rate_(rate)
{
}

void Ease::start(Node* target)
{
    FiniteAction::start(target);
    // The inner action's own clock is never used, so the ease has to start it and later stop it.
    inner_->start(target);
}

void Ease::stop()
{
    inner_->stop();
}

double Ease::apply(double t) const
{
    switch (kind_)
    {
    case EaseKind::BackIn:
        return easing::backIn(t);
    case EaseKind::BackOut:
        return easing::backOut(t);
    case EaseKind::BackInOut:
        return easing::backInOut(t);
    case EaseKind::BounceIn:
        return easing::bounceIn(t);
    case EaseKind::BounceOut:
        return easing::bounceOut(t);
    case EaseKind::BounceInOut:
        return easing::bounceInOut(t);
    case EaseKind::SineIn:
        return easing::sineIn(t);
    case EaseKind::SineOut:
        return easing::sineOut(t);
    case EaseKind::SineInOut:
        return easing::sineInOut(t);
    case EaseKind::In:
        return easing::in(t, rate_);
    case EaseKind::Out:
        return easing::out(t, rate_);
    case EaseKind::InOut:
        return easing::inOut(t, rate_);
    }
    // Reached only when kind_ holds none of the listed values; time then runs unchanged.
    return t;
}

void Ease::update(double t)
{
    // The back eases pass values outside [0, 1], so an inner update() must cope with them. The
    // ends stay exactly 0 and 1.
    inner_->update(apply(t));
}

ActionPtr Ease::reverse() const
{
    // Playing a motion backwards also mirrors its curve, so an In kind becomes Out and the other
    // way round. The InOut kinds are symmetric about their middle and stay as they are.
    EaseKind mirrored = kind_;
    switch (kind_)
    {
    case EaseKind::BackIn:
        mirrored = EaseKind::BackOut;
        break;
    case EaseKind::BackOut:
        mirrored = EaseKind::BackIn;
        break;
    case EaseKind::BounceIn:
        mirrored = EaseKind::BounceOut;
        break;
    case EaseKind::BounceOut:
        mirrored = EaseKind::BounceIn;
        break;
    case EaseKind::SineIn:
        mirrored = EaseKind::SineOut;
        break;
    case EaseKind::SineOut:
        mirrored = EaseKind::SineIn;
        break;
    case EaseKind::In:
        mirrored = EaseKind::Out;
        break;
    case EaseKind::Out:
        mirrored = EaseKind::In;
        break;
    default:
        break;
    }
    return std::make_shared<Ease>(mirrored, reversed(inner_), rate_);
}

// --- Instants --------------------------------------------------------------------------------------

void Instant::start(Node* target)
{
    FiniteAction::start(target);
    // Arms the instant again, so a repeat fires it once per run.
    fired_ = false;
}

void Instant::update(double)
{
    // The time is ignored: the first update after a start fires, whatever its t, and later ones do
    // nothing. The flag is set before fire(), so an update made from within it cannot fire twice.
    if (fired_) return;
    fired_ = true;
    fire();
}

void Show::fire()
{
    target_->setVisible(true);
}
ActionPtr Show::reverse() const
{
    return std::make_shared<Hide>();
}
void Hide::fire()
{
    target_->setVisible(false);
}
ActionPtr Hide::reverse() const
{
    return std::make_shared<Show>();
}
void Place::fire()
{
    target_->setPosition(p_);
}

void Flip::fire()
{
    if (auto* img = dynamic_cast<HasImage*>(target_))
    {
        if (x_)
            img->setFlippedX(on_);
        else
            img->setFlippedY(on_);
    }
}

void RemoveSelf::fire()
{
    // This can stop the composite that is running this action, which then sees halted_ when
    // update() returns.
    target_->removeFromParent(cleanup_);
}

void CallFunc::fire()
{
    if (fn_) fn_();
}

// --- Sequence --------------------------------------------------------------------------------------

Sequence::Sequence(std::vector<std::shared_ptr<FiniteAction>> parts)
    : FiniteAction(0), parts_(std::move(parts))
{
    // Null parts go first, so that every later index refers to a real part and the vectors stay
    // equal in length.
    std::erase(parts_, nullptr);
    double total = 0;
    for (const auto& p : parts_)
        total += p->duration();
    duration_ = total;
    double at = 0;
    // Parts of 1, 0 and 2 s get begins 0, 1, 1 and ends 1, 1, 3.
    for (const auto& p : parts_)
    {
        begins_.push_back(at);
        at += p->duration();
        ends_.push_back(at);
    }
    // update() compares the ends with duration_ exactly, so the last one must be the same value.
    if (!ends_.empty()) ends_.back() = total;
    started_.assign(parts_.size(), 0);
    finished_.assign(parts_.size(), 0);
}

void Sequence::start(Node* target)
{
    // No part is started here. Each starts when its turn comes in update(), so it reads the state
    // its predecessors left on the node.
    FiniteAction::start(target);
    std::fill(started_.begin(), started_.end(), 0);
    std::fill(finished_.begin(), finished_.end(), 0);
    current_ = -1;
    halted_ = false;
}

void Sequence::stop()
{
    halted_ = true;
    // Finished parts have had their stop() already, and parts not yet reached were never started.
    if (current_ >= 0 && !finished_[static_cast<std::size_t>(current_)])
        parts_[static_cast<std::size_t>(current_)]->stop();
}

void Sequence::update(double t)
{
    const int n = static_cast<int>(parts_.size());
    // In seconds, so a short part before a very long one keeps its own length.
    const double now = t >= 1.0 ? duration_ : t * duration_;
    int reached = -1;
    // Walks from the first part on every update, so one long frame can pass several. With parts of
    // 1, 0 and 2 s, t = 0.5 is 1.5 s: the first is finished, the instant fires and the third gets
    // 0.25.
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        // The first part is exempt, so it also receives the negative times of an ease that starts
        // backwards.
        if (i > 0 && now < begins_[k] - kTimeSlack) break;
        reached = i;
        // A part is started once per run. After a rewind it keeps the start values it read the
        // first time.
        if (!started_[k])
        {
            started_[k] = 1;
            finished_[k] = 0;
            parts_[k]->start(target_);
        }
        current_ = i;
        // A part that ends with the whole sequence waits for t = 1 and is not finished early by
        // the slack. Instants at the very end therefore fire on the finishing update.
        if (now >= ends_[k] - kTimeSlack && (t >= 1.0 || ends_[k] < duration_))
        {
            if (!finished_[k])
            {
                // Marked before the update, so a stop() coming from inside it does not stop this
                // part as well.
                finished_[k] = 1;
                parts_[k]->update(1.0);
                if (halted_) return; // the part removed or stopped its node: the rest must not run
                parts_[k]->stop();
            }
            continue;
        }
        const double span = ends_[k] - begins_[k];
        parts_[k]->update(span > 0 ? (now - begins_[k]) / span : 1.0);
        if (halted_) return;
        break;
    }
    // An ease that swings back (bounce) rewinds the moves it has passed; instants stay fired.
    for (int j = reached + 1; j < n; ++j)
    {
        const auto k = static_cast<std::size_t>(j);
        // update(0.0) returns the node to where the part began. Clearing finished_ lets the part
        // finish again when time moves forward, and the duration test leaves instants out.
        if (started_[k] && finished_[k] && parts_[k]->duration() > 0)
        {
            parts_[k]->update(0.0);
            finished_[k] = 0;
        }
    }
}

ActionPtr Sequence::reverse() const
{
    // Both the order and the parts are reversed: A then B becomes B undone, then A undone.
    std::vector<std::shared_ptr<FiniteAction>> r;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        r.push_back(reversed(*it));
    return std::make_shared<Sequence>(std::move(r));
}

// --- Spawn -----------------------------------------------------------------------------------------

Spawn::Spawn(std::vector<std::shared_ptr<FiniteAction>> parts) : FiniteAction(0), parts_(std::move(parts))
{
    std::erase(parts_, nullptr);
    for (const auto& p : parts_)
        duration_ = std::max(duration_, p->duration());
    finished_.assign(parts_.size(), 0);
}

void Spawn::start(Node* target)
{
    FiniteAction::start(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    halted_ = false;
    // All parts start before any is updated, so each reads the node as it was when the spawn
    // began.
    for (const auto& p : parts_)
        p->start(target);
}

void Spawn::stop()
{
    halted_ = true;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!finished_[i]) parts_[i]->stop();
}

void Spawn::update(double t)
{
    for (std::size_t i = 0; i < parts_.size(); ++i)
    {
        // A finished part is not touched again, even if an ease brings t back.
        if (finished_[i]) continue;
        const double d = parts_[i]->duration();
        // Converts the shared time to the part's own: in a 4 s spawn, a 1 s part gets 0.4 at t =
        // 0.1 and is complete from t = 0.25. Parts without length get 1 on the first update.
        const double local = (d > 0 && t < 1.0) ? t * duration_ / d : 1.0;
        if (local >= 1.0 - slackOf(d))
        {
            // Set before the update, so a stop() from within it skips this part but still stops
            // the unfinished others.
            finished_[i] = 1;
            parts_[i]->update(1.0);
            if (halted_) return;
            parts_[i]->stop();
        }
        else
            parts_[i]->update(local);
        if (halted_) return;
    }
}

ActionPtr Spawn::reverse() const
{
    std::vector<std::shared_ptr<FiniteAction>> r;
    for (const auto& p : parts_)
        r.push_back(reversed(p));
    return std::make_shared<Spawn>(std::move(r));
}

// --- Repeat ----------------------------------------------------------------------------------------

namespace
{
// Bounds the work of one step when the repeated action takes no time.
constexpr unsigned kMaxInstantRepeatsPerStep = 100000;
} // namespace

// The base reads `inner` before the move, and times_ tests the member inner_ after it. A null
// action becomes 0 runs, so the other methods never touch it.
Repeat::Repeat(std::shared_ptr<FiniteAction> inner, unsigned times)
    : FiniteAction(inner ? inner->duration() * times : 0), inner_(std::move(inner)),
      times_(inner_ ? times : 0)
{
}

void Repeat::start(Node* target)
{
    FiniteAction::start(target);
    completed_ = 0;
    innerRunning_ = false;
    halted_ = false;
    if (times_ > 0)
    {
        inner_->start(target);
        innerRunning_ = true;
    }
}

void Repeat::stop()
{
    halted_ = true;
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
}

void Repeat::update(double t)
{
    if (times_ == 0) return;
    // Time measured in runs: 3 runs at t = 0.5 give 1.5, so one run is complete and the second
    // gets 0.5.
    const double total = t >= 1.0 ? static_cast<double>(times_) : t * times_;
    unsigned steps = 0;
    const double slack = slackOf(inner_->duration());
    // Loops because one long frame can complete several runs; each gets its final update(1.0) and
    // a stop() before the next starts.
    while (completed_ < times_ && total >= completed_ + 1.0 - slack)
    {
        inner_->update(1.0);
        if (halted_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_)
        {
            // Restarted at once, so a relative action continues from where the last run ended.
            // After the final run it stays stopped.
            inner_->start(target_);
            innerRunning_ = true;
        }
        if (++steps >= kMaxInstantRepeatsPerStep && inner_->duration() <= 0)
        {
            warnOnce("repeat of an instant action cut short after " + std::to_string(steps) + " runs");
            // Counts the remaining runs as done, so the action ends instead of resuming on a later
            // step.
            completed_ = times_;
            break;
        }
    }
    if (completed_ < times_) inner_->update(total - completed_);
}

ActionPtr Repeat::reverse() const
{
    return std::make_shared<Repeat>(reversed(inner_), times_);
}

void RepeatForever::start(Node* target)
{
    Action::start(target);
    elapsed_ = 0;
    firstStep_ = true;
    inner_->start(target);
}

void RepeatForever::stop()
{
    inner_->stop();
}

double RepeatForever::duration() const
{
    // RepeatForever is not a FiniteAction, so sequences, spawns and eases cannot hold one and this
    // never enters their sums.
    return std::numeric_limits<double>::infinity();
}

void RepeatForever::step(double dt)
{
    if (firstStep_)
        firstStep_ = false;
    else
        elapsed_ += dt;
    const double d = inner_->duration();
    if (d <= 0)
    {
        // One run per frame, so an instant repeated forever cannot stall the frame.
        inner_->update(1.0);
        // Stopping and starting again arms an instant for the next frame.
        inner_->stop();
        inner_->start(target_);
        return;
    }
    int guard = 0;
    // With a 0.5 s inner action and 1.2 s elapsed, two runs complete and the remaining 0.2 s gives
    // t = 0.4, so no time is lost between runs. The guard bounds the work of one very long frame.
    while (elapsed_ >= d - kTimeSlack && guard++ < 10000)
    {
        inner_->update(1.0);
        inner_->stop();
        // The slack accepts a time just short of d, and the difference would then be slightly
        // negative.
        elapsed_ = std::max(0.0, elapsed_ - d);
        inner_->start(target_);
    }
    inner_->update(elapsed_ / d);
}

ActionPtr RepeatForever::reverse() const
{
    return std::make_shared<RepeatForever>(reversed(inner_));
}

} // namespace engine
