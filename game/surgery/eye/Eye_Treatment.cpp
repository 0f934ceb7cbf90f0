// Eye surgery tools 1–5 and the tool table of all eight: the tissue wipes both puddles, the bandage
// heals injury 2 under the clock, the cotton plucker takes injury 1, the scoop both crusts, and the
// eye dropper opens the eye-cleaning close-up for the left eye, then the right.
#include "game/surgery/eye/Eye_Cleaning.h"
#include "game/surgery/eye/Eye_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
constexpr int kFadeStep = 5;       // of opacity, per move frame on the target
constexpr double kRubPause = 0.79; // the rubbing sound starts again at most this often
constexpr int kHintRepeat = 200;
constexpr float kBelowScreen = -300;

constexpr Vec2 kBandagePanelIn{73, 431};
constexpr Vec2 kBandagePanelOut{-300, 431};
constexpr Vec2 kClockIn{115, 240};
constexpr Vec2 kClockOut{-515, 240};
constexpr double kClockTurn = 1.64;

// One move frame over the target: true once it has faded all the way (the frame after it reached
// 5, so 51 frames from 255).
bool fadedAway(Sprite* target)
{
    if (target->opacity() > kFadeStep)
    {
        target->setOpacity(target->opacity() - kFadeStep);
        return false;
    }
    target->setOpacity(0);
    return true;
}
} // namespace

// Every row serves every step: only the tool at 255 can be picked, and the order of play moves
// that mark from tool to tool.
std::span<const Tool<Eye_Surgery>> Eye_Surgery::toolTable()
{
    using E = Eye_Surgery;
    static const Tool<E> tools[] = {
        {.thumb = &E::tool1Thumb,
         .sprite = &E::tissue,
         .leaves = Leaves::Stays,
         .probe = Probe::OwnBox,
         .hitOn = HitOn::Move,
         .rule = Targets::AnyCurrent,
         .targets = {{{.sprite = &E::leftWater, .moment = &E::LeftWater},
                      {.sprite = &E::rightWater, .moment = &E::RightWater}}},
         .home = GoHome::Flown,
         .picked = &E::inPain,
         .moved = &E::rubTowel,
         .missed = &E::putDown},
        {.current = &E::bandageClosed,
         .thumb = &E::tool2Thumb,
         .held = Held::Tap,
         .tapped = &E::openBandagePanel},
        {.thumb = &E::tool3Thumb,
         .sprite = &E::cottonPlucker,
         .leaves = Leaves::Fades,
         .probe = Probe::AimDot,
         .aim = {0, 180},
         .hitOn = HitOn::Move,
         .targets = {{{.sprite = &E::injury1, .moment = &E::Cotton_Pluker}}},
         .home = GoHome::Flown,
         .picked = &E::inPain,
         .moved = &E::rubCotton,
         .missed = &E::putDown},
        {.thumb = &E::tool4Thumb,
         .sprite = &E::dirtScoop,
         .leaves = Leaves::Stays,
         .probe = Probe::AimDot,
         .aim = {-70, 210},
         .hitOn = HitOn::Move,
         .rule = Targets::AnyCurrent,
         .targets = {{{.sprite = &E::leftDirt, .moment = &E::LeftDurt},
                      {.sprite = &E::rightDirt, .moment = &E::RightDurt}}},
         .home = GoHome::Flown,
         .picked = &E::inPain,
         .moved = &E::rubCotton,
         .missed = &E::putDown},
        // Picked while it still rises into the panel, its arrival is stopped: it stays with the finger.
        {.thumb = &E::tool5Thumb,
         .held = Held::Thumbnail,
         .probe = Probe::AimDot,
         .aim = {0, 79},
         .stopsActions = true,
         .hitOn = HitOn::Move,
         .rule = Targets::AnyCurrent,
         .targets =
             {{{.current = &E::leftEyeToClean, .node = &E::ring, .sideMoment = &E::dropperOnEye, .side = 0},
               {.current = &E::rightEyeToClean,
                .node = &E::ring,
                .sideMoment = &E::dropperOnEye,
                .side = 1}}},
         .home = GoHome::Own,
         .picked = &E::showRingOnEye,
         .missed = &E::putDown,
         .goHome = &E::dropperHome},
        {.thumb = &E::tool6Thumb, .held = Held::Tap, .tapped = &E::openEyeColours},
        {.thumb = &E::tool7Thumb, .held = Held::Tap, .tapped = &E::openVisionTest},
        {.thumb = &E::tool8Thumb, .held = Held::Tap, .tapped = &E::openSunglasses},
    };
    return tools;
}

// --- Picking, rubbing and putting down -----------------------------------------------------------

void Eye_Surgery::inPain()
{
    painExpression();
}

