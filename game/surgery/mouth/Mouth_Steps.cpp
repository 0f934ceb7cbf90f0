// The mouth treatment: what each pick adds, the work done on the teeth and tongue a few opacity
// steps a move frame, the hand-over to the two mini scenes and back, and the closing that ends on
// the report card.
#include "game/surgery/mouth/Mouth_Jums_Kills.h"
#include "game/surgery/mouth/Mouth_Surgery.h"
#include "game/surgery/mouth/Teeth_Repair.h"

namespace game
{

using namespace engine;

namespace
{
// Dirt worked away a step a move frame while the probe touches it; the step is done once it is at
// its threshold.
constexpr int kYellowStep = 5, kYellowDoneAt = 5;
constexpr int kGermToothStep = 10, kGermToothDoneAt = 10;
constexpr int kTongueStep = 5, kTongueDoneAt = 20;
constexpr int kGermTeeth = 4;

constexpr float kMachineSoundSpacing = 3.73f;
constexpr float kMachineProbeScale = 0.3f; // × designScale: the machine works with a fine point

// The mouth opening: the opener spreads, the hooks pull the corners apart, the nose moves up.
constexpr double kOpenTime = 1;
constexpr Vec2 kHookLeftOpen{301, 318};
constexpr Vec2 kHookRightOpen{610, 325};
constexpr Vec2 kNoseUp{453, 408};
// Tools 2–6 come up one after another, and go the same way at the end.
constexpr double kToolGap = 0.2;
constexpr double kToolMoveTime = 0.24;
constexpr double kFirstToolAway = 0.2;
// The closing.
constexpr Vec2 kHookLeftClosed{371, 304};
constexpr Vec2 kHookRightClosed{543, 305};
constexpr Vec2 kNoseDown{437, 368};
constexpr Vec2 kPanelAway{514, -300};
constexpr Vec2 kHookLeftAway{-500, 304};
constexpr Vec2 kHookRightAway{1500, 305};
constexpr float kCloseAfter = 1;
constexpr float kCardAfter = 3;

constexpr double kFlyHome = 0.2;
constexpr double kFadeAway = 0.1;
constexpr int kHintRepeats = 200;
constexpr int kRingRepeats = 200;
} // namespace

// --- Picks ---------------------------------------------------------------------------------------

// The ring on the lips shows where the opener goes.
void Mouth_Surgery::takeOpener()
{
    hand()->Round1Indi1(lips->position(), 0.1f, kRingRepeats);
}

void Mouth_Surgery::takeBrush()
{
    sadExpression();
}

// The machine hums for as long as it is held; its thumbnail hides while it is out.
void Mouth_Surgery::takeMachine()
{
    playingEffect = playEffectId("teeth_Machine.mp3", true);
    scheduleOnce(&Mouth_Surgery::Sound_Allow, kMachineSoundSpacing);
    painExpression();
    machine->setVisible(true);
    tool3Thumb->setVisible(false);
    aimDot->setScale(designScale() * kMachineProbeScale);
}

void Mouth_Surgery::takeSpray()
{
    playingEffect = playEffectId("spray.mp3", true);
    sprayCap->setOpacity(255);
    sprayParticles->resetSystem();
    aimDot->setScale(designScale());
}

// The laser is a tap: its close-up opens over the surgery, which waits.
void Mouth_Surgery::takeLaser()
{
    Tap_Sound();
    hand()->HideHand();
    busy = true;
    Touch_Disable();
    dragging = false;
    tool5Thumb->run(sequence(scaleTo(0.2, designScale() * 0.9f), scaleTo(0.2, designScale()),
                             call([this] { Open_JumpsKill(); }), fadeTo(0, kThumbLocked)));
}

void Mouth_Surgery::takeLens()
{
    mask.follow(touchPoint);
}

// --- Let go early --------------------------------------------------------------------------------

void Mouth_Surgery::letGo()
{
    stopLoopedEffect();
    normalExpression();
    parkOffScreen(aimDot);
    hand()->HideRound1();
}

// The machine flies back and hides; the dust stops with it and no tooth is remembered.
void Mouth_Surgery::machineHome()
{
    Touch_Disable();
    machineDust->stop();
    lastGermTooth = -1;
    machine->run(
        sequence(moveTo(kFlyHome, tool3Thumb->position()), hide(), call([this] { Touch_Enable(); })));
    tool3Thumb->run(sequence(delay(kFlyHome), show()));
}

void Mouth_Surgery::sprayLetGo()
{
    letGo();
    sprayParticles->stop();
    sprayCap->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, 0)));
}

void Mouth_Surgery::stopLoopedEffect()
{
    if (playingEffect != 0) stopEffect(playingEffect);
    playingEffect = 0;
}

void Mouth_Surgery::Sound_Allow(float)
{
    soundGuard.clear();
}

// --- Done ----------------------------------------------------------------------------------------

