#pragma once
// The built-in player: plays the game through a list of surgeries as a child would, each to its
// report card and back to the chooser. Every move is decided from what the running scene shows now
// (pictures, boxes, opacities, visibility, the store), never from a remembered plan, so it can take
// over from any scene: the title, the chooser, the loading scene, a surgery half done with a
// mini-game open, a report card. A watchdog fails the run when the game stops getting anywhere.
#include "tools/autoplay/SceneView.h"
#include "tools/autoplay/Watchdog.h"

#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace autoplay
{

// Where the player's fingers, keys and text go.
class Input
{
public:
    virtual ~Input() = default;
    // A finger at a design point (x right, y up).
    virtual void touch(engine::TouchPhase phase, engine::Vec2 point, int finger) = 0;
    virtual void keyBack() = 0;
    // Typed one character at a time into the attached text field.
    virtual void type(const std::string& utf8) = 0;
    virtual void backspace() = 0;
};

// The surgeries by name, in the chooser's order (building n opens surgery n), from the game's registry.
std::vector<std::string> surgeryNames();
inline const std::vector<std::string> kSurgeries = surgeryNames();
// 1–4 for a surgery's name; 0 for anything else.
int surgeryLevel(const std::string& name);
// The surgeries this player knows how to play: the default list.
std::vector<std::string> playableSurgeries();
// Why the player cannot play `surgeries` (an unknown name, or a surgery it has no way through);
// empty when it can.
std::string unplayable(const std::vector<std::string>& surgeries);

struct Outcome
{
    enum class Result
    {
        Pending,
        Done, // its report card came with its stamp stored
        Failed,
    };
    std::string surgery;
    Result result = Result::Pending;
    std::string why; // for Failed
    double at = 0;   // engine seconds when it was resolved
};

struct PlayerConfig
{
    std::vector<std::string> surgeries; // empty: playableSurgeries()
    // No progress for this many engine seconds fails the run.
    double watchdogSeconds = 60;
    // One surgery may take at most this long (engine seconds) from the moment the player turns to it.
    double surgerySeconds = 900;
};

class AutoPlayer
{
public:
    AutoPlayer(PlayerConfig config, Input& input, engine::Random& random);
    // A player that stops mid-drag lifts its finger where it is.
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Acts between two frames. Returns false once every surgery is resolved (and the game is back on
    // the chooser) or the run has failed; not to be called again after that.
    bool step();

    const std::vector<Outcome>& outcomes() const { return outcomes_; }
    // Every surgery reached its report card with its stamp stored.
    bool succeeded() const;
    bool failed() const { return failed_; }
    // One line per surgery, with the engine time it was resolved at and whether its card was
    // stamped: "ear: done, stamped at 88.217 s", "mouth: failed at 12.5 s, not stamped (...)", ...
    std::string report() const;

    // A point the finger aims for while dragging, re-decided every frame from the scene; `release`
    // lifts the finger there. No aim at all lifts it where it is.
    struct Aim
    {
        engine::Vec2 goal;
        bool release = false;
    };
    using AimFn = std::function<std::optional<Aim>(const SceneView&, engine::Vec2 finger, int frame)>;

    // The surgery's own player, by level; null for a surgery it has no way through (yet). A
    // surgery's player is a member written in its own <Name>Play.cpp and listed in AutoPlayer.cpp.
    using SurgeryPlay = void (AutoPlayer::*)(const SceneView&);
    static SurgeryPlay surgeryPlayer(int level);

    // --- Gestures, for the scene players ---
    void tap(engine::Vec2 p);
    // Down at `from`, then a move a frame towards what `aim` says, then up.
    void drag(engine::Vec2 from, AimFn aim, double maxSeconds = 5);
    // Taps the field, rubs out `erase` characters and types `text`.
    void typeInto(engine::Vec2 field, int erase, const std::string& text);
    void keyBack();
    // Does nothing for this long.
    void wait(double seconds);

    // --- What the scene players need to know ---
    engine::Random& random() { return random_; }
    // The surgery being played: the first one not resolved; null when all are.
    Outcome* target();
    void resolve(Outcome& o, Outcome::Result result, const std::string& why = {});
    void fail(const std::string& why);
    // The last scene player asked to come back here once it has left the surgery and all is done.
    bool allResolved() const;

private:
    struct Event
    {
        enum class Kind
        {
            Down,
            Move,
            Up,
            Back,
            Type,
            Backspace,
        } kind;
        engine::Vec2 at;
        std::string text;
    };
    using Slot = std::vector<Event>; // what happens between two frames

    struct Drag
    {
        engine::Vec2 finger;
        AimFn aim;
        int frame = 0;
        int framesLeft = 0;
    };

    void emit(const Event& e);
    void stepDrag(const SceneView& view);
    void decide(const SceneView& view);
    void checkWatchdog(const SceneView& view);

    // The scene players (MenuPlay.cpp, EarPlay.cpp, NosePlay.cpp, EyePlay.cpp).
    void answerParentalGate(const SceneView& v, const Seen& gate);
    void playTitle(const SceneView& v);
    void playPatientChoice(const SceneView& v);
    void playNameOverlay(const SceneView& v, const Seen& overlay);
    void playChooser(const SceneView& v);
    void playReportCard(const SceneView& v, int level);
    void leaveSurgery(const SceneView& v);
    void playEar(const SceneView& v);
    void playEarMixing(const SceneView& v, int panel);
    void playEarGerms(const SceneView& v, int panel);
    void playEarNerves(const SceneView& v, int panel);
    void playMouth(const SceneView& v);
    bool playMouthLaser(const SceneView& v, int layer);
    void playTeethRepair(const SceneView& v, int layer);
    void steerMouthTool(const Seen& thumb, std::function<const Seen*(const SceneView&)> target, bool rub);
    void playEye(const SceneView& v);
    void tryGlasses(const SceneView& v, int eye);
    void playEyeCleaning(const SceneView& v, int closeUp);
    void dragTool(const SceneView& v, const Seen& thumb, const std::string& toolImage,
                  std::function<const Seen*(const SceneView&)> target);
    void playNose(const SceneView& v);
    void playNoseBones(const SceneView& v, int boneLayer);
    void steerTool(engine::Vec2 from, std::string toolImage, bool byTip,
                   std::function<const Seen*(const SceneView&)> goal, bool release = true,
                   double maxSeconds = 5);
    void carryGerms(engine::Vec2 from);
    void rubTowel(engine::Vec2 from);

    PlayerConfig config_;
    Input& input_;
    engine::Random& random_;
    std::vector<Outcome> outcomes_;
    std::deque<Slot> slots_;
    std::optional<Drag> drag_;
    Watchdog watchdog_;
    const Outcome* watched_ = nullptr; // the surgery the clock and the watchdog run for
    double targetSince_ = 0;
    long frames_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 fingerAt_;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace autoplay
