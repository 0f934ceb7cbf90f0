// The eye surgery's layout, and what its touches add to the shared tool path: the side panels'
// thumbnails on every touch, and the rubbing sound stopped when the finger lifts.
#include "game/surgery/eye/Eye_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
using E = Eye_Surgery;
constexpr Vec2 kParked = kOffScreen;

// The treatment on the face, in drawing order; the tears start invisible.
constexpr Place<E> kTreatment[] = {
    {&E::leftDirt, "Es_LeftDurt.png", {347, 402}}, {&E::rightDirt, "Es_RightDurt.png", {577, 396}},
    {&E::injury1, "ES_Injury1.png", {584, 405}},   {&E::injury2, "ES_Injury2.png", {320, 356}},
    {&E::leftTear, "Water_Drop.png", {361, 405}},  {&E::leftWater, "ES_Water_Left.png", {359, 412}},
    {&E::rightTear, "Water_Drop.png", {569, 398}}, {&E::rightWater, "ES_Water_Right.png", {572, 412}},
};
// The side panels wait off the left edge until their tool brings them in.
constexpr Place<E> kSidePanels[] = {
    {&E::bandagePanel, "ES_panal.png", {-300, 431}},
    {&E::eyeColourPanel, "ES_panal.png", {-300, 431}},
    {&E::glassesPanel, "Glass_Panal.png", {-300, 378}, 1, 2},
    {&E::toolPanel, "Eye_penal.png", {514, 74}},
};
constexpr Place<E> kSunglassPanel[] = {{&E::sunglassPanel, "Glass_Panal.png", {-300, 387}}};
// What the tools bring, parked or waiting invisible where they work.
constexpr Place<E> kProps[] = {
    {&E::clock, "ES_Clock_clock.png", {-515, 240}, 1, 10},
};
constexpr Place<E> kToolsInUse[] = {
    {&E::tissue, "ES_Use_tsu_papar.png", kParked, 1, 10},
    {&E::bandage, "ES_banded_use_1.png", {324, 359}},
    {&E::cottonPlucker, "ES_Use_CottonPlucker.png", kParked, 1, 10},
    {&E::dirtScoop, "ES_Use_booger.png", kParked, 1, 10},
};
constexpr Place<E> kVisionTest[] = {
    {&E::eyeTestMachine, "ES_EyeChecking_machine.png", {1500, 517}, 1, 10},
    {&E::trialGlasses, "ES_VisionGlass_1.png", {339, 483}, 1, 10, true}, // over the left eye
    {&E::visionBoard, "ES_VisionBord_1.png", {1500, 229}, 1, 10},
};
// Inside other sprites, at unscaled points of the parent's own picture.
constexpr Place<E> kPropParts[] = {
    {&E::clockHand, "ES_Clock_arrow.png", {85, 84}, 1, 0, false, &E::clock},
    {&E::clockDots, "ES_Clock_top_dots.png", {85, 82}, 1, 0, false, &E::clock},
    {&E::clockEyes, "ES_Clock_eyes.png", {84, 154}, 1, -2, false, &E::clock},
    {&E::clockBlink, "ES_Clock_eye_blink.png", {84, 154}, 1, -1, true, &E::clock},
    {&E::blankLens, "ES_BlankGlass.png", {162, 173}, 1, 10, false, &E::eyeTestMachine},
    {&E::blackLens, "ES_blackglass.png", {402, 170}, 1, 10, false, &E::eyeTestMachine},
};

// The eight tools' places in the panel; tools 5–8 wait below the screen (unmapped y −300).
constexpr Sprite* E::*kTools[8] = {&E::tool1Thumb, &E::tool2Thumb, &E::tool3Thumb, &E::tool4Thumb,
                                   &E::tool5Thumb, &E::tool6Thumb, &E::tool7Thumb, &E::tool8Thumb};
constexpr Vec2 kToolHomes[8] = {{200, 136}, {412, 86}, {673, 83}, {882, 153},
                                {507, 56},  {232, 84}, {537, 85}, {802, 91}};
