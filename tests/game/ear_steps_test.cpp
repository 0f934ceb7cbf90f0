// The ear surgery's layout and tool steps: left ear first, missed drops, the height limits, the
// medicine that may be tapped while it rises, one finger per drag, and the faces and how long they
// are held.
#include "ear_fixture.h"

namespace eartest
{
namespace
{

constexpr Vec2 kNowhere{512, 250}; // where a tip touches no target

TEST_F(EarTest, theSceneStartsWithTheLeftEarPendingAndTheHandPointingAtThePlucker)
{
    EXPECT_EQ(ear->step, 1);
    EXPECT_EQ(ear->leftEarDirt->opacity(), 254);
    EXPECT_EQ(ear->rightEarDirt->opacity(), 255);
    EXPECT_EQ(ear->tool1Thumb->position(), Vec2(510, 55));
    EXPECT_EQ(ear->tool1Thumb->imageFile(), "ES_tool_1_thumb.png");
    for (const Sprite* later :
         {ear->tool2Thumb, ear->tool3Thumb, ear->tool4Thumb, ear->tool5Thumb, ear->tool6Thumb})
        EXPECT_EQ(later->position().y, -250);
    for (const Sprite* tip :
         {ear->leftPluckerTip, ear->scannerTip, ear->tool4Tip, ear->tool5Tip, ear->lensCentre})
    {
        EXPECT_EQ(tip->imageFile(), "Round_indication.png");
        EXPECT_FALSE(tip->isVisible());
    }
    for (const auto* panel : {ear->mixing.panel, ear->germs.panel, ear->nerves.panel})
    {
        EXPECT_EQ(panel->scaleX(), 0);
        EXPECT_EQ(panel->localZOrder(), 10);
    }

    // The hole mask: the scene layer everywhere but through the lens-shaped stencil, which is parked.
    EXPECT_EQ(ear->mask.outerClip->stencil(), ear->sceneLayer);
    auto* inner = dynamic_cast<engine::ClippingNode*>(ear->sceneLayer->parent());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isInverted());
    EXPECT_FLOAT_EQ(inner->alphaThreshold(), 0.05f);
    EXPECT_EQ(inner->stencil(), ear->mask.holeStencil);
    EXPECT_EQ(ear->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_EQ(box(ear->mask.outerClip), Rect(0, 0, 1024, 768));
    EXPECT_EQ(ear->leftEarDirt->parent(), ear->sceneLayer);
    // The nerves and the x-ray lie under the mask, drawn first.
    EXPECT_LT(ear->leftNerve->orderOfArrival(), ear->mask.outerClip->orderOfArrival());

    driver.advance(1.5);
    EXPECT_GT(game::globals().ES_hand->hand->opacity(), 0);
}

TEST_F(EarTest, thePluckerOpensTheLeftEarFirstThenTheRight)
{
    // Onto the right ear first: a miss, and the left ear is still the one to open.
    dragToolOnto(ear->tool1Thumb, ear->leftPlucker, ear->leftPluckerTip, ear->rightEarDirt);
    EXPECT_EQ(ear->leftPlucker->position(), game::kOffScreen);
    EXPECT_EQ(ear->leftEarDirt->opacity(), 254);
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 0);

    openLeftEar();
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 1);
    EXPECT_EQ(ear->leftEarDirt->opacity(), 255);
    EXPECT_EQ(ear->rightEarDirt->opacity(), 254);
    EXPECT_EQ(ear->leftEar->position(), Vec2(329, 394));
    EXPECT_FLOAT_EQ(ear->leftEar->scaleX(), 1);
    EXPECT_EQ(ear->leftPlucker->position(), Vec2(2, 491)); // it holds the ear open
    EXPECT_FLOAT_EQ(ear->tool1Thumb->scaleX(), 1);
    EXPECT_EQ(ear->step, 1);

    openRightEar();
    EXPECT_EQ(ear->step, 2);
    EXPECT_EQ(ear->tool1Thumb->opacity(), 254);
    EXPECT_EQ(ear->rightEar->position(), Vec2(667, 388));
    EXPECT_EQ(ear->rightPlucker->position(), Vec2(1012, 475));
    EXPECT_EQ(ear->tool2Thumb->position(), Vec2(495, 70));
}

