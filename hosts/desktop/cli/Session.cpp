/*
 * Feeds commands to the game's input between frames, and makes the dumps, screenshots and context
 * losses asked for at given engine times. beforeFrame pulls commands through a CommandRunner until
 * one has to wait, and afterFrame counts that wait down by one ticked frame. The script's runner
 * must be done before the monkey's gets a turn, and the monkey's before the player is stepped. An
 * output or context loss that fails, or whose time is never reached, adds to one failure count,
 * which finish returns.
 */
#include "hosts/desktop/cli/Session.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/testing/Dump.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace desktop
{
using Kind = Command::Kind;
using engine::TouchPhase;

namespace
{
// Engine time is a sum of 1/60 s steps: allow for its rounding when comparing with a time asked for.
constexpr double kTimeSlack = 1e-9;

// Milliseconds are enough to tell neighbouring frames apart in a message: 1/60 s reads 0.017 and
// 2/60 s reads 0.033.
std::string secondsText(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}
} // namespace

CommandRunner::CommandRunner(Source source, InputPort& input, Actions actions, bool trailingFrame)
    : source_(std::move(source)), input_(input), actions_(std::move(actions)), trailingFrame_(trailingFrame)
{
}

void CommandRunner::runBetweenFrames()
{
    // A repeated call before the awaited frame has ticked does nothing, so frames that do not tick
    // never use up a command's wait.
    if (done_ || framesToWait_ > 0 || trailingDue_) return;
    while (true)
    {
        if (!active_)
        {
            // Once the source has come up empty it is not asked again.
            if (!dry_ && source_)
                if (auto next = source_())
                {
                    active_ = std::move(next);
                    // The step count belongs to one command: without this reset, a tap that
                    // follows a drag would skip its touch down.
                    step_ = 0;
                }
            if (!active_)
            {
                dry_ = true;
                if (trailingFrame_)
                    trailingDue_ = true;
                else
                    done_ = true;
                return;
            }
        }
        // On false the command stays active, and a later call takes it up again at step_.
        if (!advance())
        {
            if (done_) active_.reset(); // quit
            return;
        }
        active_.reset();
    }
}

void CommandRunner::frameTicked()
{
    // The trailing frame has its own flag because done() must turn true as that frame ends, not at
    // the next call between frames.
    if (trailingDue_)
    {
        trailingDue_ = false;
        done_ = true;
        return;
    }
    if (framesToWait_ > 0) --framesToWait_;
}

bool CommandRunner::advance()
{
    Command& c = *active_;
    // Sets how many ticks must pass and gives the result for advance: a wait of 0 frames is
    // already over, so the next command runs in the same call.
    auto waitFrames = [&](long frames)
    {
        framesToWait_ = frames;
        return frames <= 0;
    };
    switch (c.kind)
    {
    case Kind::Wait:
        // The first visit starts the wait and the second, after the ticks, ends it. For 3 frames,
        // framesToWait_ goes 3, 2, 1, 0 before the next command runs.
        if (step_++ == 0) return waitFrames(c.frames);
        return true;
    case Kind::Tap:
        if (step_ == 0)
        {
            // The finger goes up only on the second visit, so the game ticks once with it held
            // down.
            input_.touch(TouchPhase::Began, c.at, c.finger);
            step_ = 1;
            return waitFrames(1);
        }
        input_.touch(TouchPhase::Ended, c.at, c.finger);
        return true;
    case Kind::Down:
        input_.touch(TouchPhase::Began, c.at, c.finger);
        return true;
    case Kind::Move:
        input_.touch(TouchPhase::Moved, c.at, c.finger);
        return true;
    case Kind::Up:
        input_.touch(TouchPhase::Ended, c.at, c.finger);
        return true;
    case Kind::Drag:
        // Down, then one move a frame along the line, then up.
        if (step_ == 0)
            input_.touch(TouchPhase::Began, c.at, c.finger);
        else if (step_ <= c.frames)
        {
            // With 4 frames, steps 1 to 4 give k = 0.25, 0.5, 0.75 and 1, and step 5 lifts the
            // finger at the end point, after 5 frames of waiting. With 0 frames step 1 already
            // goes to the lift, so this division never sees a zero.
            const float k = static_cast<float>(step_) / static_cast<float>(c.frames);
            input_.touch(TouchPhase::Moved, c.at + (c.to - c.at) * k, c.finger);
        }
        else
        {
            input_.touch(TouchPhase::Ended, c.to, c.finger);
            return true;
        }
        ++step_;
        return waitFrames(1);
    case Kind::KeyBack:
        input_.keyBack();
        return true;
    case Kind::Type:
        input_.text(c.text, true);
        return true;
    case Kind::Paste:
        input_.text(c.text, false);
        return true;
    case Kind::Enter:
        input_.enter();
        return true;
    case Kind::Backspace:
        input_.backspace();
        return true;
    case Kind::Background:
        input_.background();
        return true;
    case Kind::Foreground:
        input_.foreground();
        return true;
    case Kind::Dump:
        if (actions_.dump) actions_.dump(c.text);
        return true;
    case Kind::Screenshot:
        if (actions_.screenshot) actions_.screenshot(c.text);
        return true;
    case Kind::Quit:
        if (actions_.quit) actions_.quit();
        // Nothing runs after quit.
        dry_ = true;
        done_ = true;
        return false;
    }
    return true;
}

// The callbacks given to the runners hold this, so a session must stay at the address where it was
// built. They run only from beforeFrame, when the members declared after the runners exist too.
Session::Session(const Options& options, std::uint32_t seed, std::vector<Command> script, InputPort& input,
                 std::function<bool(const std::string&)> screenshot, std::unique_ptr<Player> player)
    : options_(options), commands_(std::move(script)), input_(input), screenshot_(std::move(screenshot)),
      script_(
          [this]() -> std::optional<Command>
          {
              if (nextCommand_ >= commands_.size()) return std::nullopt;
              return commands_[nextCommand_++];
          },
          input, actions(), !options.script.empty()),
      monkeyRunner_([this]() -> std::optional<Command> { return monkey_ ? monkey_->next() : std::nullopt; },
                    input, actions(), options.monkey > 0),
      player_(std::move(player)), playerDone_(!player_), dumpTaken_(options.dumps.size(), false),
      screenshotTaken_(options.screenshots.size(), false), contextLost_(options.contextLosses.size(), false)
{
    // Without a monkey the runner's source yields nothing and no trailing frame is due, so that
    // runner is done on its first turn and the player can start in the same call.
    if (options.monkey > 0) monkey_.emplace(options.monkey, seed, engine::director().winSize());
}

// Both runners get the same actions, so outputs made by commands share the failure count with
// those asked for in the options.
CommandRunner::Actions Session::actions()
{
    CommandRunner::Actions a;
    a.dump = [this](const std::string& file) { writeDump(file); };
    a.screenshot = [this](const std::string& file) { writeScreenshot(file); };
    a.quit = [this] { quit_ = true; };
    return a;
}

void Session::beforeFrame()
{
    if (quit_) return;
    script_.runBetweenFrames();
    // The script may have run a quit just now, so quit_ is read again before anything else touches
    // the input.
    if (!script_.done() || quit_) return;
    monkeyRunner_.runBetweenFrames();
    if (!monkeyRunner_.done() || quit_) return;
    // The player's step() comes last because it acts: it is not called in the background, and its
    // false means the player has finished.
    if (playerDone_ || input_.inBackground() || player_->step()) return;
    // Set before reporting, so the report is given once.
    playerDone_ = true;
    if (const std::string report = player_->report(); !report.empty())
    {
        if (reportSink_)
            reportSink_(report);
        else
            std::cerr << report;
    }
}

void Session::afterFrame()
{
    // One runner at most gets the tick. The choice is made before ticking, so the frame that
    // finishes the script is not also counted for the monkey.
    if (!script_.done())
        script_.frameTicked();
    else if (!monkeyRunner_.done())
        monkeyRunner_.frameTicked();

    const double now = engine::director().time();
    // First, so that what is written at the same moment shows the scene drawn after the loss.
    for (std::size_t i = 0; i < options_.contextLosses.size(); ++i)
        if (!contextLost_[i] && now >= options_.contextLosses[i] - kTimeSlack)
        {
            // Marked before the attempt, so a failed loss is counted once and not tried again
            // after each later frame.
            contextLost_[i] = true;
            if (!loseContext_ || !loseContext_())
            {
                std::cerr << "mediplume: --lose-context-at " << secondsText(options_.contextLosses[i])
                          << ": no GL context could be lost and made again\n";
                ++failures_;
            }
        }
    // Each entry is taken after the first frame at or past its time: one for 0.51 s falls between
    // the steps at 0.500 and 0.517 and is written at 0.517. Entries marked atEnd are left to
    // finish.
    for (std::size_t i = 0; i < options_.dumps.size(); ++i)
        if (!dumpTaken_[i] && !options_.dumps[i].atEnd && now >= options_.dumps[i].seconds - kTimeSlack)
        {
            dumpTaken_[i] = true;
            writeDump(options_.dumps[i].file);
        }
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i)
        if (!screenshotTaken_[i] && !options_.screenshots[i].atEnd &&
            now >= options_.screenshots[i].seconds - kTimeSlack)
        {
            screenshotTaken_[i] = true;
            writeScreenshot(options_.screenshots[i].file);
        }
}

