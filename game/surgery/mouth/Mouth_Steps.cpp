// The mouth treatment: the touch handling that moves each tool and tests its probe, the work done
// on the teeth and tongue a few opacity steps a frame, the hand-over to the two mini scenes and
// back, and the closing that ends on the report card.
#include "game/app/GameState.h"
#include "game/overlays/setting_panel.h"
#include "game/scenes/Report_Card.h"
#include "game/surgery/mouth/Mouth_Jums_Kills.h"
#include "game/surgery/mouth/Mouth_Surgery.h"
#include "game/surgery/mouth/Teeth_Repair.h"

#include "engine/platform/Services.h"

namespace game
{

using namespace engine;

namespace
{

constexpr int kLipsOpened = 250;

// Where each tool's probe (the aim dot) sits from the tool, in design units.
constexpr Vec2 kOpenerProbe{0, 79};
constexpr Vec2 kBrushProbe{-180, 0};
constexpr Vec2 kMachineProbe{-60, 90};
constexpr Vec2 kSprayProbe{-100, 140};
constexpr float kMachineProbeScale = 0.3f;

// Dirt worked away a step a move frame while the probe touches it, done at the threshold.
constexpr int kYellowStep = 5, kYellowDoneAt = 5;
constexpr int kGermToothStep = 10, kGermToothDoneAt = 10;
constexpr int kTongueStep = 5, kTongueDoneBelow = 21;

// How long a tool sound keeps from playing again.
constexpr float kBrushSoundSpacing = 1.12f;
constexpr float kMachineSoundSpacing = 3.73f;
constexpr float kLensSoundSpacing = 1.66f;

// The mouth opening: the hooks pull the corners apart and the nose moves up out of the way.
constexpr double kOpenTime = 1;
constexpr Vec2 kHookLeftOpen{301, 318};
constexpr Vec2 kHookRightOpen{610, 325};
constexpr Vec2 kNoseUp{453, 408};
// Tools 2–6 come up one after another, and go away the same way at the end.
constexpr double kToolEntryGap = 0.2;
constexpr double kToolEntryTime = 0.24;
constexpr double kFirstToolAway = 0.2;
constexpr float kBelowScreen = -300;
// The closing.
constexpr Vec2 kHookLeftClosed{371, 304};
constexpr Vec2 kHookRightClosed{543, 305};
constexpr Vec2 kNoseDown{437, 368};
constexpr Vec2 kPanelAway{514, -300};
constexpr Vec2 kHookLeftAway{-500, 304};
constexpr Vec2 kHookRightAway{1500, 305};
constexpr float kCardAfter = 3;

constexpr double kFlyHome = 0.2;
constexpr double kFadeAway = 0.1;
constexpr int kHintAngle = -30;
constexpr int kHintRepeats = 200;

Hand_Indication* hand()
{
    return globals().MS_Indication;
}

// The pulse of a tool that has become the active one.
void pulse(Node* thumb)
{
    thumb->setOpacity(kThumbReady);
    thumb->run(sequence(scaleTo(0.2, designScale() * 1.2f), scaleTo(0.2, designScale())));
}
} // namespace

// --- Touches -------------------------------------------------------------------------------------

bool Mouth_Surgery::onTouchesBegan(Touch& touch)
{
    if (busy || dragging) return true;
    for (int tool = 1; tool <= 6; ++tool)
        if (touched(thumb(tool)) && thumb(tool)->opacity() == kThumbReady)
        {
            finger_.began(touch);
            pickTool(tool);
            break;
        }
    return true;
}

void Mouth_Surgery::onTouchesMoved(Touch& touch)
{
    if (busy) return;
    eyeFollow(touch);
    if (dragging && finger_.accepts(touch, dragging)) dragTool();
}

void Mouth_Surgery::onTouchesEnded(Touch& touch)
{
    if (!finger_.accepts(touch, dragging)) return; // another finger while one holds the tool
    finger_.ended(touch);
    stopLoopedEffect();
    EyeOrignalPOS();
    if (!busy && dragging) dropTool();
}

void Mouth_Surgery::pickTool(int tool)
{
    Tap_Sound();
    hand()->HideHand();
    currentTool = tool;
    dragging = true;
    Sprite* t = thumb(tool);
    switch (tool)
    {
    case 1:
        hand()->Round1Indi1(lips->position(), 0.1f, kHintRepeats);
        t->setPosition(touchPoint);
        break;
    case 2:
        sadExpression();
        brush->setOpacity(255);
        brush->setPosition(touchPoint);
        t->setOpacity(0);
        break;
    case 3:
        playingEffect = services().audio->playEffect("teeth_Machine.mp3", true);
        scheduleOnce(&Mouth_Surgery::Sound_Allow, kMachineSoundSpacing);
        painExpression();
        machine->setVisible(true);
        machine->setPosition(touchPoint);
        t->setVisible(false);
        break;
    case 4:
        playingEffect = services().audio->playEffect("spray.mp3", true);
        spray->setOpacity(255);
        sprayCap->setOpacity(255);
        spray->setPosition(touchPoint);
        t->setOpacity(0);
        sprayParticles->resetSystem();
        break;
    case 5:
        busy = true;
        Touch_Disable();
        dragging = false;
        t->run(sequence(scaleTo(0.2, designScale() * 0.9f), scaleTo(0.2, designScale()),
                        call([this] { Open_JumpsKill(); }), fadeTo(0, kToolLocked)));
        break;
    case 6:
        lensStencil->setPosition(touchPoint);
        xrayLens->setOpacity(255);
        xrayLens->setPosition(touchPoint);
        t->setOpacity(0);
        break;
    default:
        break;
    }
}

void Mouth_Surgery::dragTool()
{
    switch (currentTool)
    {
    case 1:
        moveOpener();
        break;
    case 2:
        brushTooth();
        break;
    case 3:
        machineOverTeeth();
        break;
    case 4:
        sprayTongue();
        break;
    case 6:
        moveLens();
        break;
    default:
        break;
    }
}

// Dropped before its work is done: the tool flies back to the panel and stays the active one.
void Mouth_Surgery::dropTool()
{
    normalExpression();
    dragging = false;
    Touch_Disable();
    parkOffScreen(aimDot);
    hand()->HideRound1();
    Sprite* t = thumb(currentTool);
    switch (currentTool)
    {
    case 1:
        t->run(sequence(moveTo(kFlyHome, home(1)), call([this] { Touch_Enable(); })));
        break;
    case 2:
        flyHome(brush, true);
        t->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, kThumbReady)));
        break;
    case 3:
        // The dust stops with the machine; the next pick starts from no tooth.
        machineDust->stop();
        lastGermTooth = -1;
        flyHome(machine, false);
        t->run(sequence(delay(kFlyHome), show()));
        break;
    case 4:
        sprayParticles->stop();
        flyHome(spray, true);
        sprayCap->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, 0)));
        t->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, kThumbReady)));
        break;
    case 6:
        parkOffScreen(lensStencil);
        flyHome(xrayLens, true);
        t->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, kThumbReady)));
        break;
    default:
        Touch_Enable();
        break;
    }
}