void Eye_Surgery::rubTowel()
{
    soundGuard.play("towel_RUB.mp3", kRubPause, false, &playingEffect);
}

void Eye_Surgery::rubCotton()
{
    soundGuard.play("cotton_rub.mp3", kRubPause, false, &playingEffect);
}

// The ring shows over the eye still to clean, the left one first.
void Eye_Surgery::showRingOnEye()
{
    if (leftEyeToClean())
        hand()->Round1Indi1(leftEyeBall->position(), 0.1f, kHintRepeat);
    else if (rightEyeToClean())
        hand()->Round1Indi1(rightEyeBall->position(), 0.1f, kHintRepeat);
}

// Put down before its work is done: the tool has gone home and stays active; what it did stays.
void Eye_Surgery::putDown()
{
    normalExpression();
    hand()->HideRound1();
}

// Wherever it was picked (even on its way up), the dropper goes back to its place in the panel.
void Eye_Surgery::dropperHome()
{
    parkOffScreen(aimDot);
    Touch_Disable();
    tool5Thumb->run(sequence(moveTo(0.2, toolHome(5)), call([this] { Touch_Enable(); })));
}

void Eye_Surgery::happyFor(float seconds)
{
    happyExpression();
    scheduleOnce(
        "normalExpression", [this](float) { normalExpression(); }, seconds);
}

Act Eye_Surgery::uniformPulse(float k)
{
    return sequence(scaleTo(0.2, designScale() * k), scaleTo(0.2, designScale()));
}

Act Eye_Surgery::pressInPanel()
{
    return sequence(scaleTo(0.2, 1.1f), scaleTo(0.2, 1.0f));
}

void Eye_Surgery::stepDone()
{
    EyeOrignalPOS();
    dragging = false;
}

void Eye_Surgery::toolDone()
{
    if (const Tool<Eye_Surgery>* t = held()) flyHome(*t, kThumbLocked);
    stepDone();
}

// A tap takes a tool like a pick does: its sound, and the hint hand goes.
void Eye_Surgery::takenByTap()
{
    Tap_Sound();
    hand()->HideHand();
}

// --- Tool 1: the tissue ----------------------------------------------------------------------------

void Eye_Surgery::LeftWater()
{
    wipe(0);
}
void Eye_Surgery::RightWater()
{
    wipe(1);
}

// One wiping frame on a puddle. Wiped away, its tear stops; both wiped, the bandage is next.
void Eye_Surgery::wipe(int side)
{
    if (!workedAway(side == 0 ? leftWater : rightWater, waterCleaned, side == 0 ? leftTear : rightTear))
        return;
    tool1Thumb->setOpacity(kThumbLocked);
    toolDone();
    happyFor(0.5f);
    activateThumb(tool2Thumb);
    hand()->Blink(toolHome(2), -30, 0.2f, 1.0f, 500);
}

// One rubbing frame on one of a pair of targets; gone, it sparkles and leaves (with `alsoGone`, its
// tear). True once both of the pair are gone.
bool Eye_Surgery::workedAway(Sprite* target, int& cleaned, Sprite* alsoGone)
{
    if (!fadedAway(target)) return false;
    hand()->Particle(target->position(), 0, false);
    for (Sprite* gone : {target, alsoGone})
        if (gone)
        {
            gone->stopAllActions();
            parkOffScreen(gone);
        }
    return ++cleaned > 1;
}

// --- Tool 2: the bandage ---------------------------------------------------------------------------

void Eye_Surgery::openBandagePanel()
{
    takenByTap();
    playEffect("Panel Entry.mp3");
    tool2Thumb->run(uniformPulse(1.1f));
    bandagePanelOpen = true;
    bandagePanel->run(moveTo(0.5, at(kBandagePanelIn)));
}

void Eye_Surgery::chooseBandage(int j)
{
    Tap_Sound();
    painExpression();
    bandageNumber = j;
    bandagePanel->run(moveTo(0.3, at(kBandagePanelOut)));
    bandageThumbs[static_cast<std::size_t>(j - 1)]->run(pressInPanel());
    bandage->setTexture(numbered("ES_banded_use_%d.png", j));
    bandage->setOpacity(255); // over injury 2
    hand()->Particle(bandage->position(), 0.1f, false);
    clock->run(sequence(bounceIn(moveTo(1, at(kClockIn))), call([this] { startClock(); })));
}

void Eye_Surgery::startClock()
{
    playEffect("Clock_Timer.mp3");
    clockHand->run(sequence(rotateBy(kClockTurn, 360), delay(0.5), call([this] { Done_Banded(); })));
}

