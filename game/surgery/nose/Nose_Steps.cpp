// Nose surgery steps 4–6 and the closing: the picker carries the four germs onto a plate, the drop
// bottle heals both injuries, the towel rubs away both dirt spots. Then the patient's own nose comes
// back and the report card is stamped.
#include "game/surgery/nose/Nose_Layout.h"
#include "game/surgery/nose/Nose_Surgery.h"

#include "engine/core/Random.h"

namespace game
{

using namespace engine;
using namespace nose;

namespace
{
// A child's point taken from its parent's space into `space`.
Vec2 pointIn(const Node* child, const Node* space)
{
    return space->convertToNodeSpace(child->parent()->convertToWorldSpace(child->position()));
}

// A box from the point minus `back` on each axis, `size` on each side.
Rect boxFrom(Vec2 p, float back, float size)
{
    return {p.x - back, p.y - back, size, size};
}

// What the towel must touch to rub a spot: from the spot's point less its box's lower corner, as large
// as the box's upper corner (both in the close-up's space).
Rect rubBox(const Node* spot, const Node* space)
{
    const Vec2 p = pointIn(spot, space);
    const Rect b = spot->boundingBox();
    return {p.x - b.minX(), p.y - b.minY(), b.maxX(), b.maxY()};
}
} // namespace

// --- Step 4: the picker --------------------------------------------------------------------------

// The picker follows the finger: with its tip empty it takes the first germ it touches, with a germ
// it puts it on the plate when it reaches the plate's spot.
void Nose_Surgery::movePicker()
{
    picker->setPosition(touchPoint);
    const Rect tip = boxFrom(pointIn(pickerTip, this), kPickerBoxBack, kPickerBoxSize);
    if (germHeld)
    {
        if (tip.intersectsRect(boxFrom(pointIn(plateSpot, this), kPlateBoxBack, kPlateBoxSize)))
            putGermOnPlate();
        return;
    }
    for (int i = 0; i < static_cast<int>(germs.size()); ++i)
    {
        const Sprite* marker = germMarkers[static_cast<std::size_t>(i)];
        if (marker->opacity() == 255 &&
            tip.intersectsRect(boxFrom(pointIn(marker, this), kGermBoxBack, kGermBoxSize)))
        {
            takeGerm(i);
            return;
        }
    }
}

// The germ stops wriggling and hangs from the picker's tip; the plate slides in for the first one.
void Nose_Surgery::takeGerm(int i)
{
    const auto k = static_cast<std::size_t>(i);
    germHeld = true;
    heldGerm = i;
    SkeletonAnimation* germ = germs[k];
    germ->clearTracks();
    germMarkers[k]->setOpacity(254);
    picker->addChild(germ);
    germ->setPosition(pickerTip->position() + kGermInPicker);
    germ->setScale(germ->scaleX() - kGermShrink, germ->scaleY() - kGermShrink);

    hand()->Round1Indi1(at(kPlateRing), 0.8f, -1);
    if (plate->position().x != designX(kPlateIn.x)) plate->run(moveTo(moveInTime, at(kPlateIn)));
    playEffect("kill_germs_" + std::to_string(sharedRandom().uniformInt(1, 4)) + ".mp3");
}

// The germ is put down on the plate; the fourth one takes the plate away.
void Nose_Surgery::putGermOnPlate()
{
    hand()->HideRound1();
    germHeld = false;
    SkeletonAnimation* germ = germs[static_cast<std::size_t>(heldGerm)];
    plate->addChild(germ);
    germ->setPosition(
        {plateSpot->position().x + static_cast<float>(sharedRandom().uniformInt(-kGermSpread, kGermSpread)),
         pickerTip->position().y +
             static_cast<float>(sharedRandom().uniformInt(kGermRiseMin, kGermRiseMax))});
    hand()->Particle(at(kPlateSparkle), 0.3f, false);
    picker->setTag(picker->tag() + 1);
    if (picker->tag() == kGermsOnPlate) plateLeaves();
}

// All four germs are on the plate: it carries them away and the drop bottle is next.
void Nose_Surgery::plateLeaves()
{
    dragging = false;
    plate->run(sequence(delay(kPlateLeavesAfter), moveBy(kPlateLeaveTime, at(kPlateLeaves))));
    picker->run(sequence(delay(kPlateLeavesAfter), place(kOffScreen)));
    tool4Thumb->run(sequence(delay(kPlateLeavesAfter), call(
                                                           [this]
                                                           {
                                                               showThumb(tool4Thumb);
                                                               step = 5;
                                                           })));
    scaleAction(tool5Thumb, kNextToolPulseWait, forever);
}

// --- Step 5: the drop bottle ---------------------------------------------------------------------

// Over the right injury, one squeeze; over the left, another; then the bottle leaves.
void Nose_Surgery::squeezeBothSides()
{
    dragging = false;
    dropBottle->run(sequence(moveTo(moveInTime, at(kRightSqueeze)), delay(kSqueezeWait),
                             call([this] { Water_CapAni(); }), delay(kAfterRightSqueeze),
                             moveTo(moveInTime, at(kLeftSqueeze)),
                             call([this] { dropSprite->setTexture(kDropperAtRest); }), delay(kSqueezeWait),
                             call([this] { Water_CapAni(); }), delay(kAfterLeftSqueeze),
                             moveBy(moveInTime, at(kBottleLeaves)), call([this] { bottleDone(); })));
}

// Four drops fall on the injury the bottle stands over, which heals.
void Nose_Surgery::Water_CapAni()
{
    dropAnimation = squeezeDropper(dropSprite, waterDrop, kWaterDrop, [this] { Water_Sound(); });
    if (dropBottle->position().x == designX(kRightSqueeze.x))
        rightInjury->run(fadeOut(kInjuryHeals));
    else if (dropBottle->position().x == designX(kLeftSqueeze.x))
        leftInjury->run(fadeOut(kInjuryHeals));
}

// Missed: the bottle goes home, its thumbnail smaller than it came.
void Nose_Surgery::bottleMissed()
{
    tool5Thumb->setScale(designScale() * kTool5DoneScale);
    sadUntilNextBlink();
}

// Both injuries are healing: the towel's turn. Its rub sound's guard runs on the sound timer.
void Nose_Surgery::bottleDone()
{
    step = 6;
    soundGuard.carriedBy(soundTimer);
    tool5Thumb->setScale(designScale() * kTool5DoneScale);
    scaleAction(tool6Thumb, 0, forever);
}

// --- Step 6: the towel ---------------------------------------------------------------------------

// One spot is rubbed per move, the left one first.
void Nose_Surgery::rubTowel()
{
    towel->setPosition(touchPoint);
    const Rect box = towel->boundingBox();
    if (box.intersectsRect(rubBox(leftDirtSpot, this)) && leftDirtSpot->opacity() != 0)
    {
        if (rub(leftDirtSpot, true, -kSparkleBeside) && rightDirtSpot->opacity() == 0) towelDone();
    }
    else if (box.intersectsRect(rubBox(rightDirtSpot, this)) && rightDirtSpot->opacity() != 0)
    {
        if (rub(rightDirtSpot, false, kSparkleBeside) && leftDirtSpot->opacity() == 0) towelDone();
    }
}

// One rubbed move: the spot loses a little dirt; true once it is clean. The rub sound plays on every
// rub (at most every 0.75 s) or only when the spot comes clean.
bool Nose_Surgery::rub(Sprite* spot, bool soundEveryRub, float sparkleX)
{
    if (soundEveryRub) soundGuard.play("towel_RUB.mp3", kRubSoundGap);
    if (!workAway(spot, true, kRubStep, kCleanAt)) return false;
    if (!soundEveryRub) soundGuard.play("towel_RUB.mp3", kRubSoundGap);
    spot->setOpacity(0);
    hand()->Particle({closeUp->position().x + sparkleX, closeUp->position().y}, 1.0f, false);
    return true;
}

void Nose_Surgery::towelDone()
{
    soundGuard.clear();
    dragging = false;
    parkOffScreen(towel);
    showThumb(tool6Thumb);
    scheduleOnce(&Nose_Surgery::completeView, kClosingAfter);
    happyExpression();
    startBlinking();
}

// --- Closing -------------------------------------------------------------------------------------

void Nose_Surgery::completeView(float)
{
    leftHook->run(moveBy(kHooksLeave, at(-kHooksAway, 0)));
    rightHook->run(moveBy(kHooksLeave, at(kHooksAway, 0)));
    nose->setScale(0);
    closeUp->run(sequence(scaleTo(kCloseUpShuts, 0), hide()));
    closeUpFront->run(
        sequence(scaleTo(kCloseUpShuts, 0), hide(), call([this] { nose->setScale(designScale()); })));
    panel->run(sequence(delay(kPanelLeavesAfter), backOut(moveBy(kPanelLeaves, at(0, kPanelDrop)))));
    for (Sprite* thumb : {tool2Thumb, tool3Thumb, tool4Thumb, tool5Thumb, tool6Thumb})
        thumb->run(backOut(moveBy(kPanelLeaves, at(0, kToolsDrop))));
    happyExpression();
    startClosing();
    scheduleOnce(&Nose_Surgery::openReportcard, kCardAfter);
}

} // namespace game
