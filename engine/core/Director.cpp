/*
 * Runs the game one frame at a time and holds the state that scenes, input and time share. Host
 * events wait in a queue until tick hands them to the running scene or the text target; tick then
 * steps actions, updates and timers, advances a fade, applies a requested scene change and draws.
 * A replacement waits in pending_ until the frame's logic is over. During a fade two scenes are
 * alive: running_ is already the new one, outgoing_ still the old one, and the dispatcher stays
 * disabled until the old one has left.
 */
#include "engine/core/Director.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Utf8.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Services.h"

#include <cmath>

namespace engine
{

Director& director()
{
    static Director d;
    // Installs the clocks once, on the first call. They may only be stored at this point: calling
    // one now would re-enter director() while this static is still being initialised.
    static const bool clockInstalled = []
    {
        setLogClock([] { return director().time(); });
        setServiceClock([] { return director().time(); });
        return true;
    }();
    (void)clockInstalled;
    return d;
}

// --- Scenes ----------------------------------------------------------------------------------------

void Director::setRunning(Scene* scene)
{
    // Set before onEnter, so code run there already sees the new scene as the running one.
    running_ = Ptr<Scene>(scene);
    if (scene && !scene->isRunning()) scene->onEnter();
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) return;
    if (running_)
    {
        replaceScene(scene);
        return;
    }
    setRunning(scene);
}

void Director::replaceScene(Scene* scene, double fade)
{
    if (!scene) return;
    // A second request before the change is applied overwrites the first, together with its fade.
    pending_ = Ptr<Scene>(scene);
    pendingFade_ = fade;
}

double Director::fadeOverlay() const
{
    if (!transitioning_ || fadeDuration_ <= 0) return 0;
    // The overlay rises to 1 and falls again: with a fade of 1 s it is 0.5 at 0.25 s, 1 at 0.5 s
    // and 0.5 at 0.75 s.
    const double half = fadeDuration_ / 2;
    if (fadeElapsed_ < half) return std::clamp(fadeElapsed_ / half, 0.0, 1.0);
    return std::clamp(1.0 - (fadeElapsed_ - half) / half, 0.0, 1.0);
}

Scene* Director::sceneToDraw() const
{
    // The drawn scene switches at the midpoint, where the overlay is fully black and hides the
    // jump.
    if (transitioning_ && outgoing_ && fadeElapsed_ < fadeDuration_ / 2) return outgoing_.get();
    return running_.get();
}

// The scene leaves: exited and cleaned up. Its pictures are let go at the end of the frame, once the
// scene and whatever else the frame freed have gone.
void Director::leave(const Ptr<Scene>& scene)
{
    if (!scene) return;
    scene->onExit();
    scene->cleanup();
    ++scenesLeft_;
    sceneLeftThisFrame_ = true;
}

void Director::applyPendingScene()
{
    if (!pending_ || transitioning_) return;
    // Emptied before any scene callback runs, so a replaceScene made from onExit or onEnter is
    // kept as a new request.
    Ptr<Scene> next = std::move(pending_);
    pending_ = Ptr<Scene>();
    const double fade = pendingFade_;
    // Claims and keyboard target are dropped before the new scene is entered, so its onEnter can
    // attach its own text target.
    dispatcher_.cancelAllClaims();
    textTarget_ = nullptr;
    if (fade <= 0 || !running_)
    {
        // Holds the old scene while running_ changes; it leaves fully before the new one is
        // entered.
        Ptr<Scene> old = running_;
        leave(old);
        setRunning(next.get());
        return;
    }
    // The new scene is entered at the start of the fade; the old one leaves at its end.
    outgoing_ = running_;
    transitioning_ = true;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    fadeJustStarted_ = true;
    dispatcher_.setEnabled(false);
    setRunning(next.get());
}

void Director::finishTransition()
{
    transitioning_ = false;
    Ptr<Scene> old = std::move(outgoing_);
    outgoing_ = Ptr<Scene>();
    leave(old);
    dispatcher_.setEnabled(true);
}

// --- Frame loop ------------------------------------------------------------------------------------

void Director::tick(double dt)
{
    // Input that arrived during the pause is thrown away, so it does not fire on resume.
    if (paused_)
    {
        input_.clear();
        return;
    }
    time_ += dt;
    ++frame_;

    while (!input_.empty())
    {
        // Taken off the queue before delivery, so events a handler queues are still delivered in
        // this frame.
        InputEvent e = std::move(input_.front());
        input_.pop_front();
        deliver(e);
    }
    scheduler_.stepActions(dt);
    scheduler_.runUpdates(dt);
    scheduler_.runTimers(dt);
    // Time-driven services (a simulated ad becoming available, closing) call back on the frame loop.
    if (auto& ads = services().ads) ads->update(time_);

    if (transitioning_)
    {
        if (fadeJustStarted_)
            fadeJustStarted_ = false;
        else
            fadeElapsed_ += dt;
        // The tick after the fade starts adds no time. The small tolerance absorbs rounding in the
        // sum, so a 1 s fade at 1/60 s steps ends on the 60th addition.
        if (fadeElapsed_ >= fadeDuration_ - 1e-9) finishTransition();
    }
    // After finishTransition, so a request held back by the fade is applied in the tick that ends
    // it.
    applyPendingScene();

    if (renderer_) renderer_->drawFrame(*this);
    AutoreleasePool::drain();
    if (sceneLeftThisFrame_)
    {
        // The scheduler's stopped entries still keep the old scene's nodes: let them go first.
        sceneLeftThisFrame_ = false;
        scheduler_.dropStopped();
        // Drained again so that nodes freed with those entries are gone before the cache looks for
        // unused pictures.
        AutoreleasePool::drain();
        textureCache().releaseUnused();
    }
}

