// The nose surgery's layout, its x-ray mask, its tool table, and steps 1–3: the opener brings up the
// enlarged nose, the bubble remover clears both bubbles, left first, and the x-ray lens finds the
// broken bones.
#include "game/surgery/nose/Nose_Surgery.h"

#include "game/surgery/nose/Nose_Layout.h"

namespace game
{

using namespace engine;
using namespace nose;

namespace
{
constexpr const char* kMarker = "Round_indication.png"; // every hidden tip, target and timer
constexpr Vec2 kParked = kOffScreen;

using Place = game::Place<Nose_Surgery>;
using N = Nose_Surgery;
// Under the mask: seen only through the lens-shaped hole (design points, design scale).
constexpr Place kUnderTheMask[] = {
    {&N::xray, "NS_xray.png", kXray},
    {&N::xrayTarget, kMarker, kXrayTarget, kXrayTargetScale, 0, true},
};
// The enlarged nose, closed and hidden until the opener, in the masked layer.
constexpr Place kCloseUpPlace[] = {
    {&N::closeUp, "NS_mainNose.png", kCloseUp, kCloseUpClosedScale, 0, true},
    {&N::closeUpFront, "NS_mainNose_front.png", kCloseUp, kCloseUpClosedScale, kCloseUpFrontZ, true},
};
// Inside the close-up, at unscaled points of its picture.
constexpr Place kInTheCloseUp[] = {
    {&N::leftInjury, "NS_red_injury_L.png", kLeftInjury, 1, 0, false, &N::closeUp},
    {&N::rightInjury, "NS_red_injury_R.png", kRightInjury, 1, 0, false, &N::closeUp},
    {&N::leftDirtSpot, "NS_green_dirt_L.png", kLeftDirtSpot, 1, 0, false, &N::closeUp},
    {&N::rightDirtSpot, "NS_green_dirt_R.png", kRightDirtSpot, 1, 0, false, &N::closeUp},
};
constexpr Place kBubbles[] = {
    {&N::leftBubble, "NS_bubble.png", kLeftBubble, 1, 0, false, &N::closeUp},
    {&N::rightBubble, "NS_bubble.png", kRightBubble, 1, 0, false, &N::closeUp},
};
// The panel, the thumbnails waiting below the screen, and the tools they stand for.
constexpr Place kPanelAndTools[] = {
    {&N::panel, "NS_bottomPanel.png", kPanel},
    {&N::tool1Thumb, "ES_tool_1_thumb.png", kTool1Start},
    {&N::leftHook, "ES_used_tool_1.png", kLeftHook, 0},
    {&N::rightHook, "ES_used_tool_1.png", kRightHook, 0},
    {&N::tool2Thumb, "NS_tool_2_thumb.png", {kToolsInPanel[0].x, kBelowTheScreen}},
    {&N::remover, "NS_used_tool_2.png", kParked},
    {&N::tool3Thumb, "NS_tool_3_thumb.png", {kToolsInPanel[1].x, kBelowTheScreen}},
    {&N::lens, "ES_used_tool_6.png", kParked},
    {&N::tool4Thumb, "NS_tool_4_thumb.png", {kToolsInPanel[2].x, kBelowTheScreen}},
    {&N::picker, "NS_used_tool_4.png", kParked},
    {&N::plate, "NS_plate.png", kPlateAway},
    {&N::tool5Thumb, "NS_tool_5_thumb.png", {kToolsInPanel[3].x, kBelowTheScreen}, kTool5Scale},
    {&N::dropBottle, "ES_Drop_Ani_cap.png", kDropBottleStart},
};
constexpr Place kTowel[] = {
    {&N::tool6Thumb, "NS_tool_6_thumb.png", {kToolsInPanel[4].x, kBelowTheScreen}},
    {&N::towel, "NS_used_tool_6.png", kParked},
};
// Inside the tools, at unscaled points of their pictures.
constexpr Place kToolParts[] = {
    {&N::openerTip, kMarker, kOpenerTip, 1, 0, true, &N::tool1Thumb},
    {&N::removerTip, kMarker, kRemoverTip, kRemoverTipScale, 0, true, &N::remover},
    {&N::pickerTip, kMarker, kPickerTip, kPickerTipScale, 0, true, &N::picker},
    {&N::plateSpot, kMarker, kPlateSpot, 1, 0, true, &N::plate},
    {&N::bottleCap, "ES_bottle_cap.png", kBottleCap, 1, 0, false, &N::tool5Thumb},
    {&N::dropSprite, kDropperAtRest, kDropSprite, 1, -1, false, &N::dropBottle},
    {&N::waterDrop, "Water_Drop.png", kWaterDrop, 1, -2, false, &N::dropBottle},
};
// Tools 2–6 enter the panel once the nose is open.
constexpr Entry<N> kLaterTools[] = {
    {&N::tool2Thumb, kToolsInPanel[0], kToolWaits[0]}, {&N::tool3Thumb, kToolsInPanel[1], kToolWaits[1]},
    {&N::tool4Thumb, kToolsInPanel[2], kToolWaits[2]}, {&N::tool5Thumb, kToolsInPanel[3], kToolWaits[3]},
    {&N::tool6Thumb, kToolsInPanel[4], kToolWaits[4]},
};

// The remover works a bubble in place: it moves there, rocks five times, rests and goes.
Act workInPlace(Vec2 workPoint)
{
    const Act round = sequence(rotateTo(kWorkTurn, 1), rotateTo(kWorkTurn, 0), rotateTo(kWorkTurn, -1),
                               rotateTo(kWorkTurn, 0));
    return sequence(moveTo(kWorkMove, at(workPoint)), engine::repeat(round, kWorkRounds), delay(kWorkRest),
                    place(kParked));
}
} // namespace

Nose_Surgery::Nose_Surgery() : Surgery(4, PatientScene::Nose) {}

// The nose's tools. The opener is its thumbnail dragged onto the nose; the remover takes the bubble
// marked next; the lens reveals the bones while it moves; the picker and the towel do their work as
// they move and stay in hand when the finger lifts mid-work; the drop bottle is dropped with its own
// box on the nose.
std::span<const Tool<Nose_Surgery>> Nose_Surgery::toolTable()
{
    static const Tool<N> tools[] = {
        {.step = 1,
         .thumb = &N::tool1Thumb,
         .held = Held::Thumbnail,
         .tip = &N::openerTip,
         .stopsActions = true, // taken while it still arrives, it must not be pulled back to the panel
         .targets = {{{.sprite = &N::closeUpFront, .moment = &N::openNose}}},
         .home = GoHome::Own,
         .missed = &N::sadUntilNextBlink,
         .goHome = &N::putOpenerBack},
        {.step = 2,
         .thumb = &N::tool2Thumb,
         .sprite = &N::remover,
         .tip = &N::removerTip,
         .ceiling = kRemoverCeiling,
         .z = kToolInUseZ,
         .targets = {{{.current = &N::leftBubbleIsNext,
                       .sprite = &N::leftBubble,
                       .sideMoment = &N::removeBubble,
                       .side = 0},
                      {.current = &N::rightBubbleIsNext,
                       .sprite = &N::rightBubble,
                       .sideMoment = &N::removeBubble,
                       .side = 1}}},
         .missed = &N::sadUntilNextBlink},
        {.step = 3,
         .thumb = &N::tool3Thumb,
         .held = Held::Lens,
         .sprite = &N::lens,
         .tip = &N::lensCentre,
         .z = kToolInUseZ,
         .stopsActions = true, // its pulse
         .hitOn = HitOn::Move,
         .targets = {{{.sprite = &N::xrayTarget, .moment = &N::revealBones}}},
         .moveSound = "x_ray.mp3",
         .soundEvery = kXraySoundGap,
         .missed = &N::sadUntilNextBlink},
        {.step = 4,
         .thumb = &N::tool4Thumb,
         .sprite = &N::picker,
         .z = kToolInUseZ,
         .stopsActions = true,
         .hitOn = HitOn::Move,
         .moved = &N::movePicker,
         .missed = &N::sadUntilNextBlink,
         .keptOnLift = &N::carryingGerm},
        {.step = 5,
         .thumb = &N::tool5Thumb,
         .sprite = &N::dropBottle,
         .probe = Probe::OwnBox,
         .z = kToolInUseZ,
         .stopsActions = true, // its pulse
         .hidesHand = false,
         .targets = {{{.sprite = &N::dropTarget, .moment = &N::squeezeBothSides}}},
         .missed = &N::bottleMissed},
        // Not taken any more once both spots are clean: it cannot be left in hand over the card.
        {.step = 6,
         .current = &N::dirtLeft,
         .thumb = &N::tool6Thumb,
         .sprite = &N::towel,
         .z = kToolInUseZ,
         .stopsActions = true, // its pulse
         .hidesHand = false,
         .hitOn = HitOn::Move,
         .moved = &N::rubTowel,
         .keptOnLift = &N::dirtLeft},
    };
    return tools;
}

bool Nose_Surgery::init()
{
    if (!Screen::init()) return false;
    moveInTime = kMoveInTime;

    addHintHand(kHandZ);
    addSettings(kSettingsZ);
    buildScene();
    buildTools();
    buildBoneGame();
    soundTimer = Sprite::create(kMarker);
    soundTimer->setScale(1, designScaleY() * kSoundTimerScaleY);
    soundTimer->setVisible(false);
    parkOffScreen(soundTimer);
    addChild(soundTimer);
    soundGuard.carriedBy(xrayTarget); // the towel's guard moves to the sound timer in step 6

    listenToTouches();
    pointHand(kHintOpener);
    step = 1;
    startBlinking();
    squeezeForBanner();
    return true;
}

void Nose_Surgery::buildScene()
{
    place(this, this, kUnderTheMask, Placing::Design);

    maskedLayer = Layer::create();
    background = Sprite::create("NS_BG.png");
    background->setPosition(windowCentre());
    setDesignScale(background);
    maskedLayer->addChild(background);
    createCharacter(maskedLayer);
    setup();
    buildCloseUp();
}

// The masked layer shows everywhere except through the lens-shaped hole, where the x-ray under it
// shows instead.
void Nose_Surgery::setup()
{
    mask.build(this, maskedLayer, "ES_used_tool_6.png");
}

void Nose_Surgery::buildCloseUp()
{
    place(this, maskedLayer, kCloseUpPlace, Placing::Design);
    place(this, closeUp, kInTheCloseUp, Placing::Local);
    leftInjury->setOpacity(kMarkedOn);
    leftDirtSpot->setOpacity(kMarkedOn);

    for (std::size_t i = 0; i < germs.size(); ++i)
    {
        const NoseGerm& g = kGerms[i];
        germs[i] = makeSkeleton(g.skeleton, g.animation, g.scale, g.local);
        closeUp->addChild(germs[i]);
        germMarkers[i] = Sprite::create(kMarker);
        germMarkers[i]->setScale(kGermMarkerScale);
        germMarkers[i]->setPosition(g.marker);
        germMarkers[i]->setVisible(false);
        closeUp->addChild(germMarkers[i]);
    }

    place(this, closeUp, kBubbles, Placing::Local);
    leftBubble->setOpacity(kMarkedOn); // the remover's first target
    rightBubble->setFlippedX(true);
}

void Nose_Surgery::buildTools()
{
    place(this, this, kPanelAndTools, Placing::Design);
    leftHook->setAnchorPoint(kLeftHookAnchor);
    rightHook->setAnchorPoint(kRightHookAnchor);
    rightHook->setFlippedX(true);
    leftHook->setRotation(kLeftHookTurn);
    rightHook->setRotation(kRightHookTurn);
    remover->setAnchorPoint(kRemoverAnchor);
    picker->setAnchorPoint(kPickerAnchor);
    picker->setTag(0); // no germ on the plate yet
    dropBottle->setAnchorPoint(kDropBottleAnchor);
    dropBottle->setRotation(kDropBottleTurn);
    place(this, this, kToolParts, Placing::Local);
    dropSprite->setRotation(kDropSpriteTurn);
    waterDrop->setRotation(kWaterDropTurn);
    waterDrop->setOpacity(0);
    lensCentre = Sprite::create(kMarker);
    lensCentre->setPosition({lens->contentSize().width / 2, lens->contentSize().height / 2});
    lensCentre->setVisible(false);
    lens->addChild(lensCentre);

    dropTarget = addSprite(kMarker, closeUp->position());
    dropTarget->setScale(designScaleX() * kDropTargetScale.x, designScaleY() * kDropTargetScale.y);
    dropTarget->setVisible(false);
    place(this, this, kTowel, Placing::Design);

    tool1Thumb->run(sequence(delay(kTool1Wait), backOut(moveTo(moveInTime, at(kTool1InPanel)))));
}

void Nose_Surgery::Tap_Sound()
{
    playEffect("pick_up_tool.mp3");
}

void Nose_Surgery::Water_Sound()
{
    playEffect("Color_drops.mp3");
}

// Every pick makes the patient sad (and stops the blinking).
void Nose_Surgery::toolTaken()
{
    sadExpression();
}

void Nose_Surgery::pointHand(const HintMove& hint)
{
    hand()->OneWayMove(at(hint.from), at(hint.to), hint.angle, hint.delay, hint.scale, -1);
}

void Nose_Surgery::sadUntilNextBlink()
{
    restartBlink(0);
}

// --- Step 1: the opener --------------------------------------------------------------------------

// The hooks open the nose and the enlarged nose comes up over it; the other tools come in.
void Nose_Surgery::openNose()
{
    dragging = false;
    tool1Thumb->setOpacity(kThumbUsed);
    tool1Thumb->setScale(0);
    nose->setScale(0);

    for (auto [hook, open] : {std::pair{leftHook, kLeftHookOpen}, std::pair{rightHook, kRightHookOpen}})
    {
        hook->setScale(designScale());
        hook->run(spawn(rotateTo(kOpenTime, 0), moveTo(kOpenTime, at(open))));
    }
    closeUp->setVisible(true);
    closeUp->run(scaleTo(kOpenTime, 1));
    closeUpFront->setVisible(true);
    closeUpFront->run(sequence(scaleTo(kOpenTime, 1), call(
                                                          [this]
                                                          {
                                                              hand()->Particle(closeUpFront->position(), 0,
                                                                               false);
                                                              step = 2;
                                                          })));

    pointHand(kHintLeftBubble);
    enter(this, kLaterTools, kPanelEntry);
    playEffect("earOpen.mp3");
    painExpression();
    restartBlink(3);
}

// Dropped away from the nose, the opener is back in its place in the panel (wherever it was taken).
void Nose_Surgery::putOpenerBack()
{
    tool1Thumb->setPosition(at(kTool1InPanel));
}

// --- Step 2: the bubble remover ------------------------------------------------------------------

// The remover works the bubble away in place and goes, mirrored for the right side ever after.
void Nose_Surgery::removeBubble(int side)
{
    const bool left = side == 0;
    remover->setLocalZOrder(kRemoverWorkZ);
    if (!left) tool2Thumb->setOpacity(kThumbUsed);
    dragging = false;
    (left ? leftBubble : rightBubble)->run(fadeOut(kBubbleFade));
    remover->run(sequence(workInPlace(left ? kLeftBubbleWork : kRightBubbleWork),
                          call([this] { remover->setScale(-designScaleX(), designScaleY()); }),
                          call([this, left] { left ? leftBubbleGone() : rightBubbleGone(); })));
}

void Nose_Surgery::leftBubbleGone()
{
    hand()->Particle(closeUp->position(), 0, false);
    showThumb(tool2Thumb);
    pointHand(kHintRightBubble);
    rightBubble->setOpacity(kMarkedOn); // the next target
}

void Nose_Surgery::rightBubbleGone()
{
    hand()->Particle(closeUp->position(), 0, false);
    showThumb(tool2Thumb);
    scaleAction(tool3Thumb, kNextToolPulseWait, forever);
    step = 3;
}

// --- Step 3: the x-ray lens ----------------------------------------------------------------------

// The lens has found the broken bones: it settles over them, pulses twice, and the bone game opens.
void Nose_Surgery::revealBones()
{
    playEffect("x_ray_revel.mp3");
    dragging = false;
    tool3Thumb->setOpacity(kThumbUsed);
    mask.settle(lens, at(kLensStop));
    openBoneGame();
    painExpression();
}

} // namespace game