TEST_F(EarTest, theScannerCleansTheLeftEarFirstThenTheRight)
{
    openLeftEar();
    openRightEar();
    cleanEar(ear->rightEarDirt); // tested against the left ear: a miss
    EXPECT_EQ(timesPlayed("sucking_sound_1.mp3"), 0);
    EXPECT_EQ(ear->rightEarDirt->opacity(), 255);

    cleanEar(ear->leftEarDirt);
    EXPECT_EQ(timesPlayed("sucking_sound_1.mp3"), 1);
    EXPECT_EQ(ear->leftEarDirt->opacity(), 254);
    EXPECT_EQ(ear->scannerDisplay->imageFile(), "ES_scan_anim_1.png");
    driver.advance(4.1);
    EXPECT_FLOAT_EQ(ear->leftEarDirt->scaleX(), 0);
    EXPECT_EQ(ear->scanner->position(), game::kOffScreen);
    EXPECT_EQ(ear->scannerDisplay->imageFile(), "ES_scaner_display.png");

    cleanEar(ear->rightEarDirt);
    EXPECT_EQ(ear->step, 3);
    driver.advance(5);
    EXPECT_EQ(ear->rightEarDirt->opacity(), 0);
    EXPECT_EQ(ear->tool3Thumb->position(), Vec2(155, 180));
    EXPECT_EQ(ear->tool4Thumb->position(), Vec2(358, 114));
    EXPECT_EQ(ear->tool5Thumb->position(), Vec2(567, 74));
    EXPECT_EQ(ear->tool6Thumb->position(), Vec2(777, 105));
    EXPECT_FLOAT_EQ(ear->tool2Thumb->scaleX(), 0);           // the scanner is put away
    EXPECT_GT(ear->tool3Thumb->numberOfRunningActions(), 0); // it pulses: the next tool
}

struct MissCase
{
    int step;
    Sprite* game::Ear_Surgery::*thumb;
    Sprite* game::Ear_Surgery::*tool;
    Sprite* game::Ear_Surgery::*tip;
};

class EarMiss : public EarTest, public ::testing::WithParamInterface<MissCase>
{
};