// --- Design space ----------------------------------------------------------------------------------

Vec2 Director::convertToGL(Vec2 view) const
{
    // A frame size not yet known (zero) falls back to the design size, which gives a scale of 1
    // and avoids dividing by zero.
    const float fw = frameSize_.width > 0 ? frameSize_.width : designSize_.width;
    const float fh = frameSize_.height > 0 ? frameSize_.height : designSize_.height;
    // Scales and turns y upward: with a 2048x1536 frame and a 1024x768 design, view (512, 384)
    // becomes (256, 576).
    return {view.x * designSize_.width / fw, designSize_.height - view.y * designSize_.height / fh};
}

Vec2 Director::convertToView(Vec2 point) const
{
    return {point.x * frameSize_.width / designSize_.width,
            (designSize_.height - point.y) * frameSize_.height / designSize_.height};
}

// --- Input -----------------------------------------------------------------------------------------

void Director::queueTouch(TouchPhase phase, int finger, Vec2 view)
{
    InputEvent e;
    e.kind = InputEvent::TouchEvent;
    e.phase = phase;
    e.finger = finger;
    e.view = view;
    input_.push_back(std::move(e));
}

void Director::queueKeyRelease(int keyCode)
{
    InputEvent e;
    e.kind = InputEvent::KeyRelease;
    e.key = keyCode;
    input_.push_back(std::move(e));
}

void Director::queueKeyPress(int keyCode)
{
    InputEvent e;
    e.kind = InputEvent::KeyPress;
    e.key = keyCode;
    input_.push_back(std::move(e));
}

void Director::queueText(std::string utf8)
{
    InputEvent e;
    e.kind = InputEvent::Text;
    e.text = std::move(utf8);
    input_.push_back(std::move(e));
}

void Director::queueTyping(const std::string& utf8)
{
    utf8ForEachCharacter(utf8, [this](std::string_view c) { queueText(std::string(c)); });
}

void Director::queueBackspace()
{
    InputEvent e;
    e.kind = InputEvent::Backspace;
    input_.push_back(std::move(e));
}

void Director::queueEnter()
{
    InputEvent e;
    e.kind = InputEvent::Enter;
    input_.push_back(std::move(e));
}

void Director::deliver(const InputEvent& e)
{
    // Keeps the scene alive through the dispatch, even if a handler makes the director let go of
    // it.
    Ptr<Scene> root = running_;
    switch (e.kind)
    {
    case InputEvent::TouchEvent:
    {
        const Vec2 point = convertToGL(e.view);
        // Read before the map changes below. A new touch, or a finger with no stored point, uses
        // its own point, so its movement is zero.
        const auto last = lastPoint_.find(e.finger);
        const Vec2 previous =
            (e.phase != TouchPhase::Began && last != lastPoint_.end()) ? last->second : point;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled)
            lastPoint_.erase(e.finger);
        else
            lastPoint_[e.finger] = point;
        Touch touch(e.finger, e.view, point, previous);
        dispatcher_.dispatchTouch(root.get(), e.phase, touch);
        break;
    }
    case InputEvent::KeyRelease:
        dispatcher_.dispatchKeyReleased(root.get(), e.key);
        break;
    case InputEvent::KeyPress:
        dispatcher_.dispatchKeyPressed(root.get(), e.key);
        break;
    case InputEvent::Text:
        if (textTarget_ && dispatcher_.isEnabled()) textTarget_->insertText(e.text);
        break;
    case InputEvent::Backspace:
        if (textTarget_ && dispatcher_.isEnabled()) textTarget_->deleteBackward();
        break;
    case InputEvent::Enter:
        if (textTarget_ && dispatcher_.isEnabled())
        {
            TextInputTarget* t = textTarget_;
            // Cleared before the callback, so a target set from inside it is not overwritten.
            textTarget_ = nullptr;
            t->detachFromKeyboard();
        }
        break;
    }
}

void Director::reset()
{
    input_.clear();
    lastPoint_.clear();
    pending_ = Ptr<Scene>();
    Ptr<Scene> old = std::move(outgoing_);
    outgoing_ = Ptr<Scene>();
    if (old)
    {
        old->onExit();
        old->cleanup();
    }
    Ptr<Scene> run = std::move(running_);
    running_ = Ptr<Scene>();
    if (run)
    {
        run->onExit();
        run->cleanup();
    }
    // The last references held here go before the drain and the texture release below, which need
    // the nodes gone.
    old = Ptr<Scene>();
    run = Ptr<Scene>();
    scheduler_.clear();
    dispatcher_.clear();
    dispatcher_.setEnabled(true);
    AutoreleasePool::drain();
    transitioning_ = false;
    fadeDuration_ = fadeElapsed_ = 0;
    fadeJustStarted_ = false;
    paused_ = false;
    ended_ = false;
    time_ = 0;
    frame_ = 0;
    animationInterval_ = kFrameStep;
    sceneLeftThisFrame_ = false;
    textureCache().releaseUnused();
    frameSize_ = {1024, 768};
    designSize_ = {1024, 768};
    textTarget_ = nullptr;
    // Not owned, only forgotten: a renderer must be set again before frames are drawn.
    renderer_ = nullptr;
}

} // namespace engine
