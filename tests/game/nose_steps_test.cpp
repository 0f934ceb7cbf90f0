// The nose surgery's layout and its first three tools: the opener that may be taken while it
// arrives, the remover's height limit and left bubble first, the lens, its hole and its sound, the
// misses, one finger per drag, and the faces and how long they are held.
#include "nose_fixture.h"

namespace nosetest
{
namespace
{

constexpr Vec2 kNowhere{800, 250}; // where no tip or tool touches a target

TEST_F(NoseTest, theSceneStartsWithOnlyTheOpenerInThePanelAndTheNoseClosed)
{
    EXPECT_EQ(nose->step, 1);
    EXPECT_EQ(nose->tool1Thumb->position(), Vec2(510, 55));
    EXPECT_EQ(nose->tool1Thumb->imageFile(), "ES_tool_1_thumb.png");
    for (const Sprite* later :
         {nose->tool2Thumb, nose->tool3Thumb, nose->tool4Thumb, nose->tool5Thumb, nose->tool6Thumb})
        EXPECT_EQ(later->position().y, -250);
    EXPECT_FALSE(nose->closeUp->isVisible());
    EXPECT_FLOAT_EQ(nose->closeUp->scaleX(), 0.35f);
    EXPECT_EQ(nose->closeUpFront->localZOrder(), 15);
    EXPECT_FLOAT_EQ(nose->leftHook->scaleX(), 0);
    EXPECT_FLOAT_EQ(nose->rightHook->scaleX(), 0);
    // The left twins are the ones to treat first.
    for (const Sprite* left : {nose->leftBubble, nose->leftInjury, nose->leftDirtSpot})
        EXPECT_EQ(left->opacity(), 254);
    for (const Sprite* right : {nose->rightBubble, nose->rightInjury, nose->rightDirtSpot})
        EXPECT_EQ(right->opacity(), 255);
    EXPECT_EQ(nose->plate->position(), Vec2(-500, 195));
    EXPECT_EQ(nose->picker->tag(), 0);
    for (const Sprite* marker : nose->germMarkers)
    {
        EXPECT_EQ(marker->parent(), nose->closeUp);
        EXPECT_FALSE(marker->isVisible());
    }
    EXPECT_EQ(nose->bones.layer->localZOrder(), 10);
    EXPECT_FLOAT_EQ(nose->bones.layer->scaleX(), 0);
    EXPECT_EQ(nose->bones.layer->opacity(), 155);

    // The mask: the masked layer everywhere but through the lens stencil, which is parked; the
    // x-ray lies under it, drawn first.
    EXPECT_EQ(nose->mask.outerClip->stencil(), nose->maskedLayer);
    EXPECT_TRUE(nose->mask.innerClip->isInverted());
    EXPECT_EQ(nose->mask.innerClip->stencil(), nose->mask.holeStencil);
    EXPECT_EQ(nose->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_EQ(box(nose->mask.outerClip), Rect(0, 0, 1024, 768));
    EXPECT_LT(nose->xray->orderOfArrival(), nose->mask.outerClip->orderOfArrival());
    EXPECT_EQ(nose->closeUp->parent(), nose->maskedLayer);

    driver.advance(1);
    EXPECT_GT(game::globals().NS_hand->hand->opacity(), 0); // pointing from the opener to the nose
}

TEST_F(NoseTest, theOpenerBringsUpTheNoseAndTheOtherToolsComeIn)
{
    // Dropped away from the nose: a miss, and the opener is back in its place.
    driver.drag(centre(nose->tool1Thumb), kNowhere, 0.3);
    EXPECT_EQ(nose->tool1Thumb->position(), Vec2(510, 55));
    EXPECT_EQ(nose->tool1Thumb->opacity(), 255);
    EXPECT_EQ(nose->step, 1);

    driver.drag(centre(nose->tool1Thumb),
                fingerFor(nose->tool1Thumb, nose->openerTip, centre(nose->closeUpFront)), 0.3);
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 1);
    EXPECT_EQ(nose->tool1Thumb->opacity(), 254);
    EXPECT_FLOAT_EQ(nose->tool1Thumb->scaleX(), 0);
    EXPECT_FLOAT_EQ(nose->nose->scaleX(), 0); // the close-up takes its place
    EXPECT_TRUE(nose->closeUp->isVisible());
    EXPECT_EQ(lipsImage(), face("C%d_lips_pain.png"));
    driver.advance(0.4);
    EXPECT_EQ(nose->step, 2);
    EXPECT_FLOAT_EQ(nose->closeUp->scaleX(), 1);
    EXPECT_FLOAT_EQ(nose->closeUpFront->scaleX(), 1);
    EXPECT_EQ(nose->leftHook->position(), Vec2(318, 403));
    EXPECT_EQ(nose->rightHook->position(), Vec2(585, 399));
    EXPECT_FLOAT_EQ(nose->leftHook->rotation(), 0);
    EXPECT_FLOAT_EQ(nose->rightHook->scaleX(), 1);
    driver.advance(1);
    EXPECT_EQ(nose->tool2Thumb->position(), Vec2(140, 75));
    EXPECT_EQ(nose->tool3Thumb->position(), Vec2(300, 88));
    EXPECT_EQ(nose->tool4Thumb->position(), Vec2(507, 82));
    EXPECT_EQ(nose->tool5Thumb->position(), Vec2(706, 147));
    EXPECT_EQ(nose->tool6Thumb->position(), Vec2(882, 138));
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 1); // the sparkle as the nose opened
    // The pained face lasts 3 s, then the blinking is back.
    driver.advance(1.7);
    EXPECT_EQ(lipsImage(), face("C%d_lips_normal.png"));
}

// Taken on its way up, the opener stays under the finger instead of being pulled to the panel.
TEST_F(NoseTest, theOpenerTakenWhileItArrivesStaysUnderTheFinger)
{
    driver.start(game::Nose_Surgery::createScene());
    nose = gametest::findLayer<game::Nose_Surgery>(driver);
    driver.advance(0.7); // half way up
    const Vec2 now = nose->tool1Thumb->position();
    ASSERT_GT(now.y, -250);
    ASSERT_LT(now.y, 55);
    driver.down(centre(nose->tool1Thumb));
    for (int frame = 0; frame < 40; ++frame) // through the rest of its way up and beyond
    {
        driver.move({600, 300});
        ASSERT_EQ(nose->tool1Thumb->position(), Vec2(600, 300)) << "frame " << frame;
    }
    driver.up({600, 300});
    EXPECT_EQ(nose->tool1Thumb->position(), Vec2(510, 55));
}

TEST_F(NoseTest, theRemoverNeverRisesAboveItsLineAndTakesTheLeftBubbleFirst)
{
    openNose();
    driver.down(centre(nose->tool2Thumb));
    driver.move({300, 600});
    EXPECT_EQ(nose->remover->position(), Vec2(300, 300));
    driver.move({700, 700});
    EXPECT_EQ(nose->remover->position(), Vec2(700, 300)); // sideways along the line
    driver.move({650, 120});
    EXPECT_EQ(nose->remover->position(), Vec2(650, 120));
    // Its tip reaches above the line: onto the right bubble first, a miss.
    const Vec2 onRight = fingerFor(nose->remover, nose->removerTip, pointOf(nose->rightBubble));
    ASSERT_LT(onRight.y, 300);
    driver.move(onRight);
    driver.up(onRight);
    EXPECT_EQ(nose->remover->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(nose->tool2Thumb->scaleX(), 1);
    EXPECT_EQ(nose->rightBubble->opacity(), 255);
    EXPECT_EQ(nose->leftBubble->opacity(), 254);

    removeBubble(nose->leftBubble);
    EXPECT_EQ(nose->remover->localZOrder(), 3);
    EXPECT_FLOAT_EQ(nose->tool2Thumb->scaleX(), 0);
    driver.advance(0.6);
    EXPECT_EQ(nose->remover->position(), Vec2(390, 245));
    // While it works, neither bubble is the target and the remover cannot be taken.
    EXPECT_EQ(nose->rightBubble->opacity(), 255);
    driver.drag(centre(nose->tool2Thumb), pointOf(nose->rightBubble), 0.2);
    EXPECT_FALSE(nose->dragging);
    driver.advance(3);
    EXPECT_EQ(nose->remover->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(nose->remover->scaleX(), -1); // mirrored for the right side
    EXPECT_EQ(nose->rightBubble->opacity(), 254);
    EXPECT_FLOAT_EQ(nose->tool2Thumb->scaleX(), 1);
    EXPECT_LT(nose->leftBubble->opacity(), 60);

    removeBubble(nose->rightBubble);
    EXPECT_EQ(nose->tool2Thumb->opacity(), 254);
    driver.advance(0.6);
    EXPECT_EQ(nose->remover->position(), Vec2(512, 245));
    EXPECT_EQ(nose->step, 2);
    driver.advance(3);
    EXPECT_EQ(nose->step, 3);
    EXPECT_FLOAT_EQ(nose->remover->scaleX(), -1);             // never unmirrored
    EXPECT_GT(nose->tool3Thumb->numberOfRunningActions(), 0); // it pulses: the next tool
    driver.advance(2);
    EXPECT_EQ(nose->leftBubble->opacity(), 0);
    EXPECT_EQ(nose->rightBubble->opacity(), 0);
}

TEST_F(NoseTest, theHoleFollowsTheLensAndTheXraySoundPlaysAtMostOnceASecond)
{
    playToStep(3);
    driver.down(centre(nose->tool3Thumb));
    EXPECT_EQ(nose->lens->localZOrder(), 10);
    EXPECT_EQ(nose->tool3Thumb->numberOfRunningActions(), 0); // its pulse is over
    for (int frame = 0; frame < 150; ++frame)                 // 2.5 s over the forehead, away from the bones
    {
        const Vec2 p{480.f + static_cast<float>(frame % 40) * 3, 640};
        driver.move(p);
        ASSERT_EQ(nose->lens->position(), p);
        ASSERT_EQ(nose->mask.holeStencil->position(), p);
    }
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 3);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 0);
}

// Lifted before the reveal, the lens goes home and its hole closes with it at once.
TEST_F(NoseTest, theLensLiftedBeforeTheRevealTakesItsHoleAlong)
{
    playToStep(3);
    driver.drag(centre(nose->tool3Thumb), {150, 600}, 0.3); // well to the left of the bones
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(nose->lens->position(), game::kOffScreen);
    EXPECT_EQ(nose->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(nose->tool3Thumb->scaleX(), 1);
    EXPECT_EQ(nose->step, 3);
    // The next pick starts again from the panel.
    driver.down(centre(nose->tool3Thumb));
    EXPECT_TRUE(nose->dragging);
    driver.up(centre(nose->tool3Thumb));
}

TEST_F(NoseTest, theLensFindsTheBonesAndTheBoneGameOpens)
{
    playToStep(3);
    revealBones();
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
    EXPECT_EQ(nose->tool3Thumb->opacity(), 254);
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(lipsImage(), face("C%d_lips_pain.png"));
    driver.advance(0.6);
    EXPECT_EQ(nose->lens->position(), Vec2(430, 370));
    EXPECT_EQ(nose->mask.holeStencil->position(), nose->lens->position());
    driver.advance(1.5);
    EXPECT_TRUE(nose->miniGameOn);
    EXPECT_FLOAT_EQ(nose->bones.layer->scaleX(), 1);
    driver.advance(0.3); // the lens has pulsed twice and rested
    EXPECT_EQ(nose->lens->position(), game::kOffScreen);
    EXPECT_EQ(nose->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_EQ(nose->step, 3);
    driver.advance(10);
    EXPECT_EQ(lipsImage(), face("C%d_lips_pain.png")); // no blinking through the bone game
}

struct MissCase
{
    int step;
    Sprite* game::Nose_Surgery::*thumb;
    Sprite* game::Nose_Surgery::*tool;
    float thumbScale; // after the miss
};

class NoseMiss : public NoseTest, public ::testing::WithParamInterface<MissCase>
{
};

TEST_P(NoseMiss, aMissReturnsTheToolAndKeepsTheStep)
{
    const MissCase& c = GetParam();
    playToStep(c.step);
    Sprite* thumb = nose->*c.thumb;
    Sprite* tool = nose->*c.tool;

    driver.down(centre(thumb));
    EXPECT_TRUE(nose->dragging);
    EXPECT_EQ(lipsImage(), face("C%d_lips_sad.png"));
    EXPECT_FALSE(nose->isBlinking());
    driver.drag(centre(thumb), kNowhere, 0.3);

    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(tool->position(), c.step == 1 ? Vec2(510, 55) : game::kOffScreen);
    EXPECT_FLOAT_EQ(thumb->scaleX(), c.thumbScale);
    EXPECT_FLOAT_EQ(thumb->scaleY(), c.thumbScale);
    EXPECT_EQ(nose->step, c.step);
    // The sad face of the pick is held 3 s.
    driver.advance(2.9);
    EXPECT_EQ(lipsImage(), face("C%d_lips_sad.png"));
    driver.advance(0.2);
    EXPECT_EQ(lipsImage(), face("C%d_lips_normal.png"));
}

INSTANTIATE_TEST_SUITE_P(
    NoseTools, NoseMiss,
    ::testing::Values(MissCase{1, &game::Nose_Surgery::tool1Thumb, &game::Nose_Surgery::tool1Thumb, 1},
                      MissCase{2, &game::Nose_Surgery::tool2Thumb, &game::Nose_Surgery::remover, 1},
                      MissCase{3, &game::Nose_Surgery::tool3Thumb, &game::Nose_Surgery::lens, 1},
                      MissCase{4, &game::Nose_Surgery::tool4Thumb, &game::Nose_Surgery::picker, 1},
                      MissCase{5, &game::Nose_Surgery::tool5Thumb, &game::Nose_Surgery::dropBottle, 0.75f}),
    [](const auto& info) { return "step" + std::to_string(info.param.step); });

TEST_F(NoseTest, aLaterStepsToolPicksNothingAndTouchesOnlyMoveTheEyes)
{
    openNose();
    const long picks = timesPlayed("pick_up_tool.mp3");
    for (const Sprite* later : {nose->tool3Thumb, nose->tool4Thumb, nose->tool5Thumb, nose->tool6Thumb})
    {
        driver.drag(centre(later), pointOf(nose->leftBubble), 0.2);
        EXPECT_FALSE(nose->dragging);
    }
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);
    EXPECT_EQ(nose->lens->position(), game::kOffScreen);

    // A finger on nothing moves the eyes, which go back when it lifts.
    const Vec2 rest = nose->leftEyeBall->position();
    driver.down({800, 600});
    driver.move({900, 650});
    EXPECT_NE(nose->leftEyeBall->position(), rest);
    driver.up({900, 650});
    EXPECT_EQ(nose->leftEyeBall->position(), rest);
}

TEST_F(NoseTest, aSecondFingerCannotDriveOrDropTheToolTheFirstOneHolds)
{
    openNose();
    const Vec2 onLeft = fingerFor(nose->remover, nose->removerTip, pointOf(nose->leftBubble));
    driver.down(centre(nose->tool2Thumb), 0);
    driver.move({400, 200}, 0);
    driver.down({600, 600}, 1);
    driver.move(onLeft, 1);
    EXPECT_EQ(nose->remover->position(), Vec2(400, 200));
    driver.up(onLeft, 1);
    EXPECT_TRUE(nose->dragging);
    EXPECT_EQ(nose->leftBubble->opacity(), 254);
    driver.move(onLeft, 0);
    driver.up(onLeft, 0);
    EXPECT_FALSE(nose->dragging);
    driver.advance(3.6); // the remover's run
    EXPECT_EQ(nose->rightBubble->opacity(), 254);
}

} // namespace
} // namespace nosetest