// A time still ahead keeps the run going when no input is left. Entries marked atEnd must not hold
// it, since they are written only after the run is over.
bool Session::allDone() const
{
    if (!script_.done() || !monkeyRunner_.done() || !playerDone_) return false;
    for (std::size_t i = 0; i < options_.dumps.size(); ++i)
        if (!dumpTaken_[i] && !options_.dumps[i].atEnd) return false;
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i)
        if (!screenshotTaken_[i] && !options_.screenshots[i].atEnd) return false;
    for (std::size_t i = 0; i < options_.contextLosses.size(); ++i)
        if (!contextLost_[i]) return false;
    return true;
}

// Mirrors the waits in advance, so a change to how many frames a command takes must be made in
// both. A wait of 10, a tap and a 6-frame drag need 10 + 1 + 7 = 18 frames, 19 with the trailing
// one, or about 0.317 s; a screenshot asked for at 2 s raises the result to 2.
std::optional<double> Session::plannedEnd() const
{
    if (player_ || options_.autoplay || options_.monkey > 0) return std::nullopt;
    long frames = 0;
    for (const Command& c : commands_)
    {
        if (c.kind == Kind::Quit) break;
        if (c.kind == Kind::Wait) frames += c.frames;
        if (c.kind == Kind::Tap) frames += 1;
        if (c.kind == Kind::Drag) frames += c.frames + 1;
    }
    if (!options_.script.empty()) ++frames; // the frame after the last line
    double end = static_cast<double>(frames) * engine::Director::kFrameStep;
    for (const std::vector<TimedOutput>* outputs : {&options_.dumps, &options_.screenshots})
        for (const TimedOutput& out : *outputs)
            if (!out.atEnd) end = std::max(end, out.seconds);
    return end;
}

