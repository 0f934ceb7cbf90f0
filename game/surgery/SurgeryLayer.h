#pragma once
// The layer every surgery is built on, between the scene shell and the surgery's own steps.
//
// How a surgery is written on it, the ear as the example. `Ear_Surgery` derives from
// `Surgery<Ear_Surgery>` with its level and patient layout (`Surgery(1, PatientScene::Ear)`), so it
// is a `SurgeryLayer` (the hint hand, the settings overlay and the report card kept in the ear's
// game-wide pointers `ES_hand`, `ES_setting`, `ES_report`, the mini-game panels, the next-tool
// pulse, the sound guard, the x-ray mask) and a `PatientRig`. Its set-up calls `addHintHand(100)`
// and `addSettings(201)`, places its sprites from tables (`Place`, `place`, `enter`), builds its
// mask with `mask.build(...)` and its mini-game panels with `addMiniGamePanel`. Its tools are one
// table, `Ear_Surgery::toolTable()`: a row per tool and step says what the finger holds (the tool's
// sprite, the thumbnail itself, a lens with its hole, or a tap), what probes (a tip marker, the
// tool's own box, or the aim dot at an offset), where it may go (a ceiling), which targets count
// (each with the marker predicate that makes it current) and the named moment a hit calls
// (`openLeftEar`, `cleanLeftEar`, `openGermPanel(side)`...), and how a miss goes home (parked at
// once, or flown back in 0.2 s with touches off). The touch handlers here pick, drag, drop and miss
// for every surgery; the ear only routes the touches of its in-scene mini-games (`miniGameBegan`
// and the others, by step) and writes its moments. It ends with `startClosing()` (no tool can be
// picked after it) and `openReportcard`. A surgery with mini scenes of their own (the eye cleaning,
// the mouth's laser and jigsaw) derives them from `MiniScene<T>` and opens them with
// `openMiniScene`, which calls back when they are done; the surgery ignores touches while `busy`.
// The registry (Surgeries.h) lists the surgery for the chooser and the player.
#include "game/app/GameState.h"
#include "game/app/SceneShell.h"
#include "game/overlays/Hand_Indication.h"
#include "game/overlays/setting_panel.h"
#include "game/patient/PatientRig.h"
#include "game/surgery/SurgeryTools.h"

#include "engine/media/ClippingNode.h"

#include <array>
#include <functional>
#include <span>
#include <string>

namespace game
{

struct SurgeryEntry;
class Report_Card;

// A sound that may not start again until `interval` seconds after it last started (each call gives
// its own interval). The delay runs as an action on a carrier node when the surgery names one (an
// invisible timer sprite), otherwise on the owning layer's scheduler.
class SoundGuard
{
public:
    explicit SoundGuard(engine::Node* owner) : owner_(owner) {}
    void carriedBy(engine::Node* timer) { timer_ = timer; }

    // Plays `file` unless the guard is up; true when it played. `id` gets the effect's id then.
    bool play(const std::string& file, double interval, bool loop = false, unsigned* id = nullptr);
    // Down at once: the next play is allowed.
    void clear();
    bool up() const { return up_; }

private:
    static constexpr int kTag = 0x50d;
    engine::Node* owner_;
    engine::Node* timer_ = nullptr;
    bool up_ = false;
};

// The x-ray mask: `content` is drawn everywhere but under a lens-shaped hole, where what lies
// beneath it in the scene shows through. The hole moves with the lens.
struct XrayMask
{
    engine::ClippingNode* outerClip = nullptr;
    engine::ClippingNode* innerClip = nullptr;
    engine::Node* holeStencil = nullptr; // holds the lens picture; parked while closed

