/*
 * Wraps the building of action objects in free functions that return shared pointers, so one
 * call's result passes straight into another. Leaf calls take times and values; composites and
 * easings take the actions they wrap. Nearly all results are Act, the finite kind, while
 * repeatForever gives an ActionPtr, which keeps an endless action out of sequence, spawn, repeat
 * and the easings at compile time. Building an action does not start it.
 */
#pragma once
// The words game code builds timed behaviour from, so a sequence reads as its sentence:
//   node->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), moveTo(0.4, {329, 394})), call([this] { next(); })));
#include "engine/actions/Action.h"

namespace engine
{

using Act = std::shared_ptr<FiniteAction>;

inline Act moveTo(double d, Vec2 p) { return std::make_shared<MoveTo>(d, p); }
inline Act moveBy(double d, Vec2 delta) { return std::make_shared<MoveBy>(d, delta); }
inline Act jumpTo(double d, Vec2 p, float height, int jumps) { return std::make_shared<JumpTo>(d, p, height, jumps); }
inline Act jumpBy(double d, Vec2 delta, float height, int jumps)
{
    return std::make_shared<JumpBy>(d, delta, height, jumps);
}
// One factor serves both axes: scaleTo(0.4, 1) builds the same action as scaleTo(0.4, 1, 1).
inline Act scaleTo(double d, float s) { return std::make_shared<ScaleTo>(d, s, s); }
inline Act scaleTo(double d, float sx, float sy) { return std::make_shared<ScaleTo>(d, sx, sy); }
inline Act scaleBy(double d, float s) { return std::make_shared<ScaleBy>(d, s, s); }
inline Act scaleBy(double d, float sx, float sy) { return std::make_shared<ScaleBy>(d, sx, sy); }
inline Act rotateTo(double d, float deg) { return std::make_shared<RotateTo>(d, deg); }
inline Act rotateBy(double d, float deg) { return std::make_shared<RotateBy>(d, deg); }
inline Act skewBy(double d, float sx, float sy) { return std::make_shared<SkewBy>(d, sx, sy); }
inline Act skewTo(double d, float sx, float sy) { return std::make_shared<SkewTo>(d, sx, sy); }
inline Act fadeTo(double d, int opacity) { return std::make_shared<FadeTo>(d, opacity); }
inline Act fadeIn(double d) { return fadeTo(d, 255); }
inline Act fadeOut(double d) { return fadeTo(d, 0); }
inline Act delay(double d) { return std::make_shared<DelayTime>(d); }
// Both progress calls build the same class and differ in the last argument. Here the caller gives
// no start, so 0 fills that place and the flag is true; progressFromTo passes the caller's start
// with false.
inline Act progressTo(double d, float percent) { return std::make_shared<ProgressFromTo>(d, 0, percent, true); }
inline Act progressFromTo(double d, float from, float to)
{
    return std::make_shared<ProgressFromTo>(d, from, to, false);
}
inline Act animate(std::vector<std::string> frames, double delayPerFrame)
{
    return std::make_shared<Animate>(std::move(frames), delayPerFrame);
}

inline Act show() { return std::make_shared<Show>(); }
inline Act hide() { return std::make_shared<Hide>(); }
inline Act place(Vec2 p) { return std::make_shared<Place>(p); }
// The first argument picks the axis, true for X and false for Y; the second is the state to set.
inline Act flipX(bool on) { return std::make_shared<Flip>(true, on); }
inline Act flipY(bool on) { return std::make_shared<Flip>(false, on); }
inline Act removeSelf(bool cleanup = true) { return std::make_shared<RemoveSelf>(cleanup); }
// The function is called later, when the action runs, so whatever it captures by pointer or
// reference, such as this, must still be alive then.
inline Act call(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }

template <class... A> Act sequence(A&&... parts)
{
    // The braces convert each part to Act, so a part that is not a finite action fails to compile.
    return std::make_shared<Sequence>(std::vector<Act>{std::forward<A>(parts)...});
}
// For a list put together at run time. A vector argument matches the template equally well, and
// the non-template overload wins the tie.
inline Act sequence(std::vector<Act> parts) { return std::make_shared<Sequence>(std::move(parts)); }
template <class... A> Act spawn(A&&... parts)
{
    return std::make_shared<Spawn>(std::vector<Act>{std::forward<A>(parts)...});
}
inline Act spawn(std::vector<Act> parts) { return std::make_shared<Spawn>(std::move(parts)); }
inline Act repeat(Act a, unsigned times) { return std::make_shared<Repeat>(std::move(a), times); }
inline ActionPtr repeatForever(Act a) { return std::make_shared<RepeatForever>(std::move(a)); }

inline Act backIn(Act a) { return std::make_shared<Ease>(EaseKind::BackIn, std::move(a)); }
inline Act backOut(Act a) { return std::make_shared<Ease>(EaseKind::BackOut, std::move(a)); }
inline Act backInOut(Act a) { return std::make_shared<Ease>(EaseKind::BackInOut, std::move(a)); }
inline Act bounceIn(Act a) { return std::make_shared<Ease>(EaseKind::BounceIn, std::move(a)); }
inline Act bounceOut(Act a) { return std::make_shared<Ease>(EaseKind::BounceOut, std::move(a)); }
inline Act bounceInOut(Act a) { return std::make_shared<Ease>(EaseKind::BounceInOut, std::move(a)); }
inline Act sineIn(Act a) { return std::make_shared<Ease>(EaseKind::SineIn, std::move(a)); }
inline Act sineOut(Act a) { return std::make_shared<Ease>(EaseKind::SineOut, std::move(a)); }
inline Act sineInOut(Act a) { return std::make_shared<Ease>(EaseKind::SineInOut, std::move(a)); }
// The three plain curves need a rate from the caller; the back, bounce and sine ones above pass
// none.
inline Act easeIn(Act a, double rate) { return std::make_shared<Ease>(EaseKind::In, std::move(a), rate); }
inline Act easeOut(Act a, double rate) { return std::make_shared<Ease>(EaseKind::Out, std::move(a), rate); }
inline Act easeInOut(Act a, double rate) { return std::make_shared<Ease>(EaseKind::InOut, std::move(a), rate); }

// Narrows a reversed action back to the finite kind composites take (the reverse of a finite
// action is always finite).
inline Act reversed(const Act& a) { return std::static_pointer_cast<FiniteAction>(a->reverse()); }

} // namespace engine