void Mouth_Surgery::flyHome(Node* tool, bool fadeAway)
{
    tool->run(sequence(moveTo(kFlyHome, thumb(currentTool)->position()),
                       fadeAway ? fadeTo(kFadeAway, 0) : hide(), call([this] { Touch_Enable(); })));
}

void Mouth_Surgery::placeAim(Node* tool, Vec2 offset)
{
    aimDot->setPosition(tool->position() + at(offset.x, offset.y));
}

bool Mouth_Surgery::aimMeets(const Node* target) const
{
    return boxIn(aimDot, this).intersectsRect(boxIn(target, this));
}

void Mouth_Surgery::stopLoopedEffect()
{
    if (playingEffect != 0) services().audio->stopEffect(playingEffect);
    playingEffect = 0;
}

void Mouth_Surgery::playGuarded(const char* file, float spacing)
{
    if (soundGuard) return;
    soundGuard = true;
    playEffect(file);
    scheduleOnce(&Mouth_Surgery::Sound_Allow, spacing);
}

void Mouth_Surgery::Sound_Allow(float)
{
    soundGuard = false;
}

void Mouth_Surgery::nextTool(int tool)
{
    pulse(thumb(tool));
}

// --- Tool 1: the opener ---------------------------------------------------------------------------

// The opener's top meets the ring on the lips: the mouth opens.
void Mouth_Surgery::moveOpener()
{
    Sprite* t = thumb(1);
    t->setPosition(touchPoint);
    placeAim(t, kOpenerProbe);
    if (!aimMeets(hand()->ring1) || lips->opacity() != kThumbReady) return;
    Touch_Disable();
    hand()->HideRound1();
    dragging = false;
    lips->setOpacity(kLipsOpened);
    t->setOpacity(0);
    Mouth_Open();
}