    // Builds the two clips around `content` (at `contentZ`) and adds them to `scene`.
    void build(engine::Node* scene, engine::Node* content, const std::string& lensImage, int contentZ = 0);
    // The hole (and the lens, if given) to `point`.
    void follow(engine::Vec2 point, engine::Node* lens = nullptr);
    // The hole closes: its stencil is parked.
    void close();
    // The lens has found what it looks for: it and its hole move to `stop` in 0.5 s, pulse twice to
    // 1.1 × design scale, rest 1 s and go off-screen; then `then` (if any).
    void settle(engine::Node* lens, engine::Vec2 stop, std::function<void()> then = {});
};

// A mini scene: a layer of its own added over the surgery, which calls the surgery back when its
// play is over and then leaves.
template <class T> class MiniScene : public Screen<T>
{
public:
    void whenDone(std::function<void()> done) { done_ = std::move(done); }

protected:
    // The play is over: the surgery hears of it, then the mini scene removes itself, at once or once
    // `leaving` (its way out, a slide for instance) has run.
    void finish(engine::Act leaving = nullptr)
    {
        std::function<void()> done = std::move(done_);
        this->retain();
        if (done) done();
        if (leaving)
            this->run(engine::sequence(std::move(leaving), engine::removeSelf()));
        else
            this->removeFromParent();
        this->release();
    }

private:
    std::function<void()> done_;
};

// What the shared layer holds for a surgery.
class SurgeryLayer : public SceneShell
{
public:
    static constexpr int kMiniSceneZ = 20;
    static constexpr int kMiniGameZ = 10;
    static constexpr int kReportCardZ = 100;
    static constexpr int kPulseTag = 7; // the next-tool pulse of scaleAction

    // The hint hand and the settings overlay of this surgery (also in its game-wide pointers).
    Hand_Indication* hand() const { return hand_; }
    setting_panel* settings() const { return settings_; }
    int level() const { return level_; }
    const SurgeryEntry& entry() const { return *entry_; }

    // The report card over the surgery, stamping its mark, and the settings overlay unfolded.
    void openReportcard(float dt = 0);
    // From now on no tool can be picked (the report card does not swallow touches).
    void startClosing() { closing_ = true; }
    bool closing() const { return closing_; }

    // The next tool shows itself: waits `wait`, then `times` times grows by 0.03 and shrinks to 0.03
    // below its scale of now. Tagged, so that taking the tool stops the pulse alone.
    void scaleAction(engine::Node* sprite, float wait, unsigned times);
    void stopPulse(engine::Node* sprite) { sprite->stopActionByTag(kPulseTag); }

    bool dragging = false;   // a tool (or a mini-game piece) is held
    bool miniGameOn = false; // an in-scene mini-game panel is open and takes the touches
    bool busy = false;       // a mini scene or a closing runs: the surgery ignores touches
    int step = 0;            // the treatment step; the tool table's rows name the steps they serve

    SoundGuard soundGuard{this};
    XrayMask mask;
    engine::Sprite* aimDot = nullptr; // "dummy_dot.png": the probe of tools that aim (addAimDot)

protected:
    explicit SurgeryLayer(int level);

    // The hint hand and the settings overlay, added at their z-orders and stored in the game-wide
    // pointers of this surgery; a surgery calls them in its own order.
    Hand_Indication* addHintHand(int z);
    setting_panel* addSettings(int z);
    // The invisible aim dot, parked.
    engine::Sprite* addAimDot(int z);

    // A full-screen black layer over the scene, closed (scale 0) until its step opens it.
    engine::LayerColor* addMiniGamePanel(int opacity);
    // The same with a full-screen layer of the surgery's own making (the nose's gradient layer).
    template <class L> L* addMiniGamePanel(L* panel, int opacity)
    {
        panel->setOpacity(opacity);
        panel->setScale(0);
        addChild(panel, kMiniGameZ);
        return panel;
    }
    // The touch point in a mini-game panel's own space (an open panel is scaled about the centre).
    engine::Vec2 inPanel(const engine::Node* panel) const;
    // A point of a mini-game panel in this layer's space, where the hint overlay draws.
    engine::Vec2 fromPanel(const engine::Node* panel, engine::Vec2 point) const;

    // A mini scene over the surgery; `done` runs when it has finished, before it leaves.
    template <class M> M* openMiniScene(M* mini, std::function<void()> done)
    {
        if (!mini) return nullptr;
        mini->whenDone(std::move(done));
        addChild(mini, kMiniSceneZ);
        return mini;
    }

