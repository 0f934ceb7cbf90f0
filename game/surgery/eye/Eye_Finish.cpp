// Eye surgery tools 6–8 and the way to the report card: a new eye colour from the scrolling list, a
// vision test per eye with trial glasses until the board turns sharp, sunglasses, and the close
// button of the sunglasses panel.
#include "game/surgery/eye/Eye_Surgery.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game
{

using namespace engine;

namespace
{
constexpr int kRightEyeTested = 250; // the black lens has moved over the left eye

constexpr Vec2 kColourPanelIn{73, 431};
constexpr Vec2 kColourPanelOut{-300, 431};
constexpr Vec2 kColourListIn{58, 437}; // unmapped
constexpr Vec2 kColourListOut{-300, 437};
constexpr Vec2 kMachineIn{464, 517};
constexpr Vec2 kMachineOut{1500, 517};
constexpr Vec2 kBoardIn{849, 229};
constexpr Vec2 kBoardOut{1400, 229};
constexpr Vec2 kGlassesPanelIn{75, 378};
constexpr Vec2 kGlassesPanelOut{-300, 378};
constexpr Vec2 kSunglassPanelIn{73, 387};
constexpr Vec2 kSunglassPanelOut{-300, 387};
constexpr Vec2 kGlassesOnRightEye{580, 479};
constexpr Vec2 kBlankLensOnLeftEye{402, 170}; // in the machine's own picture
constexpr Vec2 kBlackLensOnLeftEye{162, 173};
constexpr Vec2 kColourSparkle{443, 460};

constexpr const char* kSharpBoard = "ES_VisionBord_5.png";

// Passing glasses for the next test: 1–5, so glasses 6 never pass.
int drawRightGlass()
{
    return static_cast<int>(sharedRandom().next() % 5) + 1;
}

// One of the blurred boards 1–4.
std::string blurredBoard()
{
    return numbered("ES_VisionBord_%d.png", static_cast<int>(sharedRandom().next() & 3) + 1);
}
} // namespace

// --- Tool 6: the eye colour ------------------------------------------------------------------------

void Eye_Surgery::openEyeColours()
{
    takenByTap();
    playEffect("Panel Entry.mp3");
    tool6Thumb->run(sequence(uniformPulse(1.1f), fadeTo(0, kThumbLocked)));
    eyeColourPanel->run(moveTo(1, at(kColourPanelIn)));
    eyeColourList->run(moveTo(1, kColourListIn));
}

// The thumbnail (1–N) of a side panel that `p`, a point in the panel's space, lies in; 0 for none.
template <std::size_t N> int thumbAt(const std::array<Sprite*, N>& thumbs, Vec2 p)
{
    for (std::size_t i = 0; i < N; ++i)
        if (thumbs[i]->boundingBox().containsPoint(p)) return static_cast<int>(i) + 1;
    return 0;
}

// The side panels' thumbnails answer through the touch taken into the panel's own space.
void Eye_Surgery::testSidePanels()
{
    if (bandagePanelOpen)
        if (const int j = thumbAt(bandageThumbs, inPanel(bandagePanel)); j && bandage->opacity() == 0)
            chooseBandage(j);
    if (visionTestOn)
        if (const int j = thumbAt(glassesThumbs, inPanel(glassesPanel));
            j && trialGlasses->numberOfRunningActions() == 0)
            tryGlasses(j);
    if (sunglassPanelOpen)
    {
        const Vec2 p = inPanel(sunglassPanel);
        if (const int i = thumbAt(sunglassThumbs, p);
            i && sunglassThumbs[static_cast<std::size_t>(i - 1)]->numberOfRunningActions() == 0)
            chooseSunglasses(i);
        if (sunglassClose->boundingBox().containsPoint(p) && sunglassClose->numberOfRunningActions() == 0)
            closeSunglasses();
    }
}

void Eye_Surgery::EyeBall_Click(Button* sender, WidgetTouch event)
{
    if (event != WidgetTouch::Ended) return;
    logDebug("Button clicked ENDED");
    const int t = sender->tag();
    hand()->Particle(at(kColourSparkle), 0, false);
    Tap_Sound();
    // Until the vision test has begun: later a colour must not bring tool 7 and its test back.
    if (!visionTestOn) tool7Thumb->setOpacity(kThumbReady);
    for (Sprite* ball : {leftEyeBall, rightEyeBall})
        ball->setTexture(numbered("ES_Panal_Eyeball_%d.png", t + 1));
}

// --- Tool 7: the vision test -----------------------------------------------------------------------

// Tools 7 and 8 dim at the tap: a second tap during the press would start them again.
void Eye_Surgery::openVisionTest()
{
    takenByTap();
    rightGlass = drawRightGlass();
    visionTestOn = true;
    tool7Thumb->setOpacity(kThumbLocked);
    tool7Thumb->run(uniformPulse(1.1f));
    eyeTestMachine->run(moveTo(1, at(kMachineIn)));
    visionBoard->run(moveTo(1, at(kBoardIn)));
    glassesPanel->run(moveTo(1, at(kGlassesPanelIn)));
    playEffect("Panel Entry.mp3");
    eyeColourPanel->run(moveTo(0.5, at(kColourPanelOut)));
    eyeColourList->run(moveTo(0.5, kColourListOut));
}

void Eye_Surgery::tryGlasses(int j)
{
    Tap_Sound();
    glassesThumbs[static_cast<std::size_t>(j - 1)]->run(pressInPanel());
    trialGlasses->setTexture(numbered("ES_VisionGlass_%d.png", j));
    trialGlasses->setVisible(true);
    trialGlasses->run(sequence(rotateTo(0.2, 10), rotateTo(0.2, -10), rotateTo(0.2, 0)));
    if (j != rightGlass)
    {
        visionBoard->setTexture(blurredBoard());
        return;
    }
    Touch_Disable();
    trialGlasses->run(sequence(delay(2), hide(), call([this] { Change_Glass(); })));
    visionBoard->setTexture(kSharpBoard);
    rightGlass = drawRightGlass();
    const Sprite* testedEye = blackLens->opacity() == 255 ? leftEyeBall : rightEyeBall;
    hand()->Particle(testedEye->position(), 0, false);
}

void Eye_Surgery::Change_Glass()
{
    ++glassStage;
    EyeOrignalPOS();
    if (glassStage == 1)
    {
        // The left eye has passed: the glasses and the black lens change eyes.
        trialGlasses->setPosition(at(kGlassesOnRightEye));
        blankLens->run(moveTo(1, kBlankLensOnLeftEye));
        blackLens->run(sequence(delay(1), moveTo(1, kBlackLensOnLeftEye), fadeTo(0, kRightEyeTested),
                                call([this] { Touch_Enable(); })));
        visionBoard->setTexture(blurredBoard());
        return;
    }
    if (glassStage > 2)
    {
        Touch_Enable(); // a further pass has nothing left to change
        return;
    }
    eyeTestMachine->run(moveTo(1, at(kMachineOut)));
    visionBoard->run(moveTo(1, at(kBoardOut)));
    glassesPanel->run(moveTo(1, at(kGlassesPanelOut)));
    happyFor(0.5f);
    tool8Thumb->setOpacity(kThumbReady);
    tool8Thumb->run(sequence(uniformPulse(1.2f), call([this] { Touch_Enable(); })));
    hand()->Blink(toolHome(8), -30, 0.2f, 1.0f, 500);
}

// --- Tool 8: the sunglasses ------------------------------------------------------------------------

void Eye_Surgery::openSunglasses()
{
    takenByTap();
    playEffect("Panel Entry.mp3");
    tool8Thumb->setOpacity(kThumbLocked);
    tool8Thumb->run(uniformPulse(1.1f));
    sunglassPanelOpen = true;
    sunglassPanel->run(moveTo(0.5, at(kSunglassPanelIn)));
}

void Eye_Surgery::chooseSunglasses(int i)
{
    Tap_Sound();
    sunglassNumber = i;
    sunglasses->setTexture(numbered("Use_Sunglass_%d.png", i));
    sunglasses->setVisible(true);
    sunglassThumbs[static_cast<std::size_t>(i - 1)]->run(pressInPanel());
    hand()->Particle(sunglasses->position(), 0.1f, false);
}

// The treatment is over: the report card follows 3 s later, with or without sunglasses.
void Eye_Surgery::closeSunglasses()
{
    startClosing();
    scheduleOnce(&Eye_Surgery::openReportcard, 3);
    sunglassPanelOpen = false;
    sunglassClose->run(pressInPanel());
    sunglassPanel->run(moveTo(0.5, at(kSunglassPanelOut)));
}

} // namespace game
