// The ear surgery's layout, its hole mask, the touch framework every step shares, and steps 1–2:
// the plucker opens both ears and the scanner sucks out their dirt, left ear first.
#include "game/surgery/ear/Ear_Surgery.h"

#include "game/app/GameState.h"
#include "game/overlays/setting_panel.h"

#include "engine/core/Random.h"

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kMarker = "Round_indication.png"; // every hidden tip, end and timer
constexpr Vec2 kParked = kOffScreen;

// Sprites placed on the scene at design points, design scale × scale, in drawing order.
struct ScenePlace
{
    Sprite* Ear_Surgery::*sprite;
    const char* image;
    Vec2 point; // kParked: off-screen until used
    float scale;
};
// Under everything: seen only through the lens-shaped hole.
constexpr ScenePlace kUnderTheHole[] = {
    {&Ear_Surgery::leftNerve, "ear_nerve_L.png", {155, 474}, 1},
    {&Ear_Surgery::rightNerve, "ear_nerve_R.png", {821, 477}, 1},
    {&Ear_Surgery::xray, "ES_xray.png", {498, 472}, 1},
};
// The panel, the thumbnails waiting below the screen, and the tools they stand for.
constexpr ScenePlace kPanelAndTools[] = {
    {&Ear_Surgery::panel, "ES_bottomPanel.png", {510, 75}, 1},
    {&Ear_Surgery::tool1Thumb, "ES_tool_1_thumb.png", {510, -250}, 1},
    {&Ear_Surgery::leftPlucker, "ES_used_tool_plucker.png", kParked, 1},
    {&Ear_Surgery::rightPlucker, "ES_used_tool_plucker.png", kParked, 1},
    {&Ear_Surgery::tool2Thumb, "ES_tool_2_thumb.png", {500, -250}, 1},
    {&Ear_Surgery::scanner, "ES_used_tool_2.png", kParked, 1},
    {&Ear_Surgery::tool3Thumb, "ES_tool_3_thumb.png", {155, -250}, 0.85f},
    {&Ear_Surgery::dropper, "ES_Drop_Ani_cap.png", {1100, 615}, 1}, // off the right edge
    {&Ear_Surgery::tool4Thumb, "ES_tool_4_thumb.png", {358, -250}, 1},
    {&Ear_Surgery::tool4, "ES_used_tool_4.png", kParked, 1},
    {&Ear_Surgery::tool5Thumb, "ES_tool_5_thumb.png", {567, -250}, 1},
    {&Ear_Surgery::tool5, "ES_used_tool_5.png", kParked, 1},
    {&Ear_Surgery::tool6Thumb, "ES_tool_6_thumb.png", {777, -250}, 1},
    {&Ear_Surgery::lens, "ES_used_tool_6.png", kParked, 1},
};

