// The ear surgery's layout, its hole mask, the touch framework every step shares, and steps 1–2:
// the plucker opens both ears and the scanner sucks out their dirt, left ear first.
#include "game/surgery/ear/Ear_Surgery.h"

#include "engine/core/Random.h"

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kMarker = "Round_indication.png"; // every hidden tip, end and timer
constexpr Vec2 kParked = kOffScreen;

using Place = game::Place<Ear_Surgery>;
// Under everything: seen only through the lens-shaped hole (design points, design scale).
constexpr Place kUnderTheHole[] = {
    {&Ear_Surgery::leftNerve, "ear_nerve_L.png", {155, 474}},
    {&Ear_Surgery::rightNerve, "ear_nerve_R.png", {821, 477}},
    {&Ear_Surgery::xray, "ES_xray.png", {498, 472}},
};
// The panel, the thumbnails waiting below the screen, and the tools they stand for.
constexpr Place kPanelAndTools[] = {
    {&Ear_Surgery::panel, "ES_bottomPanel.png", {510, 75}},
    {&Ear_Surgery::tool1Thumb, "ES_tool_1_thumb.png", {510, -250}},
    {&Ear_Surgery::leftPlucker, "ES_used_tool_plucker.png", kParked},
    {&Ear_Surgery::rightPlucker, "ES_used_tool_plucker.png", kParked},
    {&Ear_Surgery::tool2Thumb, "ES_tool_2_thumb.png", {500, -250}},
    {&Ear_Surgery::scanner, "ES_used_tool_2.png", kParked},
    {&Ear_Surgery::tool3Thumb, "ES_tool_3_thumb.png", {155, -250}, 0.85f},
    {&Ear_Surgery::dropper, "ES_Drop_Ani_cap.png", {1100, 615}}, // off the right edge
    {&Ear_Surgery::tool4Thumb, "ES_tool_4_thumb.png", {358, -250}},
    {&Ear_Surgery::tool4, "ES_used_tool_4.png", kParked},
    {&Ear_Surgery::tool5Thumb, "ES_tool_5_thumb.png", {567, -250}},
    {&Ear_Surgery::tool5, "ES_used_tool_5.png", kParked},
    {&Ear_Surgery::tool6Thumb, "ES_tool_6_thumb.png", {777, -250}},
    {&Ear_Surgery::lens, "ES_used_tool_6.png", kParked},
};
// Sprites inside another, at unscaled points of the parent's own picture: sprite, image, point,
// scale, z, hidden, parent.
constexpr Place kToolParts[] = {
    {&Ear_Surgery::leftPluckerTip, kMarker, {277, 123}, 1, 0, true, &Ear_Surgery::leftPlucker},
    {&Ear_Surgery::rightPluckerTip, kMarker, {48, 120}, 1, 0, true, &Ear_Surgery::rightPlucker},
    {&Ear_Surgery::scannerDisplay, "ES_scaner_display.png", {159, 777}, 1, 0, false, &Ear_Surgery::scanner},
    {&Ear_Surgery::scannerTip, kMarker, {35, 756}, 1, 0, true, &Ear_Surgery::scanner},
    {&Ear_Surgery::tool3Cap, "ES_bottle_cap.png", {59, 141}, 1, 0, false, &Ear_Surgery::tool3Thumb},
    {&Ear_Surgery::dropSprite, "ES_Drop_Ani_1.png", {32, -39}, 1, -1, false, &Ear_Surgery::dropper},
    {&Ear_Surgery::waterDrop, "Water_Drop.png", {32, -100}, 1, -2, false, &Ear_Surgery::dropper},
    {&Ear_Surgery::tool4Tip, kMarker, {66, 225}, 1.1f, 0, true, &Ear_Surgery::tool4},
    {&Ear_Surgery::tool5Tip, kMarker, {25, 500}, 1, 0, true, &Ear_Surgery::tool5},
    {&Ear_Surgery::leftInjury, "ES_red_injury_L.png", {123, 127}, 1, 0, false, &Ear_Surgery::leftEar},
    {&Ear_Surgery::leftGreenDirt, "ES_green_dirt_L.png", {95, 140}, 1, 0, false, &Ear_Surgery::leftEar},
    {&Ear_Surgery::rightInjury, "ES_red_injury_R.png", {123, 127}, 1, 0, false, &Ear_Surgery::rightEar},
    {&Ear_Surgery::rightGreenDirt, "ES_green_dirt_R.png", {153, 140}, 1, 0, false, &Ear_Surgery::rightEar},
};

