// Ear surgery steps 3–6 and the closing: the medicine is mixed and dripped into both ears, the germ
// tool opens the germ close-up per ear, the suction tool takes the green dirt, and the x-ray lens
// finds the nerve to repair. Then the patient smiles and the report card is stamped.
#include "game/app/GameState.h"
#include "game/overlays/setting_panel.h"
#include "game/scenes/Report_Card.h"
#include "game/surgery/ear/Ear_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kDropFrames[] = {"ES_Drop_Ani_1.png", "ES_Drop_Ani_2.png", "ES_Drop_Ani_3.png",
                                       "ES_Drop_Ani_4.png"};
constexpr double kDropFrameTime = 0.36;
// Where the dropper stops over each ear; Water_CapAni knows the ear by the stop's x.
constexpr Vec2 kRightEarStop{765, 615};
constexpr Vec2 kLeftEarStop{112, 645};
constexpr Vec2 kDropFalls{6, -167};   // in the dropper's own space
constexpr Vec2 kDropStarts{32, -100}; // the same
constexpr int kDropsPerEar = 4;

// Where the suction tool works each ear, and its wiggle.
constexpr Vec2 kLeftSuction{235, 240};
constexpr Vec2 kRightSuction{920, 240};
constexpr Vec2 kSuctionWiggle[4] = {{-3, 3}, {3, 3}, {3, -3}, {-3, -3}};

// Where the lens stops over each nerve it reveals.
constexpr Vec2 kLeftNerveStop{160, 465};
constexpr Vec2 kRightNerveStop{830, 474};

// Where everything leaves to at the end.
constexpr Vec2 kPanelAway{155, -250};
struct Away
{
    Sprite* Ear_Surgery::*thumb;
    Vec2 point;
};
constexpr Away kToolsAway[] = {{&Ear_Surgery::tool3Thumb, {155, -250}},
                               {&Ear_Surgery::tool4Thumb, {358, -250}},
                               {&Ear_Surgery::tool5Thumb, {567, -250}},
                               {&Ear_Surgery::tool6Thumb, {777, -250}}};

Hand_Indication* hand()
{
    return globals().ES_hand;
}
} // namespace

// --- Step 3: the medicine ------------------------------------------------------------------------