// To be called once: a second call would write the end outputs again and count the missed ones
// twice.
int Session::finish(Recorder* recorder)
{
    if (recorder) recorder->finish();
    const double now = engine::director().time();
    // What was asked for at a moment the run never reached.
    auto missed = [&](const std::string& asked)
    {
        std::cerr << "mediplume: " << asked << ": the run ended at engine time " << secondsText(now)
                  << ", before it\n";
        ++failures_;
    };
    auto output = [](const char* option, const TimedOutput& out)
    { return std::string(option) + " " + secondsText(out.seconds) + " " + out.file; };
    for (std::size_t i = 0; i < options_.dumps.size(); ++i)
        if (options_.dumps[i].atEnd)
            writeDump(options_.dumps[i].file);
        else if (!dumpTaken_[i])
            missed(output("--dump-at", options_.dumps[i]));
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i)
        if (options_.screenshots[i].atEnd)
            writeScreenshot(options_.screenshots[i].file);
        else if (!screenshotTaken_[i])
            missed(output("--screenshot-at", options_.screenshots[i]));
    for (std::size_t i = 0; i < options_.contextLosses.size(); ++i)
        if (!contextLost_[i]) missed("--lose-context-at " + secondsText(options_.contextLosses[i]));
    // Includes the failures counted while the run was going, not only those found here.
    return failures_;
}

void Session::writeDump(const std::string& file)
{
    std::string error;
    if (!engine::writeDump(file, &error))
    {
        std::cerr << "mediplume: " << error << "\n";
        ++failures_;
    }
}

void Session::writeScreenshot(const std::string& file)
{
    // Without a screenshot callback, each request counts as a failure.
    if (!screenshot_ || !screenshot_(file))
    {
        std::cerr << "mediplume: cannot write the screenshot " << file << "\n";
        ++failures_;
    }
}

} // namespace desktop
