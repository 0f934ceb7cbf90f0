#pragma once
// The one way input reaches the game from the desktop host: window events, the script, the monkey
// and the autoplay player all pass here, so a recording holds all of it and a covering ad takes the
// taps meant for it whatever their source.
#include "engine/core/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "hosts/desktop/cli/Script.h"

#include <fstream>
#include <set>
#include <string>

namespace engine
{
class Application;
}

namespace desktop
{

// Writes the input of a run in the script format as it happens, with the waits between, so that
// --script replays it to the same state. Each line is flushed at once: a run that crashes still
// leaves its recording behind.
class Recorder
{
public:
    // Opens `path` and writes the header comment; false with `error` set when it cannot be written.
    bool open(const std::string& path, const std::string& header, std::string* error);
    bool isOpen() const { return out_.is_open(); }
    // Records `command` as acting now, between frames: after a wait for the frames since the last one.
    void record(const Command& command);
    // The run ends now: the wait up to this frame and quit, so the replay ends on the same frame.
    void finish();

private:
    void line(const std::string& text);

    std::ofstream out_;
    long lastFrame_ = 0;
    bool finished_ = false;
};

class InputPort
{
public:
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }
    void setApplication(engine::Application* app) { app_ = app; }

    // A finger at a design point (script, monkey, player).
    void touch(engine::TouchPhase phase, engine::Vec2 point, int finger = 0);
    // A finger at a window location in frame pixels (y down): the real mouse and touch screen.
    void touchInView(engine::TouchPhase phase, engine::Vec2 view, int finger);
    void keyBack();
    // Typed text: one insert per UTF-8 character when `perCharacter`, else one insert (paste, or
    // what an input method hands over at once).
    void text(const std::string& utf8, bool perCharacter);
    void backspace();
    void enter();

    // The app goes to the background or comes back; a second call in the same direction does nothing.
    void background();
    void foreground();
    bool inBackground() const { return background_; }

    // The view location (frame pixels) that the director turns back into exactly `point`, so a
    // replayed touch lands on the very point that was recorded.
    static engine::Vec2 viewFor(engine::Vec2 point);

private:
    void deliver(engine::TouchPhase phase, engine::Vec2 point, engine::Vec2 view, int finger);
    void record(const Command& c)
    {
        if (recorder_) recorder_->record(c);
    }

    Recorder* recorder_ = nullptr;
    engine::Application* app_ = nullptr;
    bool background_ = false;
    std::set<int> toAd_; // fingers whose touch began on a covering ad: the game never hears them
};

} // namespace desktop