// Sprites inside another, at unscaled points of the parent's own picture.
struct ChildPlace
{
    Sprite* Ear_Surgery::*parent;
    Sprite* Ear_Surgery::*sprite;
    const char* image;
    Vec2 local;
    int z;
    bool hidden; // an invisible marker: only its box counts
};
constexpr ChildPlace kToolParts[] = {
    {&Ear_Surgery::leftPlucker, &Ear_Surgery::leftPluckerTip, kMarker, {277, 123}, 0, true},
    {&Ear_Surgery::rightPlucker, &Ear_Surgery::rightPluckerTip, kMarker, {48, 120}, 0, true},
    {&Ear_Surgery::scanner, &Ear_Surgery::scannerDisplay, "ES_scaner_display.png", {159, 777}, 0, false},
    {&Ear_Surgery::scanner, &Ear_Surgery::scannerTip, kMarker, {35, 756}, 0, true},
    {&Ear_Surgery::tool3Thumb, &Ear_Surgery::tool3Cap, "ES_bottle_cap.png", {59, 141}, 0, false},
    {&Ear_Surgery::dropper, &Ear_Surgery::dropSprite, "ES_Drop_Ani_1.png", {32, -39}, -1, false},
    {&Ear_Surgery::dropper, &Ear_Surgery::waterDrop, "Water_Drop.png", {32, -100}, -2, false},
    {&Ear_Surgery::tool4, &Ear_Surgery::tool4Tip, kMarker, {66, 225}, 0, true},
    {&Ear_Surgery::tool5, &Ear_Surgery::tool5Tip, kMarker, {25, 500}, 0, true},
    {&Ear_Surgery::leftEar, &Ear_Surgery::leftInjury, "ES_red_injury_L.png", {123, 127}, 0, false},
    {&Ear_Surgery::leftEar, &Ear_Surgery::leftGreenDirt, "ES_green_dirt_L.png", {95, 140}, 0, false},
    {&Ear_Surgery::rightEar, &Ear_Surgery::rightInjury, "ES_red_injury_R.png", {123, 127}, 0, false},
    {&Ear_Surgery::rightEar, &Ear_Surgery::rightGreenDirt, "ES_green_dirt_R.png", {153, 140}, 0, false},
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
// Where tools 3–6 stand in the panel once both ears are clean, and when they come (after the hit).
struct PanelEntry
{
    Sprite* Ear_Surgery::*thumb;
    Vec2 point;
    double wait;
};
constexpr PanelEntry kLaterTools[] = {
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

Ear_Surgery::Ear_Surgery() : PatientRig(this, PatientScene::Ear) {}

bool Ear_Surgery::init()
{
    if (!Screen::init()) return false;
    moveTime = 0.5f;

    auto* hand = Hand_Indication::create();
    globals().ES_hand = hand;
    addChild(hand, 100);
    auto* settings = setting_panel::create();
    globals().ES_setting = settings;
    addChild(settings, 201);

    buildScene();
    buildTools();
    mixingPanel = addMiniGamePanel(130);
    buildMixingPanel();
    germPanel = addMiniGamePanel(155);
    buildGermPanel();
    nervePanel = addMiniGamePanel(155);
    buildNervePanel();

    xraySoundTimer = Sprite::create(kMarker);
    xraySoundTimer->setVisible(false);
    parkOffScreen(xraySoundTimer);
    addChild(xraySoundTimer);

    listenToTouches();
    startBlinking();
    hand->OneWayMove(at(540, 80), at(245, 450), 45, 1.5f, 1.0f, -1); // tool 1 to the left ear
    step = 1;
    squeezeForBanner();
    return true;
}

void Ear_Surgery::buildScene()
{
    for (const ScenePlace& p : kUnderTheHole)
        this->*p.sprite = addSprite(p.image, at(p.point.x, p.point.y), 0, p.scale);

    sceneLayer = Layer::create();
    background = Sprite::create("ES_BG.png");
    background->setPosition(windowCentre());
    setDesignScale(background);
    sceneLayer->addChild(background);
    createCharacter(sceneLayer);
    setup();

    for (const EarGerm& g : kEarGerms)
    {
        auto* germ = SkeletonAnimation::createWithJsonFile(std::string(g.skeleton) + ".json",
                                                           std::string(g.skeleton) + ".atlas", 1);
        germ->setToSetupPose();
        germ->clearTracks();
        germ->setAnimation(0, g.animation, true);
        germ->setScale(g.scale);
        germ->setPosition(g.local);
        (g.left ? leftEar : rightEar)->addChild(germ);
        (g.left ? leftEarGerms : rightEarGerms)[static_cast<std::size_t>(g.slot)] = germ;
    }

    leftEarDirt = Sprite::create("ES_ear_dirt.png");
    leftEarDirt->setPosition(at(272, 419));
    leftEarDirt->setFlippedX(true);
    leftEarDirt->setRotation(33);
    leftEarDirt->setAnchorPoint({1, 0.35f});
    setDesignScale(leftEarDirt, 0.6f);
    leftEarDirt->setOpacity(254); // the left ear is the one to open first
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
    outerClip = ClippingNode::create(sceneLayer);
    outerClip->setContentSize(Size(sceneLayer->contentSize().width * sceneLayer->scaleX(),
                                   sceneLayer->contentSize().height * sceneLayer->scaleY()));
    outerClip->setAnchorPoint({0.5f, 0.5f});
    outerClip->setPosition(windowCentre());

    ClippingNode* innerClip = ClippingNode::create();
    innerClip->setInverted(true);
    innerClip->setAlphaThreshold(0.05f);
    innerClip->addChild(sceneLayer);

    holeStencil = Node::create();
    holeStencil->addChild(Sprite::create("ES_used_tool_6.png"));
    innerClip->setStencil(holeStencil);
    parkOffScreen(holeStencil);

    outerClip->addChild(innerClip);
    addChild(outerClip);
}

void Ear_Surgery::buildTools()
{
    for (const ScenePlace& p : kPanelAndTools)
        this->*p.sprite =
            addSprite(p.image, p.point == kParked ? kParked : at(p.point.x, p.point.y), 0, p.scale);
    rightPlucker->setFlippedX(true);
    scanner->setAnchorPoint({0.85f, 0.65f});
    dropper->setAnchorPoint({0.5f, 0.6f});
    dropper->setRotation(-30);
    tool4->setAnchorPoint({0.5f, 0});

    for (const ChildPlace& c : kToolParts)
    {
        Sprite* part = Sprite::create(c.image);
        part->setPosition(c.local);
        part->setVisible(!c.hidden);
        (this->*c.parent)->addChild(part, c.z);
        this->*c.sprite = part;
    }
    dropSprite->setRotation(20);
    waterDrop->setRotation(30);
    waterDrop->setOpacity(0);
    tool4Tip->setScale(1.1f);
    lensCentre = Sprite::create(kMarker);
    lensCentre->setPosition({lens->contentSize().width / 2, lens->contentSize().height / 2});
    lensCentre->setVisible(false);
    lens->addChild(lensCentre);

    tool1Thumb->run(sequence(delay(0.5), backOut(moveTo(moveTime, at(510, 55)))));
}

// A full-screen black layer over the scene, closed (scale 0) until its step opens it.
LayerColor* Ear_Surgery::addMiniGamePanel(int opacity)
{
    LayerColor* miniGame = LayerColor::create({0, 0, 0, 255});
    miniGame->setOpacity(opacity);
    miniGame->setScale(0);
    addChild(miniGame, 10);
    return miniGame;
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

bool Ear_Surgery::onTouchesBegan(Touch& touch)
{
    if (!finger_.accepts(touch, dragging)) return true; // another finger while one holds a drag
    finger_.began(touch);
    if (miniGameOn)
    {
        if (step == 3) mixingBegan();
        if (step == 4) germsBegan();
        if (step == 6) nervesBegan();
        return true;
    }
    if (!isReady(currentThumb()) || !touched(currentThumb())) return true;
    if (step == 3)
        takeMedicine();
    else
        pickTool();
    return true;
}

void Ear_Surgery::onTouchesMoved(Touch& touch)
{
    eyeFollow(touch);
    if (!dragging || !finger_.accepts(touch, dragging)) return;
    if (miniGameOn)
    {
        if (step == 3) mixingMoved();
        if (step == 6) nervesMoved();
        return;
    }
    if (step == 6)
        moveLens();
    else
        dragTool();
}

void Ear_Surgery::onTouchesEnded(Touch& touch)
{
    EyeOrignalPOS();
    if (dragging && finger_.accepts(touch, dragging))
    {
        if (!miniGameOn)
            dropTool();
        else if (step == 3)
            mixingEnded();
    }
    finger_.ended(touch);
}

// --- The tool of the step ------------------------------------------------------------------------

Sprite* Ear_Surgery::currentThumb() const
{
    switch (step)
    {
    case 1:
        return tool1Thumb;
    case 2:
        return tool2Thumb;
    case 3:
        return tool3Thumb;
    case 4:
        return tool4Thumb;
    case 5:
        return tool5Thumb;
    default:
        return tool6Thumb;
    }
}

// The plucker follows the ear dirt marker: the left one until the left ear is open.
Sprite* Ear_Surgery::toolInHand() const
{
    switch (step)
    {
    case 1:
        return leftEarDirt->opacity() == 254 ? leftPlucker : rightPlucker;
    case 2:
        return scanner;
    case 4:
        return tool4;
    case 5:
        return tool5;
    default:
        return lens;
    }
}

void Ear_Surgery::pickTool()
{
    Tap_Sound();
    if (step == 6) tool6Thumb->stopAllActions(); // its pulse
    takeTool(currentThumb(), toolInHand(), touchPoint);
    dragging = true;
    globals().ES_hand->HideHand();
    if (step >= 4) toolInHand()->setLocalZOrder(10);
    if (step == 4) readyGermZones();
    sadExpression();
}

void Ear_Surgery::dragTool()
{
    if (step == 2)
        scanner->setPosition(belowLine(touchPoint, kScannerCeiling));
    else if (step == 5)
        tool5->setPosition(belowLine(touchPoint, 260));
    else
        toolInHand()->setPosition(touchPoint);
}

void Ear_Surgery::dropTool()
{
    switch (step)
    {
    case 1:
        if (leftEarDirt->opacity() == 254)
            tipMeets(leftPluckerTip, leftEarDirt, this) ? openLeftEar() : missedDrop();
        else
            tipMeets(rightPluckerTip, rightEarDirt, this) ? openRightEar() : missedDrop();
        break;
    case 2:
        if (leftEarDirt->opacity() == 255)
            tipMeets(scannerTip, leftEarDirt, this) ? cleanLeftEar() : missedDrop();
        else if (rightEarDirt->opacity() == 255)
            tipMeets(scannerTip, rightEarDirt, this) ? cleanRightEar() : missedDrop();
        else
            missedDrop();
        break;
    case 4:
        if (leftEarDirt->opacity() == 255 && tipMeets(tool4Tip, leftEarDirt, this))
            openGermPanel(true);
        else if (rightEarDirt->opacity() == 255 && tipMeets(tool4Tip, rightEarDirt, this))
            openGermPanel(false);
        else
            missedDrop();
        break;
    case 5:
        if (leftEar->opacity() == 255)
            tipMeets(tool5Tip, leftEar, this) ? suckLeftEar() : missedDrop();
        else if (rightEar->opacity() == 254)
            tipMeets(tool5Tip, rightEar, this) ? suckRightEar() : missedDrop();
        else
            missedDrop();
        break;
    case 6:
        putLensBack();
        break;
    default:
        break;
    }
}

// The tool goes home to its thumbnail; the step stays. The sad face of the pick holds 3 s.
void Ear_Surgery::missedDrop()
{
    returnTool(currentThumb(), toolInHand());
    dragging = false;
    restartBlink(0);
}

// --- Step 1: the plucker --------------------------------------------------------------------------

// The plucker has caught the left ear: pull it open and point at the right ear.
void Ear_Surgery::openLeftEar()
{
    dragging = false;
    leftEarDirt->setOpacity(255);
    rightEarDirt->setOpacity(254); // the right ear is next
    playEffect("earOpen.mp3");

    leftPlucker->run(sequence(moveTo(0.2, at(kLeftPluckerPull[0].x, kLeftPluckerPull[0].y)),
                              moveTo(0.4, at(kLeftPluckerPull[1].x, kLeftPluckerPull[1].y))));
    leftEar->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 0),
                                            moveTo(0.4, at(kLeftEarOpen.x, kLeftEarOpen.y)))));
    leftEarDirt->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 5))));
    tool1Thumb->run(sequence(delay(0.6), call([this] { showThumb(tool1Thumb); })));

    globals().ES_hand->OneWayMove(at(560, 80), at(799, 421), -30, 1.5f, 1.0f, -1);
    globals().ES_hand->Particle(at(152, 527), 1.2f, false);
    painExpression();
    restartBlink(1.0f);
}