// The small germs living on each ear in the scene.
struct EarGerm
{
    bool left;
    int slot;
    const char* skeleton;
    float scale;
    Vec2 local;
    const char* animation;
};
constexpr EarGerm kEarGerms[] = {
    {true, 0, "Jums_5", 0.25f, {80, 135}, "Animation_1"},
    {true, 1, "Jums_1", 0.18f, {132, 80}, "Animation_2"},
    {false, 0, "Jums_4", 0.42f, {136, 147}, "Animation_1"},
    {false, 1, "Jums_6", 0.28f, {144, 76}, "Animation_1"},
};

// Step 1: where each plucker pulls its ear open and how the ear comes out.
constexpr Vec2 kLeftPluckerPull[2] = {{68, 449}, {2, 491}};
constexpr Vec2 kRightPluckerPull[2] = {{963, 425}, {1012, 475}};
constexpr Vec2 kLeftEarOpen{329, 394};
constexpr Vec2 kRightEarOpen{667, 388};
constexpr Vec2 kTool2InPanel{495, 70};
// Step 2: where the scanner works each ear, and its wiggle.
constexpr Vec2 kLeftScan{339, 222};
constexpr Vec2 kRightScan{934, 217};
constexpr Vec2 kScanWiggle[4] = {{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
constexpr float kScannerCeiling = 350;
constexpr float kSuctionCeiling = 260;
// Where tools 3–6 stand in the panel once both ears are clean, and when they come (after the hit).
constexpr Entry<Ear_Surgery> kLaterTools[] = {
    {&Ear_Surgery::tool3Thumb, {155, 180}, 4.0},
    {&Ear_Surgery::tool4Thumb, {358, 114}, 4.1},
    {&Ear_Surgery::tool5Thumb, {567, 74}, 4.2},
    {&Ear_Surgery::tool6Thumb, {777, 105}, 4.3},
};

Act sway(float x1, float y1, float x2, float y2)
{
    return sequence(skewBy(3, x1, y1), skewBy(3, x2, y2));
}
} // namespace

Ear_Surgery::Ear_Surgery() : Surgery(1, PatientScene::Ear) {}

// The ear's tools. The plucker has a row per ear, chosen by the ear dirt marker; the scanner and the
// suction tool treat the left ear first, the germ tool takes either ear, the lens reveals either
// nerve while it moves; the medicine is a tap.
std::span<const Tool<Ear_Surgery>> Ear_Surgery::toolTable()
{
    using E = Ear_Surgery;
    static const Tool<E> tools[] = {
        {.step = 1,
         .current = &E::leftEarToOpen,
         .thumb = &E::tool1Thumb,
         .sprite = &E::leftPlucker,
         .tip = &E::leftPluckerTip,
         .targets = {{{.sprite = &E::leftEarDirt, .moment = &E::openLeftEar}}},
         .missed = &E::sadUntilNextBlink},
        {.step = 1,
         .thumb = &E::tool1Thumb,
         .sprite = &E::rightPlucker,
         .tip = &E::rightPluckerTip,
         .targets = {{{.sprite = &E::rightEarDirt, .moment = &E::openRightEar}}},
         .missed = &E::sadUntilNextBlink},
        {.step = 2,
         .thumb = &E::tool2Thumb,
         .sprite = &E::scanner,
         .tip = &E::scannerTip,
         .ceiling = kScannerCeiling,
         .targets =
             {{{.current = &E::leftEarToClean, .sprite = &E::leftEarDirt, .moment = &E::cleanLeftEar},
               {.current = &E::rightEarToClean, .sprite = &E::rightEarDirt, .moment = &E::cleanRightEar}}},
         .missed = &E::sadUntilNextBlink},
        {.step = 3, .thumb = &E::tool3Thumb, .held = Held::Tap, .tapped = &E::takeMedicine},
        {.step = 4,
         .thumb = &E::tool4Thumb,
         .sprite = &E::tool4,
         .tip = &E::tool4Tip,
         .z = 10,
         .rule = Targets::AnyCurrent,
         .targets = {{{.current = &E::leftEarToClean,
                       .sprite = &E::leftEarDirt,
                       .sideMoment = &E::openGermPanel,
                       .side = 0},
                      {.current = &E::rightEarToClean,
                       .sprite = &E::rightEarDirt,
                       .sideMoment = &E::openGermPanel,
                       .side = 1}}},
         .picked = &E::readyGermZones,
         .missed = &E::sadUntilNextBlink},
        {.step = 5,
         .thumb = &E::tool5Thumb,
         .sprite = &E::tool5,
         .tip = &E::tool5Tip,
         .ceiling = kSuctionCeiling,
         .z = 10,
         .targets = {{{.current = &E::leftEarToSuck, .sprite = &E::leftEar, .moment = &E::suckLeftEar},
                      {.current = &E::rightEarToSuck, .sprite = &E::rightEar, .moment = &E::suckRightEar}}},
         .missed = &E::sadUntilNextBlink},
        {.step = 6,
         .thumb = &E::tool6Thumb,
         .held = Held::Lens,
         .sprite = &E::lens,
         .tip = &E::lensCentre,
         .z = 10,
         .stopsActions = true, // its pulse
         .hitOn = HitOn::Move,
         .rule = Targets::AnyCurrent,
         .targets = {{{.current = &E::leftNerveHidden,
                       .sprite = &E::leftNerve,
                       .sideMoment = &E::revealNerve,
                       .side = 0},
                      {.current = &E::rightNerveHidden,
                       .sprite = &E::rightNerve,
                       .sideMoment = &E::revealNerve,
                       .side = 1}}},
         .moveSound = "x_ray.mp3", // at most once a second while the lens moves
         .soundEvery = 1},
    };
    return tools;
}

bool Ear_Surgery::init()
{
    if (!Screen::init()) return false;
    moveTime = 0.5f;

    addHintHand(100);
    addSettings(201);

    buildScene();
    buildTools();
    mixing.panel = addMiniGamePanel(130);
    buildMixingPanel();
    germs.panel = addMiniGamePanel(155);
    buildGermPanel();
    nerves.panel = addMiniGamePanel(155);
    buildNervePanel();

    xraySoundTimer = Sprite::create(kMarker);
    xraySoundTimer->setVisible(false);
    parkOffScreen(xraySoundTimer);
    addChild(xraySoundTimer);
    soundGuard.carriedBy(xraySoundTimer);

    listenToTouches();
    startBlinking();
    hand()->OneWayMove(at(540, 80), at(245, 450), 45, 1.5f, 1.0f, -1); // tool 1 to the left ear
    step = 1;
    squeezeForBanner();
    return true;
}

void Ear_Surgery::buildScene()
{
    place(this, this, kUnderTheHole, Placing::Design);

    sceneLayer = Layer::create();
    background = Sprite::create("ES_BG.png");
    background->setPosition(windowCentre());
    setDesignScale(background);
    sceneLayer->addChild(background);
    createCharacter(sceneLayer);
    setup();

    for (const EarGerm& g : kEarGerms)
    {
        SkeletonAnimation* germ = makeSkeleton(g.skeleton, g.animation, g.scale, g.local);
        (g.left ? leftEar : rightEar)->addChild(germ);
        (g.left ? leftEarGerms : rightEarGerms)[static_cast<std::size_t>(g.slot)] = germ;
    }

    leftEarDirt = Sprite::create("ES_ear_dirt.png");
    leftEarDirt->setPosition(at(272, 419));
    leftEarDirt->setFlippedX(true);
    leftEarDirt->setRotation(33);
    leftEarDirt->setAnchorPoint({1, 0.35f});
    setDesignScale(leftEarDirt, 0.6f);
    leftEarDirt->setOpacity(kMarkedOn); // the left ear is the one to open first
    rightEarDirt = Sprite::create("ES_ear_dirt.png");
    rightEarDirt->setPosition(at(734, 420));
    rightEarDirt->setAnchorPoint({0, 0.35f});
    setDesignScale(rightEarDirt, 0.6f);
    sceneLayer->addChild(leftEarDirt);
    sceneLayer->addChild(rightEarDirt);
    leftEarDirt->run(repeatForever(sway(-5, -5, 5, 5)));
    rightEarDirt->run(repeatForever(sway(5, -5, -5, 5)));
}

// The scene layer shows everywhere except through the lens-shaped hole, where what lies under it
// (the x-ray and the nerves) shows instead.
void Ear_Surgery::setup()
{
    mask.build(this, sceneLayer, "ES_used_tool_6.png");
}

void Ear_Surgery::buildTools()
{
    place(this, this, kPanelAndTools, Placing::Design);
    rightPlucker->setFlippedX(true);
    scanner->setAnchorPoint({0.85f, 0.65f});
    dropper->setAnchorPoint({0.5f, 0.6f});
    dropper->setRotation(-30);
    tool4->setAnchorPoint({0.5f, 0});

    place(this, this, kToolParts, Placing::Local);
    dropSprite->setRotation(20);
    waterDrop->setRotation(30);
    waterDrop->setOpacity(0);
    lensCentre = Sprite::create(kMarker);
    lensCentre->setPosition({lens->contentSize().width / 2, lens->contentSize().height / 2});
    lensCentre->setVisible(false);
    lens->addChild(lensCentre);

    tool1Thumb->run(sequence(delay(0.5), backOut(moveTo(moveTime, at(510, 55)))));
}

void Ear_Surgery::Tap_Sound()
{
    playEffect("pick_up_tool.mp3");
}

void Ear_Surgery::Water_Sound()
{
    playEffect("Color_drops.mp3");
}

// --- Touches -------------------------------------------------------------------------------------

// Every pick shows the sad face, which stops the blink until a moment restarts it.
void Ear_Surgery::toolTaken()
{
    sadExpression();
}

void Ear_Surgery::sadUntilNextBlink()
{
    restartBlink(0);
}

void Ear_Surgery::miniGameBegan()
{
    if (step == 3) mixingBegan();
    if (step == 4) germsBegan();
    if (step == 6) nervesBegan();
}

void Ear_Surgery::miniGameMoved()
{
    if (step == 3) mixingMoved();
    if (step == 6) nervesMoved();
}

// Only the mixing takes a lifted finger; a nerve drag stays on.
void Ear_Surgery::miniGameEnded()
{
    if (step == 3) mixingEnded();
}

// --- Step 1: the plucker --------------------------------------------------------------------------

// The plucker has caught the left ear: pull it open and point at the right ear.
void Ear_Surgery::openLeftEar()
{
    dragging = false;
    leftEarDirt->setOpacity(kMarkedOff);
    rightEarDirt->setOpacity(kMarkedOn); // the right ear is next
    playEffect("earOpen.mp3");

    leftPlucker->run(sequence(moveTo(0.2, at(kLeftPluckerPull[0])), moveTo(0.4, at(kLeftPluckerPull[1]))));
    leftEar->run(
        sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 0), moveTo(0.4, at(kLeftEarOpen)))));
    leftEarDirt->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 5))));
    tool1Thumb->run(sequence(delay(0.6), call([this] { showThumb(tool1Thumb); })));

    hand()->OneWayMove(at(560, 80), at(799, 421), -30, 1.5f, 1.0f, -1);
    hand()->Particle(at(152, 527), 1.2f, false);
    painExpression();
    restartBlink(1.0f);
}