// The clock has gone round: the bandage comes off, injury 2 is healed, the cotton plucker is next.
void Eye_Surgery::Done_Banded()
{
    happyFor(1.0f);
    clock->run(moveTo(1, at(kClockOut)));
    hand()->Particle(bandage->position(), 0.2f, false);
    bandage->setOpacity(0);
    parkOffScreen(bandage);
    injury2->setOpacity(0);
    bandagePanelOpen = false;
    stepDone();
    tool2Thumb->setOpacity(kThumbLocked);
    activateThumb(tool3Thumb);
    hand()->OneWayMove(tool3Thumb->position(), injury1->position(), -30, 0.5f, 1.0f, kHintRepeat);
}

// --- Tool 3: the cotton plucker --------------------------------------------------------------------

void Eye_Surgery::Cotton_Pluker()
{
    if (!fadedAway(injury1)) return; // it stays in place, invisible
    hand()->Particle(injury1->position(), 0, false);
    toolDone();
    happyFor(0.5f);
    activateThumb(tool4Thumb);
    hand()->OneWayMove(tool4Thumb->position(), injury1->position(), -30, 0.5f, 1.0f, kHintRepeat);
}

// --- Tool 4: the dirt scoop ------------------------------------------------------------------------

void Eye_Surgery::LeftDurt()
{
    scoop(0);
}
void Eye_Surgery::RightDurt()
{
    scoop(1);
}

// One scooping frame on a crust; both gone, tools 1–4 leave and the eye dropper comes.
void Eye_Surgery::scoop(int side)
{
    if (!workedAway(side == 0 ? leftDirt : rightDirt, dirtCleaned)) return;
    happyFor(0.5f);
    tool4Thumb->setOpacity(kThumbLocked);
    toolDone();
    scheduleOnce(&Eye_Surgery::Tool5Come, 0.2f);
}

void Eye_Surgery::Tool5Come(float)
{
    for (int n = 1; n <= 4; ++n)
        tool(n)->run(sequence(delay(0.2 * (n - 1)), moveTo(0.5, {toolHome(n).x, kBelowScreen})));
    tool5Thumb->setOpacity(kThumbReady);
    tool5Thumb->run(sequence(delay(0.8), call([this] { Entry_Sound(); }), moveTo(0.5, toolHome(5))));
    hand()->OneWayMove(toolHome(5), leftEyeBall->position(), -30, 1.0f, 1.0f, kHintRepeat);
}

// --- Tool 5: the eye dropper -----------------------------------------------------------------------

// The dropper is on the ring over an eye still to clean: that eye's clamps hold it open and its
// close-up opens.
void Eye_Surgery::dropperOnEye(int side)
{
    busy = true;
    hand()->HideRound1();
    (side == 0 ? leftEyeBall : rightEyeBall)->setOpacity(kCleaned);
    stepDone();
    Touch_Disable();
    tool5Thumb->setOpacity(kThumbTaken);
    eyeClamps[static_cast<std::size_t>(2 * side)]->setOpacity(255);
    eyeClamps[static_cast<std::size_t>(2 * side + 1)]->setOpacity(255);
    parkOffScreen(aimDot);
    tool5Thumb->setPosition(toolHome(5));
    scheduleOnce(&Eye_Surgery::Eye_Cleaning_Popup, 0.2f);
}

void Eye_Surgery::Eye_Cleaning_Popup(float)
{
    EyeOrignalPOS();
    openMiniScene(Eye_Cleaning::create(), [this] { After_EyeClining(); });
}

void Eye_Surgery::After_EyeClining()
{
    busy = false;
    for (Sprite* clamp : eyeClamps)
        clamp->setOpacity(0);
    EyeOrignalPOS();
    if (rightEyeToClean())
    {
        parkOffScreen(eyeClamps[0]);
        parkOffScreen(eyeClamps[1]);
        hand()->Particle(leftEyeBall->position(), 0.1f, false);
        tool5Thumb->setOpacity(kThumbReady);
        hand()->OneWayMove(tool5Thumb->position(), rightEyeBall->position(), -30, 0.2f, 1.0f, kHintRepeat);
        return;
    }
    parkOffScreen(eyeClamps[2]);
    parkOffScreen(eyeClamps[3]);
    hand()->Particle(rightEyeBall->position(), 0.1f, false);
    tool5Thumb->setOpacity(kThumbLocked);
    scheduleOnce(&Eye_Surgery::Tool6to8Come, 0.5f);
}

void Eye_Surgery::Tool6to8Come(float)
{
    tool5Thumb->run(moveTo(0.5, {toolHome(5).x, kBelowScreen}));
    for (int n = 6; n <= 8; ++n)
        tool(n)->run(
            sequence(delay(0.2 * (n - 6)), call([this] { Entry_Sound(); }), moveTo(0.24, toolHome(n))));
    tool6Thumb->setOpacity(kThumbReady);
    hand()->Blink(toolHome(6), -30, 0.2f, 1.0f, 500);
}

} // namespace game