// The medicine is tapped: the mixing panel opens and the hand shows the recipe, then the bowl.
void Ear_Surgery::takeMedicine()
{
    Tap_Sound();
    tool3Thumb->stopActionByTag(kPulseTag); // the pulse only: a tool still rising goes on rising
    tool3Thumb->setOpacity(kThumbUsed);
    mixingPanel->run(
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
    dropper->run(sequence(delay(11.5), moveTo(moveTime, at(kRightEarStop.x, kRightEarStop.y)), delay(0.3),
                          call([this] { Water_CapAni(); }), delay(4.5),
                          moveTo(moveTime, at(kLeftEarStop.x, kLeftEarStop.y)),
                          call([this] { dropSprite->setTexture(kDropFrames[0]); }), delay(0.3),
                          call([this] { Water_CapAni(); }), delay(6), moveBy(moveTime, at(-500, 0)),
                          call([this] { germToolIsNext(); })));
}

// Four drops fall into the ear the dropper stands at, and its red injury heals.
void Ear_Surgery::Water_CapAni()
{
    dropAnimation = animate({std::begin(kDropFrames), std::end(kDropFrames)}, kDropFrameTime);
    dropSprite->run(dropAnimation);
    if (dropper->position().x == designX(kRightEarStop.x))
        rightInjury->run(fadeOut(4));
    else if (dropper->position().x == designX(kLeftEarStop.x))
        leftInjury->run(fadeOut(4));

    const Act oneDrop =
        sequence(spawn(moveTo(kDropFrameTime, at(kDropFalls.x, kDropFalls.y)), fadeOut(kDropFrameTime)),
                 place(kDropStarts), fadeTo(0, 255), call([this] { Water_Sound(); }));
    waterDrop->run(sequence(fadeTo(0, 255), engine::repeat(oneDrop, kDropsPerEar), fadeTo(0, 0)));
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
    leftEarDirt->setOpacity(leftGerms[0]->tag() == 10 ? 254 : 255);
    rightEarDirt->setOpacity(rightGerms[0]->tag() == 100 ? 254 : 255);
    for (Sprite* zone : {leftEarDirt, rightEarDirt})
        zone->run(sequence(scaleTo(0, 1), hide()));
}

// The germ tool has reached an ear: the close-up of its canal opens with this ear's germs.
void Ear_Surgery::openGermPanel(bool left)
{
    (left ? leftEarDirt : rightEarDirt)->setOpacity(254);
    dragging = false;
    tool4->run(sequence(delay(1), place(kOffScreen)));
    tool4Thumb->run(sequence(delay(1), call([this] { showThumb(tool4Thumb); }))); // for the other ear
    for (SkeletonAnimation* germ : left ? rightGerms : leftGerms)
        if (germ) germ->setOpacity(0);
    for (SkeletonAnimation* germ : left ? leftGerms : rightGerms)
        if (germ && germ->opacity() == 0) germ->setOpacity(255);
    germPanel->run(sequence(backOut(scaleTo(moveTime, 1)), call([this] { miniGameOn = true; })));
    if (!left) painExpression();
    restartBlink(1);
}

// --- Step 5: the suction tool --------------------------------------------------------------------

// The green dirt comes out of the left ear; the right ear is next.
void Ear_Surgery::suckLeftEar()
{
    playEffect("sucking_sound_1.mp3");
    dragging = false;
    tool5->setPosition(at(kLeftSuction.x, kLeftSuction.y));
    tool5->run(sequence(wiggle(kSuctionWiggle, 0.2, 4), delay(0.8), place(kOffScreen),
                        call([this] { leftEarSucked(); })));
    leftGreenDirt->run(fadeOut(3.2));
    leftEar->setOpacity(254);
    rightEar->setOpacity(254); // the right ear is the target now
    sadExpression();
    restartBlink(3.5f);
}

// The green dirt comes out of the right ear; the lens is next.
void Ear_Surgery::suckRightEar()
{
    playEffect("sucking_sound_1.mp3");
    dragging = false;
    tool5->setPosition(at(kRightSuction.x, kRightSuction.y));
    tool5->run(sequence(wiggle(kSuctionWiggle, 0.2, 4), delay(0.8), place(kOffScreen),
                        call([this] { rightEarSucked(); })));
    rightGreenDirt->run(fadeOut(3.2));
    scaleAction(tool6Thumb, 4.5f, forever);
    rightEar->setOpacity(255);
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

// The lens cuts the scene open where it is: the x-ray and the nerves show through the hole.
void Ear_Surgery::moveLens()
{
    lens->setPosition(touchPoint);
    holeStencil->setPosition(touchPoint);
    playXraySound();
    // A nerve still at its design scale has not been found yet.
    if (tipMeets(lensCentre, leftNerve, this) && leftNerve->scaleX() == designScaleX())
        revealNerve(leftNerve, at(kLeftNerveStop.x, kLeftNerveStop.y));
    else if (tipMeets(lensCentre, rightNerve, this) && rightNerve->scaleX() == designScaleX())
        revealNerve(rightNerve, at(kRightNerveStop.x, kRightNerveStop.y));
}

// At most once a second while the lens moves.
void Ear_Surgery::playXraySound()
{
    if (xraySoundBusy) return;
    xraySoundBusy = true;
    playEffect("x_ray.mp3");
    xraySoundTimer->run(sequence(delay(1), call([this] { xraySoundBusy = false; })));
}

// The lens has found a damaged nerve: it settles over it, pulses twice, and the repair panel opens.
void Ear_Surgery::revealNerve(Sprite* nerve, Vec2 stop)
{
    playEffect("x_ray_revel.mp3");
    dragging = false;
    nerve->setOpacity(254); // the nerve to repair

    const auto settle = [stop]
    {
        const float ds = designScale();
        return sequence(moveTo(0.5, stop), scaleTo(0.2, 1.1f * ds), scaleTo(0.2, ds), scaleTo(0.2, 1.1f * ds),
                        scaleTo(0.2, ds), delay(1), place(kOffScreen));
    };
    lens->run(settle());
    holeStencil->run(sequence(settle(), call([this] { showThumb(tool6Thumb); })));
    nervePanel->run(sequence(delay(1.5), backOut(scaleTo(moveTime, 1)), call([this] { miniGameOn = true; })));
    painExpression();
}

// Released without finding a nerve: the hole closes and the lens goes home.
void Ear_Surgery::putLensBack()
{
    parkOffScreen(holeStencil);
    returnTool(tool6Thumb, lens);
    dragging = false;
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
    panel->run(sequence(delay(1), backOut(moveTo(0.5, at(kPanelAway.x, kPanelAway.y)))));
    for (const Away& a : kToolsAway)
        (this->*a.thumb)->run(backOut(moveTo(0.5, at(a.point.x, a.point.y))));
    scheduleOnce(&Ear_Surgery::openReportcard, 3);
}

void Ear_Surgery::openReportcard(float)
{
    if (Report_Card* card = Report_Card::create())
    {
        globals().ES_report = card;
        addChild(card, 100);
        card->stampAction();
    }
    if (setting_panel* settings = globals().ES_setting) settings->OpenSetting_Pannal();
}

} // namespace game