// Both ears are open: the plucker is used up and the scanner comes.
void Ear_Surgery::openRightEar()
{
    playEffect("earOpen.mp3");
    dragging = false;
    rightEarDirt->setOpacity(kMarkedOff);
    tool1Thumb->setOpacity(kThumbUsed);

    rightPlucker->run(sequence(moveTo(0.2, at(kRightPluckerPull[0])), moveTo(0.4, at(kRightPluckerPull[1]))));
    rightEar->run(
        sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 0), moveTo(0.4, at(kRightEarOpen)))));
    rightEarDirt->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 0))));
    tool2Thumb->run(sequence(delay(1.2), backOut(moveTo(moveTime, at(kTool2InPanel)))));

    hand()->OneWayMove(at(540, 80), at(245, 450), 45, 2, 1.0f, -1);
    hand()->Particle(at(856, 513), 1.2f, false);
    step = 2;
    angryExpression();
    restartBlink(1.0f);
}

// --- Step 2: the scanner --------------------------------------------------------------------------

// The scanner sucks the dirt out of the left ear and comes back for the right one.
void Ear_Surgery::cleanLeftEar()
{
    dragging = false;
    playEffect("sucking_sound_1.mp3");

    scanner->run(sequence(moveTo(0.5, at(kLeftScan)), wiggle(kScanWiggle, 0.2, 3), delay(1), place(kParked),
                          call([this] { changeScanerTexture(); })));
    leftEarDirt->setOpacity(kMarkedOn); // this ear is clean
    leftEarDirt->run(sequence(delay(0.6), scaleTo(3, 0)));
    tool2Thumb->run(sequence(delay(4), call([this] { showThumb(tool2Thumb); })));
    scanerAnimation();

    hand()->OneWayMove(at(560, 80), at(799, 421), -30, 4.5f, 1.0f, -1);
    hand()->Particle(at(204, 420), 4, false);
    painExpression();
    restartBlink(3.5f);
}