TEST_P(EarMiss, aMissReturnsTheToolAndKeepsTheStep)
{
    const MissCase& c = GetParam();
    playToStep(c.step);
    if (c.step == 5) driver.advance(2); // the germ panel has closed
    Sprite* thumb = ear->*c.thumb;
    Sprite* tool = ear->*c.tool;
    const int leftDirt = ear->leftEarDirt->opacity(), rightDirt = ear->rightEarDirt->opacity();

    driver.down(centre(thumb));
    EXPECT_TRUE(ear->dragging);
    EXPECT_FLOAT_EQ(thumb->scaleX(), 0);
    EXPECT_EQ(lipsImage(), face("C%d_lips_sad.png"));
    driver.drag(centre(thumb), kNowhere - tipOffset(tool, ear->*c.tip), 0.3);

    EXPECT_FALSE(ear->dragging);
    EXPECT_EQ(tool->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(thumb->scaleX(), game::designScale());
    EXPECT_FLOAT_EQ(thumb->scaleY(), game::designScale());
    EXPECT_EQ(thumb->opacity(), 255);
    EXPECT_EQ(ear->step, c.step);
    EXPECT_FALSE(ear->miniGameOn);
    if (c.step != 4) // the germ tool makes both zones ready when it is picked
    {
        EXPECT_EQ(ear->leftEarDirt->opacity(), leftDirt);
        EXPECT_EQ(ear->rightEarDirt->opacity(), rightDirt);
    }
    // The sad face of the pick is held 3 s.
    driver.advance(2.9);
    EXPECT_EQ(lipsImage(), face("C%d_lips_sad.png"));
    driver.advance(0.2);
    EXPECT_EQ(lipsImage(), face("C%d_lips_normal.png"));
}

INSTANTIATE_TEST_SUITE_P(
    EarTools, EarMiss,
    ::testing::Values(
        MissCase{1, &game::Ear_Surgery::tool1Thumb, &game::Ear_Surgery::leftPlucker,
                 &game::Ear_Surgery::leftPluckerTip},
        MissCase{2, &game::Ear_Surgery::tool2Thumb, &game::Ear_Surgery::scanner,
                 &game::Ear_Surgery::scannerTip},
        MissCase{4, &game::Ear_Surgery::tool4Thumb, &game::Ear_Surgery::tool4, &game::Ear_Surgery::tool4Tip},
        MissCase{5, &game::Ear_Surgery::tool5Thumb, &game::Ear_Surgery::tool5, &game::Ear_Surgery::tool5Tip}),
    [](const auto& info) { return "step" + std::to_string(info.param.step); });

TEST_F(EarTest, theScannerAndTheSuctionToolNeverRiseAboveTheirLines)
{
    const auto staysBelow = [&](const Sprite* thumb, const Sprite* tool, float ceiling)
    {
        driver.down(centre(thumb));
        driver.move({300, 600});
        EXPECT_EQ(tool->position(), Vec2(300, ceiling));
        driver.move({700, 700});
        EXPECT_EQ(tool->position(), Vec2(700, ceiling)); // sideways along the line
        driver.move({650, 120});
        EXPECT_EQ(tool->position(), Vec2(650, 120));
        driver.up({650, 120});
    };
    openLeftEar();
    openRightEar();
    staysBelow(ear->tool2Thumb, ear->scanner, 350);
    cleanBothEars();
    mixAndDrip();
    killAllGerms();
    ASSERT_EQ(ear->step, 5);
    staysBelow(ear->tool5Thumb, ear->tool5, 260);
}

TEST_F(EarTest, aLaterStepsToolAndAUsedToolPickNothing)
{
    playToStep(3);
    const long picks = timesPlayed("pick_up_tool.mp3");
    driver.drag(centre(ear->tool4Thumb), centre(ear->leftEarDirt), 0.2); // the germ tool's turn is later
    EXPECT_FALSE(ear->dragging);
    EXPECT_EQ(ear->tool4->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(ear->tool4Thumb->scaleX(), 1);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);

    mixAndDrip();
    driver.tap(centre(ear->tool3Thumb)); // used: 254
    EXPECT_FLOAT_EQ(ear->mixing.panel->scaleX(), 0);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks + 5); // tool 3, three bottles and the spoon
}

// The report card does not swallow touches, so a tool still ready when the closing starts must not be
// picked over it.
TEST_F(EarTest, onceTheClosingHasStartedNoToolCanBePicked)
{
    ASSERT_TRUE(game::isReady(ear->tool1Thumb));
    ear->completeView();
    const long picks = timesPlayed("pick_up_tool.mp3");
    dragToolOnto(ear->tool1Thumb, ear->leftPlucker, ear->leftPluckerTip, ear->leftEarDirt);
    EXPECT_FALSE(ear->dragging);
    EXPECT_TRUE(game::isMarked(ear->leftEarDirt)); // still closed
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);
    driver.advance(3.5);
    ASSERT_NE(game::globals().ES_report.get(), nullptr);
    driver.drag(centre(ear->tool1Thumb), centre(ear->leftEarDirt), 0.3); // over the card
    EXPECT_FALSE(ear->dragging);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);
}

// The medicine may be tapped on its way up; it still arrives in the panel instead of hanging.
TEST_F(EarTest, tappingTheMedicineWhileItRisesLetsItArrive)
{
    openLeftEar();
    openRightEar();
    cleanEar(ear->leftEarDirt);
    driver.advance(4.1);
    cleanEar(ear->rightEarDirt);
    driver.advance(4.1); // on its way up
    const float y = ear->tool3Thumb->position().y;
    ASSERT_GT(y, -250);
    ASSERT_LT(y, 150);
    driver.tap(centre(ear->tool3Thumb));
    EXPECT_EQ(ear->tool3Thumb->opacity(), 254);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), 5);

    driver.advance(1.1);
    EXPECT_EQ(ear->tool3Thumb->position(), Vec2(155, 180));
    EXPECT_FLOAT_EQ(ear->mixing.panel->scaleX(), 1);
    EXPECT_TRUE(ear->miniGameOn);
    // A second tap finds it used and does nothing more.
    driver.tap(centre(ear->tool3Thumb));
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), 5);
}

