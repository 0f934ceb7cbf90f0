// The eye surgery's tools 6–8: the eye colour any number of times, the vision test per eye with
// glasses 6 that never pass, the sunglasses, and the close button that leads to the stamped card.
#include "eye_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Report_Card.h"

#include "engine/core/Random.h"

namespace eyetest
{
namespace
{

class EyeFinish : public EyeTest
{
protected:
    void SetUp() override
    {
        EyeTest::SetUp();
        playToTool6();
        ASSERT_EQ(eye->tool(6)->opacity(), 255);
    }

    Vec2 inPanel(const Sprite* panel, const Sprite* thumb) const
    {
        return panel->convertToWorldSpace(thumb->position());
    }
    Vec2 glasses(int j) const
    {
        return inPanel(eye->glassesPanel, eye->glassesThumbs[static_cast<std::size_t>(j - 1)]);
    }
    void openColours()
    {
        driver.tap(centre(eye->tool(6)));
        driver.advance(1.05);
    }
    void colour(int j) { driver.tap(centre(eye->eyeColourButtons[static_cast<std::size_t>(j - 1)])); }
    void openVisionTest()
    {
        openColours();
        colour(2);
        driver.tap(centre(eye->tool(7)));
        driver.advance(1.05);
    }
    void passTest()
    {
        driver.tap(glasses(eye->rightGlass));
        driver.advance(2.1);
    }
    void passBothTests()
    {
        passTest();
        driver.advance(2.1); // the black lens changes eyes
        passTest();
        driver.advance(0.5); // tool 8's pulse
    }
    void openSunglasses()
    {
        driver.tap(centre(eye->tool(8)));
        driver.advance(0.55);
    }
};

TEST_F(EyeFinish, theEyeColourChangesBothEyesAnyNumberOfTimes)
{
    openColours();
    EXPECT_EQ(eye->eyeColourPanel->position(), Vec2(73, 431));
    EXPECT_EQ(eye->eyeColourList->position(), Vec2(58, 437));
    EXPECT_EQ(eye->tool(6)->opacity(), 180);
    EXPECT_EQ(eye->tool(7)->opacity(), 180);
    for (int j : {2, 5, 3, 2})
    {
        colour(j);
        const std::string picture = "ES_Panal_Eyeball_" + std::to_string(j) + ".png";
        EXPECT_EQ(eye->leftEyeBall->imageFile(), picture);
        EXPECT_EQ(eye->rightEyeBall->imageFile(), picture);
        EXPECT_EQ(eye->tool(7)->opacity(), 255);
    }
    EXPECT_GT(timesPlayed("tool_particle.mp3"), 0);
}

TEST_F(EyeFinish, theListScrollsToItsLastColourAndADraggedFingerPicksNone)
{
    openColours();
    // The list starts with its top colours in view; the first colour lies below the window.
    EXPECT_FALSE(eye->eyeColourList->viewContains(eye->eyeColourButtons[0]->convertToWorldSpace({36, 36})));
    const Vec2 second = centre(eye->eyeColourButtons[1]);
    driver.drag(second, second + Vec2{0, 200}, 0.4); // a scroll, not a tap
    EXPECT_NE(eye->leftEyeBall->imageFile(), "ES_Panal_Eyeball_2.png");
    driver.advance(1);
    colour(1);
    EXPECT_EQ(eye->leftEyeBall->imageFile(), "ES_Panal_Eyeball_1.png");
}

TEST_F(EyeFinish, theVisionTestBringsTheMachineTheBoardAndTheGlasses)
{
    openVisionTest();
    EXPECT_TRUE(eye->visionTestOn);
    EXPECT_EQ(eye->tool(7)->opacity(), 180);
    EXPECT_EQ(eye->eyeTestMachine->position(), Vec2(464, 517));
    EXPECT_EQ(eye->visionBoard->position(), Vec2(849, 229));
    EXPECT_EQ(eye->glassesPanel->position(), Vec2(75, 378));
    EXPECT_EQ(eye->eyeColourPanel->position(), Vec2(-300, 431));
    EXPECT_EQ(eye->eyeColourList->position(), Vec2(-300, 437));
    EXPECT_GE(eye->rightGlass, 1);
    EXPECT_LE(eye->rightGlass, 5);
}

// Glasses 6 never pass; a miss shows a blurred board, and the glasses rock once through their
// sequence, ignoring taps meanwhile.
TEST_F(EyeFinish, glassesSixNeverPassAndAMissBlursTheBoard)
{
    openVisionTest();
    for (int round = 0; round < 6; ++round)
    {
        driver.tap(glasses(6));
        EXPECT_EQ(eye->trialGlasses->imageFile(), "ES_VisionGlass_6.png");
        EXPECT_TRUE(eye->trialGlasses->isVisible());
        driver.advance(0.3);
        EXPECT_LT(eye->trialGlasses->rotation(), 0); // on its way from 10° to −10°
        driver.tap(glasses(eye->rightGlass));        // rocking: ignored
        EXPECT_EQ(eye->trialGlasses->imageFile(), "ES_VisionGlass_6.png");
        driver.advance(0.35);
        EXPECT_FLOAT_EQ(eye->trialGlasses->rotation(), 0);
        EXPECT_NE(eye->visionBoard->imageFile(), "ES_VisionBord_5.png");
        EXPECT_EQ(eye->glassStage, 0);
        EXPECT_TRUE(dispatcherOn());
    }
    // Every draw of the passing glasses is one of 1–5.
    for (int i = 0; i < 200; ++i)
    {
        driver.tap(glasses(eye->rightGlass));
        ASSERT_LE(eye->rightGlass, 5);
        ASSERT_GE(eye->rightGlass, 1);
        if (eye->glassStage == 2) break;
        driver.advance(4.3);
    }
}

TEST_F(EyeFinish, aPassSharpensTheBoardDrawsNewGlassesAndMovesTheTestToTheRightEye)
{
    openVisionTest();
    const int pass = eye->rightGlass;
    const int miss = pass % 5 + 1;
    driver.tap(glasses(miss));
    EXPECT_NE(eye->visionBoard->imageFile(), "ES_VisionBord_5.png");
    driver.advance(0.7);

    // The next draw of the shared generator is the new passing pair.
    engine::Random copy = engine::sharedRandom();
    const int next = static_cast<int>(copy.next() % 5) + 1;
    driver.tap(glasses(pass));
    EXPECT_EQ(eye->visionBoard->imageFile(), "ES_VisionBord_5.png");
    EXPECT_FALSE(dispatcherOn());
    EXPECT_EQ(eye->rightGlass, next);
    driver.advance(2.05);
    EXPECT_EQ(eye->glassStage, 1);
    EXPECT_FALSE(eye->trialGlasses->isVisible());
    EXPECT_EQ(eye->trialGlasses->position(), Vec2(580, 479)); // over the right eye now
    EXPECT_NE(eye->visionBoard->imageFile(), "ES_VisionBord_5.png");
    driver.advance(2.05);
    EXPECT_EQ(eye->blankLens->position(), Vec2(402, 170));
    EXPECT_EQ(eye->blackLens->position(), Vec2(162, 173));
    EXPECT_EQ(eye->blackLens->opacity(), 250);
    EXPECT_TRUE(dispatcherOn());

    passTest();
    EXPECT_EQ(eye->glassStage, 2);
    EXPECT_EQ(eye->lips->imageFile(), eye->faceImage("C%d_lips_happy.png"));
    driver.advance(1.0);
    EXPECT_EQ(eye->eyeTestMachine->position(), Vec2(1500, 517));
    EXPECT_EQ(eye->visionBoard->position(), Vec2(1400, 229));
    EXPECT_EQ(eye->glassesPanel->position(), Vec2(-300, 378));
    EXPECT_EQ(eye->tool(8)->opacity(), 255);
    EXPECT_TRUE(dispatcherOn());
}

// Mended: a colour tapped just after tool 7 lit tool 7 again, tool 7 then brought the test back
// after both passes, and a third pass left touches off for good (the back key too).
TEST_F(EyeFinish, aColourAfterTheVisionTestHasBegunNoLongerBringsToolSevenBack)
{
    openColours();
    colour(3);
    driver.tap(centre(eye->tool(7)));
    colour(4); // the list is still leaving
    EXPECT_EQ(eye->leftEyeBall->imageFile(), "ES_Panal_Eyeball_4.png");
    EXPECT_EQ(eye->tool(7)->opacity(), 180);
    driver.advance(1.05);
    passBothTests();
    driver.advance(1);
    driver.tap(centre(eye->tool(7)));
    EXPECT_EQ(eye->eyeTestMachine->position(), Vec2(1500, 517));

    // And should a pass ever come after the second, touches come back.
    eye->Change_Glass();
    EXPECT_EQ(eye->glassStage, 3);
    EXPECT_TRUE(dispatcherOn());
}

TEST_F(EyeFinish, theSunglassesAreOptionalAndTheCloseButtonLeadsToTheStampedCard)
{
    openVisionTest();
    passBothTests();
    openSunglasses();
    EXPECT_TRUE(eye->sunglassPanelOpen);
    EXPECT_EQ(eye->tool(8)->opacity(), 180);
    EXPECT_EQ(eye->sunglassPanel->position(), Vec2(73, 387));
    for (int i : {4, 1})
    {
        driver.tap(inPanel(eye->sunglassPanel, eye->sunglassThumbs[static_cast<std::size_t>(i - 1)]));
        EXPECT_EQ(eye->sunglassNumber, i);
        EXPECT_TRUE(eye->sunglasses->isVisible());
        EXPECT_EQ(eye->sunglasses->imageFile(), "Use_Sunglass_" + std::to_string(i) + ".png");
        driver.advance(0.45);
    }

    driver.tap(inPanel(eye->sunglassPanel, eye->sunglassClose));
    EXPECT_FALSE(eye->sunglassPanelOpen);
    driver.advance(2.9);
    EXPECT_EQ(game::globals().Eye_S_report.get(), nullptr);
    EXPECT_EQ(store().getInteger("stamp_good2"), 0);
    // Nothing of the scene answers any more.
    for (int n = 1; n <= 8; ++n)
        EXPECT_NE(eye->tool(n)->opacity(), 255) << n;
    driver.advance(0.15);
    ASSERT_NE(game::globals().Eye_S_report.get(), nullptr);
    EXPECT_EQ(game::globals().Eye_S_report->parent(), eye);
    EXPECT_EQ(game::globals().Eye_S_report->localZOrder(), 100);
    EXPECT_EQ(store().getInteger("stamp_good2"), 1);
    EXPECT_TRUE(game::globals().stn_Eye_Surgery->open);
    driver.advance(2);
    EXPECT_TRUE(game::globals().Eye_S_report->stampMarks[2]->isVisible());
}

TEST_F(EyeFinish, theCloseButtonAlsoAnswersWithNoSunglassesChosen)
{
    openVisionTest();
    passBothTests();
    openSunglasses();
    driver.tap(inPanel(eye->sunglassPanel, eye->sunglassClose));
    driver.advance(3.1);
    EXPECT_FALSE(eye->sunglasses->isVisible());
    EXPECT_EQ(store().getInteger("stamp_good2"), 1);
}

} // namespace
} // namespace eyetest