constexpr float kBelowScreen = -300;

// Thumbnails inside a side panel: column x 64, from the top down.
constexpr float kBandageTop = 568, kBandageStep = 51;
constexpr float kGlassesTop = 758, kGlassesStep = 110;
constexpr Vec2 kSunglassCloseAt{176, 679};

// The eye-colour list, in unmapped points, and its buttons in the list's content.
constexpr float kListTrim = 60; // the list is this much shorter than the panel behind it
constexpr Size kListContent{200, 750};
constexpr Vec2 kListAway{-300, 437};
constexpr float kColourFirstY = 70, kColourStep = 120;

// The eye clamps that hold an eye open while its close-up runs.
struct Clamp
{
    Vec2 point;
    float rotation;
};
constexpr Clamp kClamps[4] = {{{329, 540}, 30}, {{325, 403}, -20}, {{608, 534}, 180}, {{598, 401}, -120}};

// The tears: how far they fall, and each one's rhythm (left 6 s, right 4 s).
constexpr float kTearFall = -160;
constexpr Vec2 kLeftTearFrom{361, 405};
constexpr Vec2 kRightTearFrom{569, 398};

// Sprites of `places` in the column of a side panel, thumbnail i at (64, top − step · i).
template <std::size_t N>
void column(Sprite* panel, std::array<Sprite*, N>& thumbs, const char* pattern, float top, float step)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        Sprite* thumb = Sprite::create(numbered(pattern, static_cast<int>(i) + 1));
        thumb->setPosition({64, top - step * static_cast<float>(i + 1)});
        panel->addChild(thumb);
        thumbs[i] = thumb;
    }
}
} // namespace

Sprite* Eye_Surgery::tool(int n) const
{
    return this->*kTools[n - 1];
}

bool Eye_Surgery::init()
{
    if (!Screen::init()) return false;
    addSettings(1000);
    Hand_Indication* hint = addHintHand(50);

    buildScene();
    buildSidePanels();
    buildTools();
    buildProps();

    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
    squeezeForBanner();
    hint->TowMove(tool1Thumb->position(), leftWater->position(), rightWater->position(), -30, 1.5f, 1.0f,
                  500);
    listenToTouches();
    return true;
}

void Eye_Surgery::buildScene()
{
    background = addSprite("Eye_SurgeryBG.png", at(512, 384));
    Layer* patient = Layer::create();
    addChild(patient);
    buildPatient(patient);
    sunglasses = Sprite::create(numbered("Use_Sunglass_%d.png", sunglassNumber));
    sunglasses->setPosition(at(513, 491));
    setDesignScale(sunglasses);
    sunglasses->setVisible(false);
    patient->addChild(sunglasses);

    place(this, this, kTreatment, Placing::Design);
    leftTear->setOpacity(0);
    rightTear->setOpacity(0);
    startTears();
}

// Each tear falls from under its eye into its puddle until the puddle is wiped away.
void Eye_Surgery::startTears()
{
    leftTear->run(repeatForever(sequence(delay(1), fadeTo(0, 255), moveBy(2, {0, designY(kTearFall)}),
                                         fadeTo(0, 0), delay(1), moveTo(2, at(kLeftTearFrom)))));
    rightTear->run(repeatForever(sequence(delay(1.5), fadeTo(0, 255), moveBy(2, {0, designY(kTearFall)}),
                                          fadeTo(0, 0), engine::place(at(kRightTearFrom)), delay(0.5))));
}

void Eye_Surgery::buildSidePanels()
{
    place(this, this, kSidePanels, Placing::Design);
    column(bandagePanel, bandageThumbs, "ES_banded_thamb_%d.png", kBandageTop, kBandageStep);
    buildEyeColourList();
    column(glassesPanel, glassesThumbs, "ES_VisionGlass_thumb_%d.png", kGlassesTop, kGlassesStep);
}

