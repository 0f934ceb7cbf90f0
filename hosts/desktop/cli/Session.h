#pragma once
// One run of the game driven from the command line: the script, then the monkey, then the player,
// between frames; the timed dumps and screenshots after frames; and when a headless run is over.
#include "hosts/desktop/cli/Input.h"
#include "hosts/desktop/cli/Monkey.h"
#include "hosts/desktop/cli/Options.h"
#include "hosts/desktop/cli/Player.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop
{

// Runs commands one after another between frames; a command that needs frames to pass holds the
// rest back until they have ticked.
class CommandRunner
{
public:
    using Source = std::function<std::optional<Command>()>;
    // What the runner cannot do on its own: the outputs and the end of the run.
    struct Actions
    {
        std::function<void(const std::string&)> dump, screenshot;
        std::function<void()> quit;
    };

    // `trailingFrame`: once the commands are out, one more frame passes before the runner is done
    // (so the last touch is delivered).
    CommandRunner(Source source, InputPort& input, Actions actions, bool trailingFrame);

    // Acts on commands until one needs a frame to pass, or none is left.
    void runBetweenFrames();
    // A frame has ticked.
    void frameTicked();
    bool done() const { return done_; }
    // No command is left to run (the trailing frame may still be due).
    bool exhausted() const { return !active_ && dry_; }

private:
    // Takes the active command one step further; false when it waits for a frame.
    bool advance();

    Source source_;
    InputPort& input_;
    Actions actions_;
    bool trailingFrame_;
    std::optional<Command> active_;
    long step_ = 0; // how far the active command has got
    long framesToWait_ = 0;
    bool trailingDue_ = false;
    bool dry_ = false;
    bool done_ = false;
};

class Session
{
public:
    // `seed` is the run's seed (the monkey's generator starts from it);
    // `screenshot` writes a PNG of the screen to a path and says whether it could.
    Session(const Options& options, std::uint32_t seed, std::vector<Command> script, InputPort& input,
            std::function<bool(const std::string&)> screenshot, std::unique_ptr<Player> player);

    // What --lose-context-at does: loses the GL context and carries on in a new one; false when it
    // could not.
    void setContextLoser(std::function<bool()> lose) { loseContext_ = std::move(lose); }

    // Between frames: the script, then the monkey, then the player.
    void beforeFrame();
    // A frame's logic has run (it ticked: frames in the background do not).
    void afterFrame();

    // A quit command ran.
    bool quitRequested() const { return quit_; }
    // Script, monkey and player are all done and no timed output is still to come.
    bool allDone() const;
    // Nothing is left that could bring a game in the background back: the script is out.
    bool scriptDone() const { return script_.exhausted(); }

    // Engine seconds a headless run will last, when that is known before it starts: the script's
    // frames and the timed outputs, without the monkey or the player (whose length shows only as
    // they go).
    std::optional<double> plannedEnd() const;

    // The run is over: the end outputs, the recording's last lines. Returns how many outputs that
    // were asked for could not be made (each said on standard error).
    int finish(Recorder* recorder);
    int failures() const { return failures_; }
    // The player's exit status once it has finished; 0 without a player or while it plays.
    int playerStatus() const { return player_ && playerDone_ ? player_->exitStatus() : 0; }
    // Where the player's report goes once it has finished (standard error unless set).
    void setReportSink(std::function<void(const std::string&)> sink) { reportSink_ = std::move(sink); }

private:
    void writeDump(const std::string& file);
    void writeScreenshot(const std::string& file);
    CommandRunner::Actions actions();

    const Options& options_;
    std::vector<Command> commands_;
    std::size_t nextCommand_ = 0;
    InputPort& input_;
    std::function<bool(const std::string&)> screenshot_;
    std::function<bool()> loseContext_;
    std::optional<Monkey> monkey_;
    CommandRunner script_;
    CommandRunner monkeyRunner_;
    std::unique_ptr<Player> player_;
    bool playerDone_;
    std::function<void(const std::string&)> reportSink_;
    std::vector<bool> dumpTaken_, screenshotTaken_, contextLost_;
    bool quit_ = false;
    int failures_ = 0;
};

} // namespace desktop