// Both ears are clean: the scanner is put away and the four remaining tools enter the panel.
void Ear_Surgery::cleanRightEar()
{
    dragging = false;
    playEffect("sucking_sound_1.mp3");

    scanner->run(
        sequence(moveTo(0.5, at(kRightScan)), wiggle(kScanWiggle, 0.2, 3), delay(1), place(kParked)));
    rightEarDirt->setOpacity(kMarkedOn);
    rightEarDirt->run(sequence(delay(0.6), scaleTo(2.5, 0.35f), fadeOut(0.5)));
    scanerAnimation();
    hand()->Particle(at(791, 416), 4, false);

    step = 3;
    enter(this, kLaterTools, 0.5);
    scaleAction(tool3Thumb, 4.5f, forever);
    painExpression();
    restartBlink(3);
}

void Ear_Surgery::scanerAnimation()
{
    scannerDisplay->run(engine::repeat(animate({"ES_scan_anim_1.png", "ES_scan_anim_2.png"}, 0.5), 3));
}

void Ear_Surgery::changeScanerTexture()
{
    scannerDisplay->setTexture("ES_scaner_display.png");
}

// --- Mixing recipe --------------------------------------------------------------------------------

void Ear_Surgery::randomNoGenerator()
{
    for (int& number : mixing.recipe)
    {
        int n = 0;
        do
            n = sharedRandom().uniformInt(0, 7);
        while (mixing.drawn[static_cast<std::size_t>(n)]);
        mixing.drawn[static_cast<std::size_t>(n)] = true;
        number = n;
    }
}

} // namespace game