// A scrolling list of six colours over its panel; its points are unmapped, as the list scrolls in
// its own units.
void Eye_Surgery::buildEyeColourList()
{
    const Size panel = eyeColourPanel->contentSize();
    eyeColourList = ScrollView::create();
    eyeColourList->setContentSize({panel.width, panel.height - kListTrim});
    eyeColourList->setInnerContainerSize(kListContent);
    eyeColourList->setBounceEnabled(true);
    eyeColourList->setAnchorPoint({0.5f, 0.5f});
    eyeColourList->setPosition(kListAway);
    eyeColourList->setScrollBarOpacity(0);
    addChild(eyeColourList, 3);
    for (int j = 0; j < 6; ++j)
    {
        Button* button = Button::create(numbered("ES_Panal_Eyeball_%d.png", j + 1));
        button->setPosition(
            {eyeColourList->contentSize().width * 0.5f, kColourFirstY + kColourStep * static_cast<float>(j)});
        button->setEnabled(true);
        button->addTouchEventListener([this](Button* sender, WidgetTouch event)
                                      { EyeBall_Click(sender, event); });
        eyeColourList->addToContent(button, 0, j);
        eyeColourButtons[static_cast<std::size_t>(j)] = button;
    }
}

void Eye_Surgery::buildTools()
{
    for (int i = 1; i <= 8; ++i)
    {
        toolHomes[static_cast<std::size_t>(i - 1)] = at(kToolHomes[i - 1]);
        Sprite* thumb = addSprite(numbered("Eye_Panal_Tool_%d.png", i), toolHome(i));
        thumb->setOpacity(kThumbLocked);
        if (i >= 5) thumb->setPositionY(kBelowScreen);
        this->*kTools[i - 1] = thumb;
    }
    tool1Thumb->setOpacity(kThumbReady);

    place(this, this, kSunglassPanel, Placing::Design);
    column(sunglassPanel, sunglassThumbs, "sunglass_thamb_%d.png", kGlassesTop, kGlassesStep);
    sunglassClose = Sprite::create("Sunglass_Close.png");
    sunglassClose->setPosition(kSunglassCloseAt);
    sunglassPanel->addChild(sunglassClose);
}

void Eye_Surgery::buildProps()
{
    place(this, this, kProps, Placing::Design);
    clock->setAnchorPoint({0.5f, 0});
    addAimDot(-50);
    place(this, this, kToolsInUse, Placing::Design);
    for (Sprite* waiting : {tissue, bandage, cottonPlucker, dirtScoop})
        waiting->setOpacity(0);
    cottonPlucker->setAnchorPoint({0.5f, 0.2f});
    dirtScoop->setAnchorPoint({0.8f, 0.2f});

    for (std::size_t k = 0; k < eyeClamps.size(); ++k)
    {
        Sprite* clamp = addSprite("ES_used_tool_1.png", at(kClamps[k].point), 10);
        clamp->setAnchorPoint({0.95f, 0.85f});
        clamp->setRotation(kClamps[k].rotation);
        clamp->setOpacity(0);
        eyeClamps[k] = clamp;
    }
    place(this, this, kVisionTest, Placing::Design);

    place(this, this, kPropParts, Placing::Local);
    clockHand->setAnchorPoint({0.5f, 0});
    clockBlink->run(repeatForever(sequence(delay(1), show(), delay(0.2), hide())));
}

void Eye_Surgery::Entry_Sound()
{
    playEffect("entry_Sound.mp3");
}

void Eye_Surgery::onBackKey()
{
    keypadOff();
}

// --- Touches -------------------------------------------------------------------------------------

bool Eye_Surgery::onTouchesBegan(Touch& touch)
{
    Surgery::onTouchesBegan(touch);
    if (!busy && !dragging) testSidePanels();
    return true;
}

void Eye_Surgery::onTouchesEnded(Touch& touch)
{
    stopEffect(playingEffect);
    Surgery::onTouchesEnded(touch);
}

} // namespace game