// Both ears are open: the plucker is used up and the scanner comes.
void Ear_Surgery::openRightEar()
{
    playEffect("earOpen.mp3");
    dragging = false;
    rightEarDirt->setOpacity(255);
    tool1Thumb->setOpacity(kThumbUsed);

    rightPlucker->run(sequence(moveTo(0.2, at(kRightPluckerPull[0].x, kRightPluckerPull[0].y)),
                               moveTo(0.4, at(kRightPluckerPull[1].x, kRightPluckerPull[1].y))));
    rightEar->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 0),
                                             moveTo(0.4, at(kRightEarOpen.x, kRightEarOpen.y)))));
    rightEarDirt->run(sequence(delay(0.2), spawn(scaleTo(0.4, 1), rotateTo(0.4, 0))));
    tool2Thumb->run(sequence(delay(1.2), backOut(moveTo(moveTime, at(kTool2InPanel.x, kTool2InPanel.y)))));

    globals().ES_hand->OneWayMove(at(540, 80), at(245, 450), 45, 2, 1.0f, -1);
    globals().ES_hand->Particle(at(856, 513), 1.2f, false);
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

    scanner->run(sequence(moveTo(0.5, at(kLeftScan.x, kLeftScan.y)), wiggle(kScanWiggle, 0.2, 3), delay(1),
                          place(kParked), call([this] { changeScanerTexture(); })));
    leftEarDirt->setOpacity(254); // this ear is clean
    leftEarDirt->run(sequence(delay(0.6), scaleTo(3, 0)));
    tool2Thumb->run(sequence(delay(4), call([this] { showThumb(tool2Thumb); })));
    scanerAnimation();

    globals().ES_hand->OneWayMove(at(560, 80), at(799, 421), -30, 4.5f, 1.0f, -1);
    globals().ES_hand->Particle(at(204, 420), 4, false);
    painExpression();
    restartBlink(3.5f);
}

