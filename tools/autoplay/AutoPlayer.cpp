/*
 * Plays the game by turning decisions into queued input, one slot for each frame. Between two
 * frames step sends the front slot; with no slot left it steers the open drag, and with no drag
 * either it lets decide pick a scene player, whose gestures fill the queue again. Decisions use a
 * view captured in that same frame. Every sixth frame the watchdog also looks, and fails the run
 * when the game stands still or a surgery takes too long. The first pending entry of outcomes_ is
 * the surgery being played, and resolving it moves the player on.
 */
#include "tools/autoplay/AutoPlayer.h"

#include "game/surgery/Surgeries.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/testing/Dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace autoplay
{
namespace
{
// How far a finger moves in one frame: a quick child, but one a person can follow.
constexpr float kFingerSpeed = 18;
// After a gesture the game gets this long to answer before the next decision.
constexpr double kSettle = 0.25;
// Between two looks at the scene while nothing is asked of the player.
constexpr long kWatchEvery = 6;
// A picture or skeleton no folder has a good copy of, on the screen while nothing changes for this
// long, is what blocks the game: the run fails naming it instead of waiting out the watchdog.
constexpr double kBlockedSeconds = 8;
// While the game is busy with itself, the next decision waits this long.
constexpr double kLookAgain = 0.1;

// Counts at 60 frames a second, rounded to the nearest: 0.25 s is 15 frames and 0.1 s is 6. A
// negative time gives 0.
int frames(double seconds)
{
    return std::max(0, static_cast<int>(std::lround(seconds * 60)));
}

// The surgeries the player has a way through.
bool knowsHowToPlay(int level)
{
    return AutoPlayer::surgeryPlayer(level) != nullptr;
}
} // namespace

// The table goes by name and asks the registry for the level, so it holds no numbers of its own. A
// name the registry lacks would have level 0, which is why unplayable and decide rule out 0 before
// they ask.
AutoPlayer::SurgeryPlay AutoPlayer::surgeryPlayer(int level)
{
    struct Entry
    {
        const char* surgery;
        SurgeryPlay play;
    };
    static constexpr Entry kPlayers[] = {
        {"ear", &AutoPlayer::playEar},
        {"mouth", &AutoPlayer::playMouth},
        {"eye", &AutoPlayer::playEye},
        {"nose", &AutoPlayer::playNose},
    };
    for (const Entry& e : kPlayers)
        if (surgeryLevel(e.surgery) == level) return e.play;
    return nullptr;
}

// The header fills kSurgeries from this during static initialisation, so game::surgeries must
// already work at that point.
std::vector<std::string> surgeryNames()
{
    std::vector<std::string> names;
    for (const game::SurgeryEntry& s : game::surgeries())
        names.emplace_back(s.name);
    return names;
}

int surgeryLevel(const std::string& name)
{
    const game::SurgeryEntry* s = game::surgeryNamed(name);
    return s ? s->level : 0;
}

std::vector<std::string> playableSurgeries()
{
    std::vector<std::string> out;
    for (const std::string& name : kSurgeries)
        if (knowsHowToPlay(surgeryLevel(name))) out.push_back(name);
    return out;
}

// Only the first name that cannot be played is reported. Level 0 is tested first, so an unknown
// name is not described as a built surgery.
std::string unplayable(const std::vector<std::string>& surgeries)
{
    for (const std::string& name : surgeries)
    {
        const int level = surgeryLevel(name);
        if (level == 0) return "no surgery is called \"" + name + "\"";
        if (!knowsHowToPlay(level))
            return "the " + name + " surgery is built, but the player has no way through it yet";
    }
    return {};
}

// Each name gets its own outcome, in list order, even when it is listed twice. watched_ and the
// result of target() point into outcomes_, so it must not change size once play has begun. Both
// references must outlive the player, since the destructor may still send a touch.
AutoPlayer::AutoPlayer(PlayerConfig config, Input& input, engine::Random& random)
    : config_(std::move(config)), input_(input), random_(random)
{
    if (config_.surgeries.empty()) config_.surgeries = playableSurgeries();
    for (const std::string& name : config_.surgeries)
        outcomes_.push_back({name, Outcome::Result::Pending, {}});
}

AutoPlayer::~AutoPlayer()
{
    if (fingerDown_) input_.touch(engine::TouchPhase::Ended, fingerAt_, 0);
}

Outcome* AutoPlayer::target()
{
    for (Outcome& o : outcomes_)
        if (o.result == Outcome::Result::Pending) return &o;
    return nullptr;
}

bool AutoPlayer::allResolved() const
{
    return std::none_of(outcomes_.begin(), outcomes_.end(),
                        [](const Outcome& o) { return o.result == Outcome::Result::Pending; });
}

bool AutoPlayer::succeeded() const
{
    // failed_ is tested as well because the run can still fail after the last surgery is done, on
    // the way back to the chooser, when no outcome is left to mark.
    return !failed_ && std::all_of(outcomes_.begin(), outcomes_.end(),
                                   [](const Outcome& o) { return o.result == Outcome::Result::Done; });
}

void AutoPlayer::resolve(Outcome& o, Outcome::Result result, const std::string& why)
{
    // The first result stands, so a later failure cannot overwrite a surgery that is done.
    if (o.result != Outcome::Result::Pending) return;
    o.result = result;
    o.why = why;
    o.at = engine::director().time();
    const char* word = result == Outcome::Result::Done ? "done" : "failed";
    engine::logInfo("autoplay: " + o.surgery + ": " + word + (why.empty() ? "" : " (" + why + ")"));
}

// Only the current target is marked as failed; those after it stay pending. If mouth fails in the
// list ear, mouth, eye, the report has ear done, mouth failed and eye not reached.
void AutoPlayer::fail(const std::string& why)
{
    if (failed_) return;
    failed_ = true;
    finished_ = true;
    if (Outcome* o = target()) resolve(*o, Outcome::Result::Failed, why);
    // The state the game was stuck in, for the bug report.
    std::cerr << "autoplay: the run fails: " << why << "\nautoplay: the state at that moment:\n"
              << engine::dumpStateText();
    // The lift is sent at once instead of queued, because the queue is cleared below and step
    // sends nothing more once finished_ is set.
    if (fingerDown_) emit({Event::Kind::Up, fingerAt_, {}});
    drag_.reset();
    slots_.clear();
}

std::string AutoPlayer::report() const
{
    std::string out;
    for (const Outcome& o : outcomes_)
    {
        char at[48];
        std::snprintf(at, sizeof at, " at %.3f s", o.at);
        out += o.surgery + ": ";
        switch (o.result)
        {
        case Outcome::Result::Pending:
            out += "not reached, not stamped";
            break;
        case Outcome::Result::Done:
            out += std::string("done, stamped") + at;
            break;
        case Outcome::Result::Failed:
            out += std::string("failed") + at + ", not stamped";
            break;
        }
        if (!o.why.empty()) out += " (" + o.why + ")";
        out += "\n";
    }
    return out;
}

// --- Gestures ------------------------------------------------------------------------------------

void AutoPlayer::tap(engine::Vec2 p)
{
    // Down and up go into separate slots, so the game runs a frame with the finger on the screen.
    slots_.push_back({{Event::Kind::Down, p, {}}});
    slots_.push_back({{Event::Kind::Up, p, {}}});
    wait(kSettle);
}

void AutoPlayer::drag(engine::Vec2 from, AimFn aim, double maxSeconds)
{
    // step empties the queue before it turns to drag_, so the finger is already down when aim is
    // first asked.
    slots_.push_back({{Event::Kind::Down, from, {}}});
    drag_ = Drag{from, std::move(aim), 0, frames(maxSeconds)};
}

void AutoPlayer::typeInto(engine::Vec2 field, int erase, const std::string& text)
{
    slots_.push_back({{Event::Kind::Down, field, {}}});
    slots_.push_back({{Event::Kind::Up, field, {}}});
    // The empty slot gives the game one frame to answer the tap before the keys arrive.
    slots_.push_back({});
    Slot rubOut;
    for (int i = 0; i < erase; ++i)
        rubOut.push_back({Event::Kind::Backspace, {}, {}});
    // All the backspaces go out between the same two frames, and the text follows in the next
    // slot. With erase at 0 this slot is merely an idle frame.
    slots_.push_back(std::move(rubOut));
    slots_.push_back({{Event::Kind::Type, {}, text}});
    wait(kSettle);
}

void AutoPlayer::keyBack()
{
    slots_.push_back({{Event::Kind::Back, {}, {}}});
    wait(kSettle);
}

// Blocks nothing: it queues empty slots, which step removes one a frame without sending input.
void AutoPlayer::wait(double seconds)
{
    for (int i = frames(seconds); i > 0; --i)
        slots_.push_back({});
}

void AutoPlayer::emit(const Event& e)
{
    // The finger's state is kept here for fail and the destructor, which need to know whether to
    // lift it and where.
    if (e.kind == Event::Kind::Down || e.kind == Event::Kind::Move || e.kind == Event::Kind::Up)
    {
        fingerDown_ = e.kind != Event::Kind::Up;
        fingerAt_ = e.at;
    }
    switch (e.kind)
    {
    case Event::Kind::Down:
        input_.touch(engine::TouchPhase::Began, e.at, 0);
        break;
    case Event::Kind::Move:
        input_.touch(engine::TouchPhase::Moved, e.at, 0);
        break;
    case Event::Kind::Up:
        input_.touch(engine::TouchPhase::Ended, e.at, 0);
        break;
    case Event::Kind::Back:
        input_.keyBack();
        break;
    case Event::Kind::Type:
        input_.type(e.text);
        break;
    case Event::Kind::Backspace:
        input_.backspace();
        break;
    }
}

void AutoPlayer::stepDrag(const SceneView& view)
{
    Drag& d = *drag_;
    const std::optional<Aim> aim = d.aim(view, d.finger, d.frame++);
    // The count is tested before it drops: with 300 frames the first 300 calls may move the
    // finger, and call 301 lifts it.
    const bool outOfTime = d.framesLeft-- <= 0;
    // The lift must be sent before the reset, because d refers into drag_ and is gone afterwards.
    // Callers therefore return without touching d again.
    auto lift = [&]
    {
        emit({Event::Kind::Up, d.finger, {}});
        drag_.reset();
        wait(kSettle);
    };
    if (!aim || outOfTime) return lift();
    const engine::Vec2 way = aim->goal - d.finger;
    const float length = std::hypot(way.x, way.y);
    // Within half a unit the finger counts as arrived, which also keeps the division below away
    // from zero. Without release it holds here until the aim changes or time runs out.
    if (length < 0.5f)
    {
        if (aim->release) lift();
        return; // holding still: no move this frame
    }
    // Moves at most 18 units along the line to the goal. A goal 45 away takes steps of 18, 18 and
    // 9, and a release then comes on the following frame.
    d.finger = length <= kFingerSpeed ? aim->goal : d.finger + way * (kFingerSpeed / length);
    emit({Event::Kind::Move, d.finger, {}});
}

// --- The frame -----------------------------------------------------------------------------------

void AutoPlayer::checkWatchdog(const SceneView& view)
{
    // A new target restarts both clocks, so one surgery's time is not charged to the next. Once
    // all are resolved the target is null: the watchdog still guards the way back to the chooser,
    // but the surgery limit no longer applies.
    const Outcome* now = target();
    if (now != watched_)
    {
        watched_ = now;
        targetSince_ = view.time();
        watchdog_.restart(view.time());
    }
    // The view is observed before the idle time is read, so that a change seen just now counts.
    watchdog_.observe(view);
    const double idle = watchdog_.idleSeconds(view.time());
    if (idle > kBlockedSeconds)
        if (const Seen* b = view.find([](const Seen& s) { return s.broken && s.shown && s.onStage(); }))
        {
            char line[240];
            std::snprintf(
                line, sizeof line,
                "%s cannot be read, and nothing in %s has changed for %.0f engine seconds without it",
                std::string(b->image.empty() ? b->skeleton : b->image).c_str(),
                view.scene().empty() ? "the game" : view.scene().c_str(), kBlockedSeconds);
            return fail(line);
        }
    if (idle > config_.watchdogSeconds)
    {
        char line[160];
        std::snprintf(line, sizeof line, "nothing in %s has changed for %.0f engine seconds",
                      view.scene().empty() ? "the game" : view.scene().c_str(), config_.watchdogSeconds);
        return fail(line);
    }
    // This limit runs even while the scene keeps changing, and so ends a surgery that is busy but
    // never gets to its end.
    if (now && view.time() - targetSince_ > config_.surgerySeconds)
    {
        char line[160];
        std::snprintf(line, sizeof line, "the %s surgery is not over after %.0f engine seconds",
                      now->surgery.c_str(), config_.surgerySeconds);
        fail(line);
    }
}

bool AutoPlayer::step()
{
    if (finished_) return false;
    ++frames_;
    const bool busy = !slots_.empty();
    // Planned input needs no look at the scene; the watchdog still looks now and then.
    if (busy && frames_ % kWatchEvery != 0)
    {
        for (const Event& e : slots_.front())
            emit(e);
        slots_.pop_front();
        return true;
    }
    const SceneView view = SceneView::capture();
    if (frames_ % kWatchEvery == 0) checkWatchdog(view);
    // The watchdog may just have failed the run and lifted the finger; going on would start a new
    // gesture.
    if (finished_) return false;
    // A frame on which the watchdog looked still sends its slot, so the look does not stretch a
    // gesture.
    if (!slots_.empty())
    {
        for (const Event& e : slots_.front())
            emit(e);
        slots_.pop_front();
    }
    else if (drag_)
        stepDrag(view);
    else
    {
        // Reached only with no slot and no drag left, so each decision sees what the last gesture
        // led to after its settling time.
        decide(view);
        // Nothing to do yet (an animation to wait out): look again a little later.
        if (slots_.empty() && !drag_) wait(kLookAgain);
    }
    // Read again because a scene player or an aim may have ended the run during this step.
    return !finished_;
}

void AutoPlayer::decide(const SceneView& v)
{
    // No input is given without a scene or during a transition; step then waits 6 frames and looks
    // again.
    if (v.scene().empty() || v.transitioning()) return;
    // A parental gate lies over whatever scene opened it (the monkey may have left one open).
    if (const Seen* gate = v.byClass("Parental_Gate")) return answerParentalGate(v, *gate);
    const std::string& scene = v.scene();
    if (scene == "Main_Screen") return playTitle(v);
    if (scene == "Character_Choose") return playPatientChoice(v);
    if (scene == "loading_add") return; // it leads to the chooser by itself
    if (scene == "Level_Screen") return playChooser(v);

    // Stays 0 when the scene is not a surgery, and then no surgery player is chosen below.
    int level = 0;
    if (const game::SurgeryEntry* s = game::surgeryOfClass(scene)) level = s->level;
    // The card is looked for before the surgery's own player is called, because the scene's class
    // still names the surgery while its card is open.
    if (v.byClass("Report_Card")) return playReportCard(v, level);
    const Outcome* t = target();
    // A surgery is played only if it is the current target. With ear as the target, an open nose
    // surgery is left, and so is the ear scene once its outcome is resolved, unless ear is also
    // the next target.
    if (level != 0 && t && surgeryLevel(t->surgery) == level)
        if (const SurgeryPlay play = surgeryPlayer(level)) return (this->*play)(v);
    leaveSurgery(v); // not the surgery wanted, or a scene the player does not know
}

} // namespace autoplay
