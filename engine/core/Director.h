#pragma once
// Runs the scenes: the frame loop, scene replacement with fades, engine time, the design space,
// and the queue of input the host hands in between frames.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

namespace engine
{

class Scene;
class Director;

// Receives typed text: the text field attached to the keyboard.
class TextInputTarget
{
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void detachFromKeyboard() = 0; // Enter, or a touch that misses the field
};

// Draws a frame; the renderer plugs in here, logic never sees it.
class FrameRenderer
{
public:
    virtual ~FrameRenderer() = default;
    virtual void drawFrame(Director& director) = 0;
};

class Director
{
public:
    static constexpr double kFrameStep = 1.0 / 60.0;

    // --- Scenes ---
    // Runs the first scene; it is entered at once.
    void runWithScene(Scene* scene);
    // Replaces the running scene after this frame's logic; with fade > 0 the old scene fades to black
    // in fade/2 and the new one in from black in fade/2. Asked during a fade, it is applied when the
    // fade ends (the last request wins).
    void replaceScene(Scene* scene, double fade = 0);
    Scene* runningScene() const { return running_.get(); }
    // The scene being faded out during the first half of a fade (drawn instead of the running one).
    Scene* outgoingScene() const { return outgoing_.get(); }
    bool isTransitioning() const { return transitioning_; }
    // Black overlay over the drawn scene during a fade, 0–1.
    double fadeOverlay() const;
    // The scene to draw this frame.
    Scene* sceneToDraw() const;
    // How many scenes have left so far (at a fade's end, or at once without a fade). When one has,
    // the texture cache lets go of the pictures no node holds any more, at the end of that frame.
    long scenesLeft() const { return scenesLeft_; }

    // --- Frame loop ---
    // One frame: deliver queued input; step actions; per-frame updates; timers; apply a pending scene
    // change; draw. Does nothing while paused.
    void tick(double dt = kFrameStep);
    void pause() { paused_ = true; } // app in the background: time freezes
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void end() { ended_ = true; } // the game asked to quit
    bool hasEnded() const { return ended_; }
    double time() const { return time_; }
    long frame() const { return frame_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }

    // --- Design space ---
    void setFrameSize(Size s) { frameSize_ = s; }
    Size frameSize() const { return frameSize_; }
    // Exact fit: whatever the frame, the game sees a window of the design size.
    void setDesignResolution(Size s) { designSize_ = s; }
    Size winSize() const { return designSize_; }
    Size visibleSize() const { return designSize_; }
    Vec2 convertToGL(Vec2 view) const;
    Vec2 convertToView(Vec2 point) const;

    // --- Input (queued by the host; delivered at the start of the next frame) ---
    void queueTouch(TouchPhase phase, int finger, Vec2 view);
    void queueKeyRelease(int keyCode);
    void queueKeyPress(int keyCode);
    void queueText(std::string utf8);
    // Typed text as a keyboard sends it: one insert per character (UTF-8 sequence).
    void queueTyping(const std::string& utf8);
    void queueBackspace();
    void queueEnter();
    void setTextInputTarget(TextInputTarget* target) { textTarget_ = target; }
    TextInputTarget* textInputTarget() const { return textTarget_; }

    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& dispatcher() { return dispatcher_; }
    void setRenderer(FrameRenderer* r) { renderer_ = r; }
    FrameRenderer* renderer() const { return renderer_; }

    // Leaves every scene and forgets all state (between tests, and at shutdown).
    void reset();

private:
    struct InputEvent
    {
        enum Kind
        {
            TouchEvent,
            KeyRelease,
            KeyPress,
            Text,
            Backspace,
            Enter
        } kind = TouchEvent;
        TouchPhase phase = TouchPhase::Began;
        int finger = 0;
        Vec2 view;
        int key = 0;
        std::string text;
    };

    void deliver(const InputEvent& e);
    void leave(const Ptr<Scene>& scene);
    void applyPendingScene();
    void finishTransition();
    void setRunning(Scene* scene);

    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    Ptr<Scene> running_;
    Ptr<Scene> outgoing_;
    Ptr<Scene> pending_;
    double pendingFade_ = 0;
    bool transitioning_ = false;
    double fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    bool fadeJustStarted_ = false;
    long scenesLeft_ = 0;
    bool sceneLeftThisFrame_ = false;
    bool paused_ = false;
    bool ended_ = false;
    double time_ = 0;
    long frame_ = 0;
    double animationInterval_ = kFrameStep;
    Size frameSize_{1024, 768};
    Size designSize_{1024, 768};
    std::deque<InputEvent> input_;
    std::map<int, Vec2> lastPoint_; // finger → last location in points
    TextInputTarget* textTarget_ = nullptr;
    FrameRenderer* renderer_ = nullptr;
};

// The one director of the process.
Director& director();

} // namespace engine