// The hooks pull the corners of the mouth apart while the opener spreads.
void Mouth_Surgery::Mouth_Open()
{
    EyeOrignalPOS();
    mouthOpener->setVisible(true);
    jawHookLeft->setVisible(true);
    jawHookRight->setVisible(true);
    mouthOpener->run(scaleTo(kOpenTime, designScale()));
    jawHookLeft->run(moveTo(kOpenTime, at(kHookLeftOpen.x, kHookLeftOpen.y)));
    jawHookRight->run(moveTo(kOpenTime, at(kHookRightOpen.x, kHookRightOpen.y)));
    nose->run(sequence(moveTo(kOpenTime, at(kNoseUp.x, kNoseUp.y)), call([this] { Mouth_show(); })));
}

// The open mouth: its teeth, tongue and germs, and the x-ray pictures under the mask.
void Mouth_Surgery::Mouth_show()
{
    mouthOpener->setVisible(false);
    for (Node* n :
         {static_cast<Node*>(mouth), static_cast<Node*>(tongueDirt), static_cast<Node*>(whiteTooth),
          static_cast<Node*>(yellowTooth), static_cast<Node*>(xrayTeeth), static_cast<Node*>(brokenTooth)})
        n->setVisible(true);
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
    thumb(1)->run(moveTo(0.5, {home(1).x, designY(kBelowScreen)}));
    for (int tool = 2; tool <= 6; ++tool)
        thumb(tool)->run(sequence(delay(kToolEntryGap * (tool - 2)), call([this] { Entry_Sound(); }),
                                  moveTo(kToolEntryTime, home(tool))));
    thumb(2)->setOpacity(kThumbReady);
    hand()->Blink(home(2), kHintAngle, 0.2f, 1.0f, 500);
}

// --- Tool 2: the brush ----------------------------------------------------------------------------

void Mouth_Surgery::brushTooth()
{
    brush->setPosition(touchPoint);
    placeAim(brush, kBrushProbe);
    playGuarded("Teeth_brush.mp3", kBrushSoundSpacing);
    if (aimMeets(yellowTooth)) Yellow_TeethRemove();
}

// One frame of brushing: the yellow fades; once it has gone, the tooth is white and the machine is next.
void Mouth_Surgery::Yellow_TeethRemove()
{
    if (yellowTooth->opacity() > kYellowDoneAt)
    {
        yellowTooth->setOpacity(yellowTooth->opacity() - kYellowStep);
        return;
    }
    EyeOrignalPOS();
    normalExpression();
    dragging = false;
    Touch_Disable();
    yellowTooth->setOpacity(0);
    hand()->Particle(yellowTooth->position(), 0, false);
    yellowTooth->stopAllActions();
    parkOffScreen(aimDot);
    flyHome(brush, true);
    thumb(2)->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, kToolLocked)));
    nextTool(3);
    hand()->OneWayMove(thumb(3)->position(), germTeeth[0]->position(), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 3: the dust machine ---------------------------------------------------------------------

// The dust blows from where the machine meets a germ tooth and restarts on each new tooth.
void Mouth_Surgery::machineOverTeeth()
{
    aimDot->setScale(designScale() * kMachineProbeScale);
    machine->setPosition(touchPoint);
    placeAim(machine, kMachineProbe);
    for (int i = 0; i < 4; ++i)
    {
        if (!aimMeets(germTeeth[static_cast<std::size_t>(i)])) continue;
        if (i != lastGermTooth)
        {
            lastGermTooth = i;
            machineDust->resetSystem();
        }
        Black_DurtRemove(i);
    }
    // Only a real tooth is tested: −1 means the machine has left every tooth already.
    if (lastGermTooth >= 0 && !aimMeets(germTeeth[static_cast<std::size_t>(lastGermTooth)]))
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
    if (germTeethCleaned <= 3) return;

    EyeOrignalPOS();
    stopLoopedEffect();
    dragging = false;
    Touch_Disable();
    flyHome(machine, false);
    thumb(3)->run(sequence(delay(kFlyHome), show(), fadeTo(0, kToolLocked)));
    nextTool(4);
    hand()->OneWayMove(thumb(4)->position(), mouth->position(), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 4: the spray ----------------------------------------------------------------------------

void Mouth_Surgery::sprayTongue()
{
    aimDot->setScale(designScale());
    spray->setPosition(touchPoint);
    placeAim(spray, kSprayProbe);
    if (aimMeets(tongueDirt)) Toung_DurtRemove();
}

// One frame of spray on the tongue; once clean, tool 5 (the germ laser) is next.
void Mouth_Surgery::Toung_DurtRemove()
{
    if (tongueDirt->opacity() >= kTongueDoneBelow)
    {
        tongueDirt->setOpacity(tongueDirt->opacity() - kTongueStep);
        return;
    }
    EyeOrignalPOS();
    stopLoopedEffect();
    dragging = false;
    Touch_Disable();
    tongueDirt->setOpacity(0);
    hand()->Particle(tongueDirt->position(), 0, false);
    tongueDirt->stopAllActions();
    parkOffScreen(aimDot);
    sprayParticles->stop();
    flyHome(spray, true);
    sprayCap->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, 0)));
    thumb(4)->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, kToolLocked)));
    nextTool(5);
    hand()->Blink(thumb(5)->position() + at(30, 30), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 5: the germ laser -----------------------------------------------------------------------

void Mouth_Surgery::Open_JumpsKill()
{
    addChild(Mouth_Jums_Kills::create(), 20);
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
    hand()->OneWayMove(thumb(6)->position(), mouth->position(), kHintAngle, 0.5f, 1.0f, kHintRepeats);
}

// --- Tool 6: the x-ray lens -----------------------------------------------------------------------

// The lens cuts a hole in the close-up; the broken tooth under it opens the jigsaw.
void Mouth_Surgery::moveLens()
{
    lensStencil->setPosition(touchPoint);
    xrayLens->setPosition(touchPoint);
    aimDot->setPosition(xrayLens->position());
    playGuarded("x_ray.mp3", kLensSoundSpacing);
    if (aimMeets(brokenTooth)) revealBrokenTooth();
}

// The lens wobbles over the broken tooth it found, and the hole wobbles with it.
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
    lensStencil->run(wobble());
}