    // The touches of an in-scene mini-game while miniGameOn (the surgery routes them by step).
    virtual void miniGameBegan() {}
    virtual void miniGameMoved() {}
    virtual void miniGameEnded() {}

private:
    int level_;
    const SurgeryEntry* entry_;
    Hand_Indication* hand_ = nullptr;
    setting_panel* settings_ = nullptr;
    bool closing_ = false;
};

// --- The tool table ---

// What the finger holds while a tool is used.
enum class Held
{
    Sprite,    // the tool's own sprite jumps under the finger; the thumbnail leaves the panel
    Thumbnail, // the thumbnail itself is dragged (the eye dropper, the mouth and nose openers)
    Lens,      // the lens sprite, with the mask's hole following it
    Tap,       // nothing: a tap on the thumbnail is the whole use
};
// What the thumbnail does when its tool is taken (Held::Sprite and Held::Lens).
enum class Leaves
{
    Vanishes, // scale 0 (the ear and the nose)
    Fades,    // opacity 0 (the eye and the mouth)
    Stays,
};
// What is tested against the targets.
enum class Probe
{
    Tip,    // the tip marker's centred box (a hidden child of the tool)
    OwnBox, // the held sprite's own bounding box
    AimDot, // the aim dot, put at an offset from the held sprite on every move
};
// When the targets are tested.
enum class HitOn
{
    Drop, // once, as the finger lifts; no hit is a miss
    Move, // on every move (work routines, the lens); lifting the finger is a miss
};
// Which targets count.
enum class Targets
{
    FirstCurrent, // only the first target whose marker holds is tested (left ear first)
    AnyCurrent,   // every target whose marker holds, in order; the first one met counts
};
// How a tool goes home after a miss.
enum class GoHome
{
    Parked, // at once: its sprite is parked, the thumbnail reappears (a dragged thumbnail is put back)
    Flown,  // touches off; the sprite flies to the thumbnail in 0.2 s and fades, then touches on and
            // a faded thumbnail fades back in (a dragged thumbnail flies back to where it was picked)
    Own,    // the row's `goHome` moment
};

template <class S> struct Target
{
    bool (S::*current)() const = nullptr;       // the marker predicate; null: always
    engine::Sprite* S::*sprite = nullptr;       // the target sprite
    engine::Node* (S::*node)() const = nullptr; // or a node found when tested (the hint hand's ring)
    void (S::*moment)() = nullptr;              // what a hit does
    void (S::*sideMoment)(int) = nullptr;       // or, for a left/right pair, this with `side`
    int side = 0;
};

template <class S> struct Tool
{
    int step = 0;                         // the step it serves; 0: every step
    bool (S::*current)() const = nullptr; // within the step, only while this holds
    engine::Sprite* S::*thumb = nullptr;
    Held held = Held::Sprite;
    engine::Sprite* S::*sprite = nullptr; // Held::Sprite, Held::Lens
    Leaves leaves = Leaves::Vanishes;
    Probe probe = Probe::Tip;
    engine::Sprite* S::*tip = nullptr; // Probe::Tip
    engine::Vec2 aim{};                // Probe::AimDot: design offset from the held sprite
    float ceiling = 0;                 // never above this design y; 0: no limit
    int z = -1;                        // the held sprite's local z-order; −1: unchanged
    bool stopsActions = false;         // taking it stops the thumbnail's actions (its pulse)
    bool hidesHand = true;             // taking it hides the hint hand
    HitOn hitOn = HitOn::Drop;
    Targets rule = Targets::FirstCurrent;
    std::array<Target<S>, 4> targets{};
    GoHome home = GoHome::Parked;
    const char* moveSound = nullptr; // played on the moves, through the sound guard
    double soundEvery = 0;
    void (S::*tapped)() = nullptr; // Held::Tap: the moment of the tap
    void (S::*picked)() = nullptr; // after the pick
    void (S::*moved)() = nullptr;  // after each move
    void (S::*missed)() = nullptr; // after a miss has gone home
    void (S::*goHome)() = nullptr; // GoHome::Own
    // While this holds, lifting the finger leaves the tool in hand where it is (the next finger
    // down carries it on); null: lifting drops it.
    bool (S::*keptOnLift)() const = nullptr;
};

// A surgery: the shared layer, the patient, and the pick / drag / drop / miss path of its tool table
// (`static std::span<const Tool<S>> S::toolTable()`).
template <class S> class Surgery : public Screen<S, SurgeryLayer>, public PatientRig
{
public:
    bool onTouchesBegan(engine::Touch& touch) override
    {
        if (!finger_.accepts(touch, this->dragging)) return true; // another finger while one holds a drag
        finger_.began(touch);
        if (this->busy) return true;
        if (this->miniGameOn)
        {
            this->miniGameBegan();
            return true;
        }
        pickTool();
        return true;
    }
    void onTouchesMoved(engine::Touch& touch) override
    {
        if (this->busy) return;
        eyeFollow(touch);
        if (!this->dragging || !finger_.accepts(touch, this->dragging)) return;
        if (this->miniGameOn)
            this->miniGameMoved();
        else
            dragTool();
    }
    void onTouchesEnded(engine::Touch& touch) override
    {
        EyeOrignalPOS();
        if (!this->busy && this->dragging && finger_.accepts(touch, this->dragging))
        {
            if (this->miniGameOn)
                this->miniGameEnded();
            else
                dropTool();
        }
        finger_.ended(touch);
    }

    // The row of the tool in the finger; null when none.
    const Tool<S>* held() const { return this->dragging ? held_ : nullptr; }

protected:
    Surgery(int level, PatientScene which) : Screen<S, SurgeryLayer>(level), PatientRig(this, which) {}

    // Every surgery's reaction to any pick (the ear: the sad face), after the row's own.
    virtual void toolTaken() {}

    // The first row of this step whose marker holds, whose thumbnail is ready and touched, is
    // taken. False when none is (or the closing has started).
    bool pickTool()
    {
        if (this->closing() || this->dragging) return false;
        for (const Tool<S>& t : S::toolTable())
        {
            if (!isCurrent(t)) continue;
            engine::Sprite* thumb = self().*t.thumb;
            if (!isReady(thumb) || !this->touched(thumb)) continue;
            take(t);
            return true;
        }
        return false;
    }

    // The held tool follows the finger; its probe and its targets as its row says.
    void dragTool()
    {
        const Tool<S>* t = held();
        if (!t) return;
        engine::Node* moving = holding(*t);
        const engine::Vec2 p = t->ceiling > 0 ? belowLine(this->touchPoint, t->ceiling) : this->touchPoint;
        moving->setPosition(p);
        if (t->held == Held::Lens) this->mask.follow(p);
        if (t->moveSound) this->soundGuard.play(t->moveSound, t->soundEvery);
        if (t->probe == Probe::AimDot && this->aimDot)
            this->aimDot->setPosition(moving->position() + at(t->aim));
        if (t->moved) (self().*t->moved)();
        if (t->hitOn == HitOn::Move && this->dragging) hitTarget(*t);
    }

    // The finger lifts: a hit calls its moment; otherwise the tool goes home.
    void dropTool()
    {
        const Tool<S>* t = held();
        if (!t) return;
        if (t->keptOnLift && (self().*t->keptOnLift)()) return;
        if (t->hitOn == HitOn::Drop && hitTarget(*t)) return;
        missTool(*t);
    }

    // The tool goes home as its row says and the drag ends; the step stays.
    void missTool(const Tool<S>& t)
    {
        engine::Sprite* thumb = self().*t.thumb;
        if (t.held == Held::Lens) this->mask.close();
        switch (t.home)
        {
        case GoHome::Parked:
            if (t.held == Held::Thumbnail)
                thumb->setPosition(pickedAt_);
            else
                returnTool(thumb, self().*t.sprite);
            if (t.leaves == Leaves::Fades) thumb->setOpacity(kThumbReady);
            break;
        case GoHome::Flown:
            flyHome(t);
            break;
        case GoHome::Own:
            (self().*t.goHome)();
            break;
        }
        this->dragging = false;
        if (t.missed) (self().*t.missed)();
    }

    // Touches off; the held sprite flies to its thumbnail in 0.2 s and fades out, then touches on; a
    // faded thumbnail waits 0.2 s and fades back in (to `thumbBackTo`: 180 for a tool whose work is
    // done). A dragged thumbnail flies back to where it was picked.
    void flyHome(const Tool<S>& t, int thumbBackTo = kThumbReady)
    {
        using namespace engine;
        Sprite* thumb = self().*t.thumb;
        this->Touch_Disable();
        if (t.held == Held::Thumbnail)
        {
            thumb->run(sequence(moveTo(0.2, pickedAt_), call([this] { this->Touch_Enable(); })));
            return;
        }
        (self().*t.sprite)
            ->run(sequence(moveTo(0.2, thumb->position()), fadeTo(0.1, 0),
                           call([this] { this->Touch_Enable(); })));
        if (t.leaves == Leaves::Fades) thumb->run(sequence(delay(0.2), fadeTo(0.1, thumbBackTo)));
    }

private:
    S& self() { return static_cast<S&>(*this); }
    const S& self() const { return static_cast<const S&>(*this); }

    bool isCurrent(const Tool<S>& t) const
    {
        return (t.step == 0 || t.step == this->step) && (!t.current || (self().*t.current)());
    }

    engine::Node* holding(const Tool<S>& t)
    {
        return t.held == Held::Thumbnail ? static_cast<engine::Node*>(self().*t.thumb)
                                         : static_cast<engine::Node*>(self().*t.sprite);
    }

    void take(const Tool<S>& t)
    {
        engine::Sprite* thumb = self().*t.thumb;
        if (t.held == Held::Tap)
        {
            (self().*t.tapped)();
            return;
        }
        this->Tap_Sound();
        if (t.stopsActions) thumb->stopAllActions();
        if (t.held == Held::Thumbnail)
        {
            pickedAt_ = thumb->position();
            thumb->setPosition(this->touchPoint);
        }
        else
        {
            if (t.leaves == Leaves::Vanishes) thumb->setScale(0);
            if (t.leaves == Leaves::Fades) thumb->setOpacity(kThumbTaken);
            engine::Sprite* sprite = self().*t.sprite;
            if (t.home == GoHome::Flown) sprite->setOpacity(255); // a flown tool waits faded out
            sprite->setPosition(this->touchPoint);
        }
        this->dragging = true;
        held_ = &t;
        if (t.hidesHand && this->hand()) this->hand()->HideHand();
        if (t.z >= 0) holding(t)->setLocalZOrder(t.z);
        if (t.picked) (self().*t.picked)();
        toolTaken();
    }

    engine::Node* probeNode(const Tool<S>& t)
    {
        switch (t.probe)
        {
        case Probe::Tip:
            return self().*t.tip;
        case Probe::AimDot:
            return this->aimDot;
        case Probe::OwnBox:
            break;
        }
        return holding(t);
    }

    bool meets(const Tool<S>& t, const engine::Node* target)
    {
        engine::Node* probe = probeNode(t);
        if (t.probe == Probe::Tip) return tipMeets(probe, target, this);
        return boxIn(probe, this).intersectsRect(boxIn(target, this));
    }

    void hit(const Target<S>& target)
    {
        if (target.moment)
            (self().*target.moment)();
        else
            (self().*target.sideMoment)(target.side);
    }

    // True when a target was hit (its moment has run).
    bool hitTarget(const Tool<S>& t)
    {
        for (const Target<S>& target : t.targets)
        {
            if (!target.sprite && !target.node) break;
            if (target.current && !(self().*target.current)()) continue;
            const engine::Node* node = target.sprite ? self().*target.sprite : (self().*target.node)();
            if (meets(t, node))
            {
                hit(target);
                return true;
            }
            if (t.rule == Targets::FirstCurrent) return false;
        }
        return false;
    }

    DragFinger finger_;
    const Tool<S>* held_ = nullptr;
    engine::Vec2 pickedAt_;
};

} // namespace game