void Mouth_Surgery::toolDone(int tool)
{
    flyHome(toolTable()[static_cast<std::size_t>(tool - 1)], kThumbLocked);
    dragging = false;
}

// The dirt `tool` worked on is gone: the tool goes home, a sparkle where the dirt was, the probe
// put away.
void Mouth_Surgery::dirtGone(Sprite* dirt, int tool)
{
    toolDone(tool);
    dirt->setOpacity(0);
    hand()->Particle(dirt->position(), 0, false);
    dirt->stopAllActions();
    parkOffScreen(aimDot);
}

void Mouth_Surgery::nextTool(int tool)
{
    activateThumb(thumb(tool));
}

// --- Tool 1: the opener ---------------------------------------------------------------------------

// The opener's top has met the ring on the lips.
void Mouth_Surgery::openMouth()
{
    Touch_Disable();
    hand()->HideRound1();
    dragging = false;
    lips->setOpacity(kCleaned);
    tool1Thumb->setOpacity(kThumbTaken);
    Mouth_Open();
}

void Mouth_Surgery::Mouth_Open()
{
    EyeOrignalPOS();
    for (Sprite* s : {mouthOpener, jawHookLeft, jawHookRight})
        s->setVisible(true);
    mouthOpener->run(scaleTo(kOpenTime, designScale()));
    jawHookLeft->run(moveTo(kOpenTime, at(kHookLeftOpen)));
    jawHookRight->run(moveTo(kOpenTime, at(kHookRightOpen)));
    nose->run(sequence(moveTo(kOpenTime, at(kNoseUp)), call([this] { Mouth_show(); })));
}

// The open mouth: its teeth, tongue and germs, and the x-ray pictures under the mask.
void Mouth_Surgery::Mouth_show()
{
    mouthOpener->setVisible(false);
    for (Sprite* s : {mouth, tongueDirt, whiteTooth, yellowTooth, xrayTeeth, brokenTooth})
        s->setVisible(true);
    for (Sprite* tooth : germTeeth)
        tooth->setVisible(true);
    for (SkeletonAnimation* germ : mouthGerms)
        germ->setVisible(true);
    Touch_Enable();
    Tool2to6Come();
}

// The opener leaves the panel and the five treatment tools come up, one every 0.2 s.
void Mouth_Surgery::Tool2to6Come()
{
    tool1Thumb->run(moveTo(0.5, {home(1).x, designY(kBelowScreen)}));
    for (int tool = 2; tool <= 6; ++tool)
        thumb(tool)->run(sequence(delay(kToolGap * (tool - 2)), call([this] { Entry_Sound(); }),
                                  moveTo(kToolMoveTime, home(tool))));
    tool2Thumb->setOpacity(kThumbReady);
    hand()->Blink(home(2), kHintAngle, 0.2f, 1.0f, 500);
}

// --- Tool 2: the brush ----------------------------------------------------------------------------

// One frame of brushing: the yellow fades; once it has gone the tooth is white and the machine is next.
void Mouth_Surgery::Yellow_TeethRemove()
{
    if (yellowTooth->opacity() > kYellowDoneAt)
    {
        yellowTooth->setOpacity(yellowTooth->opacity() - kYellowStep);
        return;
    }
    EyeOrignalPOS();
    normalExpression();
    dirtGone(yellowTooth, 2);
    nextTool(3);
    hand()->OneWayMove(tool3Thumb->position(), germTeeth[0]->position(), kHintAngle, 0.5f, 1.0f,
                       kHintRepeats);
}

// --- Tool 3: the dust machine ---------------------------------------------------------------------

// The dust blows where the machine meets a germ tooth and starts again on each new tooth.
void Mouth_Surgery::machineOverTeeth()
{
    const auto onTooth = [this](int i)
    { return boxIn(aimDot, this).intersectsRect(boxIn(germTeeth[static_cast<std::size_t>(i)], this)); };
    for (int i = 0; i < kGermTeeth && dragging; ++i)
    {
        if (!onTooth(i)) continue;
        if (i != lastGermTooth)
        {
            lastGermTooth = i;
            machineDust->resetSystem();
        }
        Black_DurtRemove(i);
    }
    // Only a real tooth is tested: −1 means the machine has left every tooth already.
    if (lastGermTooth >= 0 && !onTooth(lastGermTooth))
    {
        lastGermTooth = -1;
        machineDust->stop();
    }
}