// Both ears are clean: the scanner is put away and the four remaining tools enter the panel.
void Ear_Surgery::cleanRightEar()
{
    dragging = false;
    playEffect("sucking_sound_1.mp3");

    scanner->run(sequence(moveTo(0.5, at(kRightScan.x, kRightScan.y)), wiggle(kScanWiggle, 0.2, 3), delay(1),
                          place(kParked)));
    rightEarDirt->setOpacity(254);
    rightEarDirt->run(sequence(delay(0.6), scaleTo(2.5, 0.35f), fadeOut(0.5)));
    scanerAnimation();
    globals().ES_hand->Particle(at(791, 416), 4, false);

    step = 3;
    for (const PanelEntry& e : kLaterTools)
        (this->*e.thumb)->run(sequence(delay(e.wait), backOut(moveTo(0.5, at(e.point.x, e.point.y)))));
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

// --- Shared with the later steps -----------------------------------------------------------------

// The pulse that shows which tool comes next, tagged so that taking the tool stops the pulse alone.
void Ear_Surgery::scaleAction(Node* sprite, float wait, unsigned times)
{
    const float sx = sprite->scaleX(), sy = sprite->scaleY();
    Act pulse = sequence(scaleTo(0.2, sx + 0.03f, sy + 0.03f), scaleTo(0.2, sx - 0.03f, sy - 0.03f));
    Action* running = sprite->run(sequence(delay(wait), engine::repeat(pulse, times)));
    running->setTag(kPulseTag);
}

void Ear_Surgery::randomNoGenerator()
{
    for (int& number : recipe)
    {
        int n = 0;
        do
            n = sharedRandom().uniformInt(0, 7);
        while (drawn[static_cast<std::size_t>(n)]);
        drawn[static_cast<std::size_t>(n)] = true;
        number = n;
    }
}

} // namespace game