void Mouth_Surgery::Open_Teeth_Jigsaw()
{
    parkOffScreen(lensStencil);
    currentTool = 6;
    flyHome(xrayLens, true);
    thumb(6)->run(sequence(delay(kFlyHome), fadeTo(kFadeAway, kToolLocked)));
    addChild(Teeth_Repair::create(), 20);
}

// The teeth are whole again: the mouth closes a second later.
void Mouth_Surgery::After_teeth_Done()
{
    busy = false;
    Touch_Disable();
    EyeOrignalPOS();
    Appriciation();
    hand()->Particle(mouth->position(), 1.0f, false);
    scheduleOnce(&Mouth_Surgery::Mouth_Close, 1);
}

// --- Closing --------------------------------------------------------------------------------------

// The opener closes the mouth again, the nose comes down and the panel leaves.
void Mouth_Surgery::Mouth_Close(float)
{
    for (Node* n :
         {static_cast<Node*>(mouth), static_cast<Node*>(tongueDirt), static_cast<Node*>(whiteTooth),
          static_cast<Node*>(yellowTooth), static_cast<Node*>(brokenTooth), static_cast<Node*>(xrayTeeth)})
        n->setVisible(false);
    mouthOpener->setTexture("MS_MouthScal2.png");
    mouthOpener->setVisible(true);
    mouthOpener->run(scaleTo(kOpenTime, designScale() * 0.5f));
    jawHookLeft->run(moveTo(kOpenTime, at(kHookLeftClosed.x, kHookLeftClosed.y)));
    jawHookRight->run(moveTo(kOpenTime, at(kHookRightClosed.x, kHookRightClosed.y)));
    nose->run(sequence(moveTo(kOpenTime, at(kNoseDown.x, kNoseDown.y)), call([this] { Mouth_Hide(); })));
    for (int tool = 2; tool <= 6; ++tool)
        thumb(tool)->run(sequence(delay(kFirstToolAway + kToolEntryGap * (tool - 2)),
                                  call([this] { Entry_Sound(); }),
                                  moveTo(kToolEntryTime, {home(tool).x, designY(kBelowScreen)})));
    panel->run(sequence(delay(1.2), moveTo(0.5, at(kPanelAway.x, kPanelAway.y))));
}

// The mouth is shut: the hooks leave, the patient smiles, and the card comes 3 s later.
void Mouth_Surgery::Mouth_Hide()
{
    scheduleOnce(&Mouth_Surgery::openReportcard, kCardAfter);
    mouthOpener->setVisible(false);
    jawHookLeft->run(moveTo(0.5, at(kHookLeftAway.x, kHookLeftAway.y)));
    jawHookRight->run(moveTo(0.5, at(kHookRightAway.x, kHookRightAway.y)));
    happyExpression();
}

void Mouth_Surgery::openReportcard(float)
{
    if (Report_Card* card = Report_Card::create())
    {
        globals().MS_report = card;
        addChild(card, 100);
        card->stampAction();
    }
    if (setting_panel* settings = globals().stn_Mouth_Surgery) settings->OpenSetting_Pannal();
}

} // namespace game
