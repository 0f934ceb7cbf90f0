// Ear surgery steps 3–6 and the closing: the medicine is mixed and dripped into both ears, the germ
// tool opens the germ close-up per ear, the suction tool takes the green dirt, and the x-ray lens
// finds the nerve to repair. Then the patient smiles and the report card is stamped.
#include "game/surgery/ear/Ear_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
// Where the dropper stops over each ear; Water_CapAni knows the ear by the stop's x.
constexpr Vec2 kRightEarStop{765, 615};
constexpr Vec2 kLeftEarStop{112, 645};
constexpr Vec2 kDropHangs{32, -100}; // in the dropper's own space

// Where the suction tool works each ear, and what it takes out: left, right.
struct Suction
{
    Vec2 point;
    Sprite* Ear_Surgery::*greenDirt;
    void (Ear_Surgery::*after)();
};
constexpr Vec2 kSuctionWiggle[4] = {{-3, 3}, {3, 3}, {3, -3}, {-3, -3}};

// The nerves the lens can reveal, and where it stops over each: left, right.
struct NerveStop
{
    Sprite* Ear_Surgery::*nerve;
    Vec2 stop;
};
constexpr NerveStop kNerveStops[2] = {{&Ear_Surgery::leftNerve, {160, 465}},
                                      {&Ear_Surgery::rightNerve, {830, 474}}};

// Where everything leaves to at the end.
constexpr Vec2 kPanelAway{155, -250};
constexpr Entry<Ear_Surgery> kToolsAway[] = {{&Ear_Surgery::tool3Thumb, {155, -250}},
                                             {&Ear_Surgery::tool4Thumb, {358, -250}},
                                             {&Ear_Surgery::tool5Thumb, {567, -250}},
                                             {&Ear_Surgery::tool6Thumb, {777, -250}}};
} // namespace

// --- Step 3: the medicine ------------------------------------------------------------------------

// The medicine is tapped: the mixing panel opens and the hand shows the recipe, then the bowl.
void Ear_Surgery::takeMedicine()
{
    Tap_Sound();
    stopPulse(tool3Thumb); // the pulse only: a tool still rising goes on rising
    tool3Thumb->setOpacity(kThumbUsed);
    mixing.panel->run(
        sequence(delay(0.5), backOut(scaleTo(0.5, designScale())), call([this] { miniGameOn = true; })));

    Hand_Indication* h = hand();
    h->OneWayMove(at(360, 658), at(670, 658), 0, 1.5f, 0.7f, 2); // along the recipe
    h->run(sequence(delay(4), call(
                                  [h]
                                  {
                                      h->HideHand();
                                      h->OneWayMove(at(420, 505), at(490, 188), 120, 1.5f, 0.7f,
                                                    2); // to the bowl
                                  })));
    sadExpression();
}

// The stirred medicine goes into the dropper, which drips it into the right ear, then the left.
void Ear_Surgery::dripMedicine()
{
    dropper->run(sequence(delay(11.5), moveTo(moveTime, at(kRightEarStop)), delay(0.3),
                          call([this] { Water_CapAni(); }), delay(4.5), moveTo(moveTime, at(kLeftEarStop)),
                          call([this] { dropSprite->setTexture(kDropperAtRest); }), delay(0.3),
                          call([this] { Water_CapAni(); }), delay(6), moveBy(moveTime, at(-500, 0)),
                          call([this] { germToolIsNext(); })));
}

// Four drops fall into the ear the dropper stands at, and its red injury heals.
void Ear_Surgery::Water_CapAni()
{
    dropAnimation = squeezeDropper(dropSprite, waterDrop, kDropHangs, [this] { Water_Sound(); });
    if (dropper->position().x == designX(kRightEarStop.x))
        rightInjury->run(fadeOut(4));
    else if (dropper->position().x == designX(kLeftEarStop.x))
        leftInjury->run(fadeOut(4));
}

void Ear_Surgery::germToolIsNext()
{
    step = 4;
    hand()->OneWayMove(at(325, 110), at(140, 395), 30, 0, 0.7f, -1); // tool 4 to the left ear
}

// --- Step 4: the germ tool -----------------------------------------------------------------------

// The ear dirt becomes two invisible drop zones. An ear whose germs are all dead stays closed (254),
// so the tool cannot open an empty close-up that nothing would close.
void Ear_Surgery::readyGermZones()
{
    leftEarDirt->setOpacity(hasTag(germs.left[0], kLeftEarTreated) ? kMarkedOn : kMarkedOff);
    rightEarDirt->setOpacity(hasTag(germs.right[0], kRightEarTreated) ? kMarkedOn : kMarkedOff);
    for (Sprite* zone : {leftEarDirt, rightEarDirt})
        zone->run(sequence(scaleTo(0, 1), hide()));
}