// One frame of the machine on germ tooth `i`; the fourth tooth gone puts the machine away.
void Mouth_Surgery::Black_DurtRemove(int i)
{
    Sprite* tooth = germTeeth[static_cast<std::size_t>(i)];
    if (tooth->opacity() > kGermToothDoneAt)
    {
        tooth->setOpacity(tooth->opacity() - kGermToothStep);
        return;
    }
    ++germTeethCleaned;
    hand()->Particle(tooth->position(), 0, false);
    parkOffScreen(tooth);
    if (germTeethCleaned < kGermTeeth) return;

    EyeOrignalPOS();
    stopLoopedEffect();
    dragging = false;
    machineHome();
    tool3Thumb->run(sequence(delay(kFlyHome), fadeTo(0, kThumbLocked)));
    nextTool(4);
    hand()->OneWayMove(tool4Thumb->position(), mouth->position(), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 4: the spray ----------------------------------------------------------------------------

// One frame of spray on the tongue; once it is clean the germ laser is next.
void Mouth_Surgery::Toung_DurtRemove()
{
    if (tongueDirt->opacity() > kTongueDoneAt)
    {
        tongueDirt->setOpacity(tongueDirt->opacity() - kTongueStep);
        return;
    }
    EyeOrignalPOS();
    stopLoopedEffect();
    dirtGone(tongueDirt, 4);
    sprayParticles->stop();
    sprayCap->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, 0)));
    nextTool(5);
    hand()->Blink(tool5Thumb->position() + at(30, 30), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 5: the germ laser -----------------------------------------------------------------------

void Mouth_Surgery::Open_JumpsKill()
{
    openMiniScene(Mouth_Jums_Kills::create(), [this] { After_KillJums(); });
}

// The germs are dead: back to the surgery, where the lens is next.
void Mouth_Surgery::After_KillJums()
{
    busy = false;
    EyeOrignalPOS();
    Appriciation();
    hand()->Particle(mouth->position(), 1.0f, false);
    for (SkeletonAnimation* germ : mouthGerms)
        germ->setVisible(false);
    Touch_Enable();
    nextTool(6);
    hand()->OneWayMove(tool6Thumb->position(), mouth->position(), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 6: the x-ray lens -----------------------------------------------------------------------

// The lens has found the broken tooth: it wobbles over it, the hole with it, and the jigsaw opens.
void Mouth_Surgery::revealBrokenTooth()
{
    playEffect("x_ray_revel.mp3");
    busy = true;
    dragging = false;
    EyeOrignalPOS();
    const auto wobble = []
    {
        const float sx = designScaleX(), sy = designScaleY();
        const Act once = sequence(scaleTo(0.2, sx * 0.9f, sy * 1.1f), scaleTo(0.2, sx * 1.1f, sy * 0.9f));
        return sequence(engine::repeat(once, 2), scaleTo(0.2, sx, sy));
    };
    xrayLens->run(sequence(wobble(), call([this] { Open_Teeth_Jigsaw(); })));
    mask.holeStencil->run(wobble());
}

void Mouth_Surgery::Open_Teeth_Jigsaw()
{
    mask.close();
    flyHome(toolTable()[5], kThumbLocked);
    openMiniScene(Teeth_Repair::create(), [this] { After_teeth_Done(); });
}

// The teeth are whole again: no tool can be picked any more, and the mouth closes a second later.
void Mouth_Surgery::After_teeth_Done()
{
    startClosing();
    busy = false;
    Touch_Disable();
    EyeOrignalPOS();
    Appriciation();
    hand()->Particle(mouth->position(), 1.0f, false);
    scheduleOnce(&Mouth_Surgery::Mouth_Close, kCloseAfter);
}

// --- Closing --------------------------------------------------------------------------------------

// The opener closes the mouth again, the nose comes down and the panel leaves.
void Mouth_Surgery::Mouth_Close(float)
{
    for (Sprite* s : {mouth, tongueDirt, whiteTooth, yellowTooth, brokenTooth, xrayTeeth})
        s->setVisible(false);
    mouthOpener->setTexture("MS_MouthScal2.png");
    mouthOpener->setVisible(true);
    mouthOpener->run(scaleTo(kOpenTime, designScale() * 0.5f));
    jawHookLeft->run(moveTo(kOpenTime, at(kHookLeftClosed)));
    jawHookRight->run(moveTo(kOpenTime, at(kHookRightClosed)));
    nose->run(sequence(moveTo(kOpenTime, at(kNoseDown)), call([this] { Mouth_Hide(); })));
    for (int tool = 2; tool <= 6; ++tool)
        thumb(tool)->run(sequence(delay(kFirstToolAway + kToolGap * (tool - 2)),
                                  call([this] { Entry_Sound(); }),
                                  moveTo(kToolMoveTime, {home(tool).x, designY(kBelowScreen)})));
    panel->run(sequence(delay(1.2), moveTo(0.5, at(kPanelAway))));
}

// The mouth is shut: the hooks leave, the patient smiles, and the card comes 3 s later.
void Mouth_Surgery::Mouth_Hide()
{
    scheduleOnce(&Mouth_Surgery::openReportcard, kCardAfter);
    mouthOpener->setVisible(false);
    jawHookLeft->run(moveTo(0.5, at(kHookLeftAway)));
    jawHookRight->run(moveTo(0.5, at(kHookRightAway)));
    happyExpression();
}

} // namespace game