TEST_F(EarTest, aSecondFingerCannotDropTheToolTheFirstOneHolds)
{
    const Vec2 onLeftEar = centre(ear->leftEarDirt) - tipOffset(ear->leftPlucker, ear->leftPluckerTip);
    driver.down(centre(ear->tool1Thumb), 0);
    driver.move({400, 300}, 0);
    driver.down({600, 600}, 1);
    driver.move({500, 600}, 1);
    EXPECT_EQ(ear->leftPlucker->position(), Vec2(400, 300));
    driver.move(onLeftEar, 1);
    driver.up(onLeftEar, 1);
    EXPECT_TRUE(ear->dragging);
    EXPECT_EQ(ear->leftPlucker->position(), Vec2(400, 300));
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 0);
    driver.move(onLeftEar, 0);
    driver.up(onLeftEar, 0);
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 1);
}

// The expression of each moment and how long it lasts before the blink brings the normal face back
// (a negative hold: the blink timer stays stopped).
TEST_F(EarTest, eachMomentShowsItsFaceForItsTime)
{
    const char *sad = "C%d_lips_sad.png", *pain = "C%d_lips_pain.png", *angry = "C%d_lips_angry.png";
    const auto holds = [&](const char* lips, double seconds, const char* moment)
    { gametest::expectFaceHeld(driver, *ear, lips, seconds, moment); };
    // The mouth of the patient's gender until the first face.
    EXPECT_EQ(lipsImage(), "Girl_mouth.png");

    driver.down(centre(ear->tool1Thumb));
    holds(sad, -1, "a tool picked up");
    driver.up(centre(ear->tool1Thumb));
    holds(sad, 3, "a missed drop");

    dragToolOnto(ear->tool1Thumb, ear->leftPlucker, ear->leftPluckerTip, ear->leftEarDirt);
    holds(pain, 1, "plucker, left ear");
    dragToolOnto(ear->tool1Thumb, ear->rightPlucker, ear->rightPluckerTip, ear->rightEarDirt);
    holds(angry, 1, "plucker, right ear");
    driver.advance(1);
    cleanEar(ear->leftEarDirt);
    holds(pain, 3.5, "scanner, left ear");
    driver.advance(0.6);
    cleanEar(ear->rightEarDirt);
    holds(pain, 3, "scanner, right ear");
    driver.advance(2);

    driver.tap(centre(ear->tool3Thumb));
    holds(sad, -1, "the medicine tapped");
    driver.advance(1.1);
    pourRecipe();
    driver.advance(5.2);
    stirWithSpoon();
    driver.advance(25);
    holds(sad, -1, "through the mixing and the drops");

    dragToolOnto(ear->tool4Thumb, ear->tool4, ear->tool4Tip, ear->leftEarDirt);
    holds(sad, 1, "germ tool, left ear");
    killGerms(ear->germs.left);
    dragToolOnto(ear->tool4Thumb, ear->tool4, ear->tool4Tip, ear->rightEarDirt);
    holds(pain, 1, "germ tool, right ear");
    driver.advance(0.5);
    killGerms(ear->germs.right);
    driver.advance(1);

    dragToolOnto(ear->tool5Thumb, ear->tool5, ear->tool5Tip, ear->leftEar);
    holds(sad, 3.5, "suction, left ear");
    driver.advance(0.6);
    dragToolOnto(ear->tool5Thumb, ear->tool5, ear->tool5Tip, ear->rightEar);
    holds(sad, 3.5, "suction, right ear");
    driver.advance(1);

    driver.drag(centre(ear->tool6Thumb), {512, 650}, 0.3); // over the forehead: no nerve
    holds(sad, -1, "lens dropped without a reveal");
    driver.advance(4);
    holds(sad, -1, "lens dropped without a reveal, later");
    lensOver(ear->rightNerve);
    holds(pain, -1, "the lens reveals a nerve");
    for (int k = 0; k < 3; ++k)
        joinStrand(k);
    driver.advance(3);
    holds("C%d_lips_happy.png", -1, "the closing");
    driver.advance(10);
    holds("C%d_lips_happy.png", -1, "the closing, later");
}

} // namespace
} // namespace eartest