// The germ tool has reached an ear (side 0 left, 1 right): the close-up of its canal opens with this
// ear's germs.
void Ear_Surgery::openGermPanel(int side)
{
    const bool left = side == 0;
    (left ? leftEarDirt : rightEarDirt)->setOpacity(kMarkedOn);
    dragging = false;
    tool4->run(sequence(delay(1), place(kOffScreen)));
    tool4Thumb->run(sequence(delay(1), call([this] { showThumb(tool4Thumb); }))); // for the other ear
    for (SkeletonAnimation* germ : left ? germs.right : germs.left)
        if (germ) germ->setOpacity(0);
    for (SkeletonAnimation* germ : left ? germs.left : germs.right)
        if (germ && germ->opacity() == 0) germ->setOpacity(255);
    germs.panel->run(sequence(backOut(scaleTo(moveTime, 1)), call([this] { miniGameOn = true; })));
    if (!left) painExpression();
    restartBlink(1);
}

// --- Step 5: the suction tool --------------------------------------------------------------------

// The green dirt comes out of the left ear; the right ear is next.
void Ear_Surgery::suckLeftEar()
{
    suckOut(0);
    leftEar->setOpacity(kMarkedOn);
    rightEar->setOpacity(kMarkedOn); // the right ear is the target now
}

// The green dirt comes out of the right ear; the lens is next.
void Ear_Surgery::suckRightEar()
{
    suckOut(1);
    scaleAction(tool6Thumb, 4.5f, forever);
    rightEar->setOpacity(kMarkedOff);
}

// The suction tool works the ear (side 0 left, 1 right) and takes its green dirt out.
void Ear_Surgery::suckOut(int side)
{
    static constexpr Suction kSuction[2] = {
        {{235, 240}, &Ear_Surgery::leftGreenDirt, &Ear_Surgery::leftEarSucked},
        {{920, 240}, &Ear_Surgery::rightGreenDirt, &Ear_Surgery::rightEarSucked}};
    const Suction& s = kSuction[side];
    playEffect("sucking_sound_1.mp3");
    dragging = false;
    tool5->setPosition(at(s.point));
    tool5->run(sequence(wiggle(kSuctionWiggle, 0.2, 4), delay(0.8), place(kOffScreen),
                        call([this, after = s.after] { (this->*after)(); })));
    (this->*s.greenDirt)->run(fadeOut(3.2));
    sadExpression();
    restartBlink(3.5f);
}

// The suction tool is put away after the left ear: sparkles, and the hand points it at the right ear.
void Ear_Surgery::leftEarSucked()
{
    hand()->Particle(leftEar->position(), 0.1f, false);
    showThumb(tool5Thumb);
    hand()->Particle(leftEar->position(), 0.1f, false);
    hand()->OneWayMove(at(585, 95), at(835, 420), -30, 0.3f, 0.7f, -1);
}

// The suction tool is put away after the right ear: the lens's turn.
void Ear_Surgery::rightEarSucked()
{
    hand()->Particle(rightEar->position(), 0.1f, false);
    showThumb(tool5Thumb);
    step = 6;
}

// --- Step 6: the x-ray lens ----------------------------------------------------------------------

// A nerve still at its design scale has not been found yet.
bool Ear_Surgery::leftNerveHidden() const
{
    return leftNerve->scaleX() == designScaleX();
}

bool Ear_Surgery::rightNerveHidden() const
{
    return rightNerve->scaleX() == designScaleX();
}

// The lens has found a damaged nerve (side 0 left, 1 right): it settles over it, pulses twice, and
// the repair panel opens.
void Ear_Surgery::revealNerve(int side)
{
    const NerveStop& n = kNerveStops[side];
    const Vec2 stop = at(n.stop);
    playEffect("x_ray_revel.mp3");
    dragging = false;
    (this->*n.nerve)->setOpacity(kMarkedOn); // the nerve to repair

    mask.settle(lens, stop, [this] { showThumb(tool6Thumb); });
    nerves.panel->run(
        sequence(delay(1.5), backOut(scaleTo(moveTime, 1)), call([this] { miniGameOn = true; })));
    painExpression();
}

// --- Closing -------------------------------------------------------------------------------------

void Ear_Surgery::completeView()
{
    happyExpression();
    leftPlucker->run(moveBy(0.6, at(-500, 0)));
    rightPlucker->run(moveBy(0.6, at(500, 0)));
    leftEar->run(
        sequence(delay(0.2), spawn(scaleTo(0.4, 0.55f), rotateTo(0.4, 20), moveTo(0.4, at(307, 402)))));
    rightEar->run(sequence(delay(0.2), spawn(scaleTo(0.4, 0.55f), moveTo(0.4, at(699, 406)))));
    panel->run(sequence(delay(1), backOut(moveTo(0.5, at(kPanelAway)))));
    enter(this, kToolsAway, 0.5);
    startClosing();
    scheduleOnce(&Ear_Surgery::openReportcard, 3);
}

} // namespace game
