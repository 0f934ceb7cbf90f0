// The eye surgery's start and tools 1–5: the puddles and crusts that need a full fade, a tool put
// down early that keeps its progress, the bandage's panel and clock, the cotton plucker, the dropper
// once per eye, one finger per drag, and the eyes that go back when a step ends.
#include "eye_fixture.h"

#include "game/overlays/setting_panel.h"

namespace eyetest
{
namespace
{

TEST_F(EyeTest, theSceneStartsWithTheTissueActiveAndTheLaterToolsDimmedOrBelowTheScreen)
{
    EXPECT_EQ(eye->tool(1)->opacity(), 255);
    for (int n = 2; n <= 4; ++n)
    {
        EXPECT_EQ(eye->tool(n)->opacity(), 180) << n;
        EXPECT_EQ(eye->tool(n)->position(), eye->toolHome(n)) << n;
    }
    for (int n = 5; n <= 8; ++n)
    {
        EXPECT_EQ(eye->tool(n)->opacity(), 180) << n;
        EXPECT_EQ(eye->tool(n)->position(), Vec2(eye->toolHome(n).x, -300)) << n;
    }
    EXPECT_EQ(eye->toolHome(5), Vec2(507, 56));
    // Everything the later tools bring waits off the screen; the patient's sunglasses are not on.
    for (const Sprite* away : {eye->bandagePanel, eye->eyeColourPanel, eye->glassesPanel, eye->sunglassPanel})
        EXPECT_LT(box(away).maxX(), 0);
    EXPECT_EQ(eye->eyeColourList->position(), Vec2(-300, 437));
    EXPECT_GT(box(eye->eyeTestMachine).minX(), 1024);
    EXPECT_LT(box(eye->clock).maxX(), 0);
    EXPECT_FALSE(eye->sunglasses->isVisible());
    EXPECT_EQ(eye->sunglasses->parent(), eye->patientLayer);
    EXPECT_FALSE(eye->trialGlasses->isVisible());
    EXPECT_EQ(eye->bandage->opacity(), 0);
    EXPECT_EQ(eye->leftEyeRest, Vec2(350, 464));
    EXPECT_EQ(eye->rightEyeRest, Vec2(569, 464));
    EXPECT_EQ(eye->leftEyeBall->opacity(), 255);
    EXPECT_EQ(eye->rightEyeBall->opacity(), 255);
    EXPECT_EQ(game::globals().Indication->parent(), eye);
    EXPECT_EQ(game::globals().stn_Eye_Surgery->parent(), eye);
    // This patient does not blink: a face stays until the scene changes it.
    driver.advance(10);
    EXPECT_FALSE(eye->isBlinking());
    EXPECT_EQ(eye->eyes->imageFile(), eye->faceImage("C%d_eye_ani_1.png"));
}

TEST_F(EyeTest, theTearsFallInTheirOwnRhythmsUntilTheirPuddleIsWiped)
{
    // The left tear shows from 1 s to 3 s of every 6 s; the right one from 1.5 s to 3.5 s of every 4 s.
    struct Moment
    {
        double t;
        bool left, right;
    };
    const Moment moments[] = {{0.5, false, false}, {1.25, true, false},  {2.0, true, true},
                              {3.25, false, true}, {3.75, false, false}, {5.75, false, true},
                              {6.75, false, true}, {7.75, true, false},  {9.75, false, true}};
    double now = 0;
    for (const Moment& m : moments)
    {
        driver.advance(m.t - now);
        now = m.t;
        EXPECT_EQ(eye->leftTear->opacity() == 255, m.left) << "at " << m.t;
        EXPECT_EQ(eye->rightTear->opacity() == 255, m.right) << "at " << m.t;
    }
    wipe(eye->leftWater);
    EXPECT_EQ(eye->leftTear->numberOfRunningActions(), 0);
    EXPECT_EQ(eye->leftTear->position(), game::kOffScreen);
    EXPECT_GT(eye->rightTear->numberOfRunningActions(), 0);
}

// A puddle or a crust needs 51 move frames on it: 50 leave it at 5, the 51st takes it away.
TEST_F(EyeTest, aPuddleNeedsFiftyOneRubbingMovesAndALiftedTissueKeepsItsProgress)
{
    rubAt(centre(eye->tool(1)), centre(eye->leftWater), 30);
    EXPECT_EQ(eye->leftWater->opacity(), 255 - 30 * 5);
    EXPECT_FALSE(eye->dragging);
    EXPECT_FALSE(dispatcherOn()); // the tissue flies home and fades
    driver.advance(0.35);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_EQ(eye->tissue->position(), eye->toolHome(1));
    EXPECT_EQ(eye->tissue->opacity(), 0);
    EXPECT_EQ(eye->tool(1)->opacity(), 255); // still the active tool
    EXPECT_EQ(eye->leftWater->opacity(), 105);

    rubAt(centre(eye->tool(1)), centre(eye->leftWater), 20, true);
    EXPECT_EQ(eye->leftWater->opacity(), 5);
    EXPECT_EQ(eye->waterCleaned, 0);
    driver.move(centre(eye->leftWater));
    EXPECT_EQ(eye->waterCleaned, 1);
    EXPECT_EQ(eye->leftWater->position(), game::kOffScreen);
    driver.up(centre(eye->leftWater));
    driver.advance(0.3);

    wipe(eye->rightWater, 51);
    EXPECT_EQ(eye->waterCleaned, 2);
    EXPECT_EQ(eye->tool(1)->opacity(), 180);
    EXPECT_EQ(eye->lips->imageFile(), eye->faceImage("C%d_lips_happy.png"));
    driver.advance(0.5);
    EXPECT_EQ(eye->tool(2)->opacity(), 255);
    EXPECT_EQ(eye->lips->imageFile(), eye->faceImage("C%d_lips_normal.png"));
    EXPECT_GE(timesPlayed("towel_RUB.mp3"), 1);
}

TEST_F(EyeTest, theRubbingSoundStartsAgainAtMostEveryPointSevenNineSeconds)
{
    driver.down(centre(eye->tool(1)));
    for (int i = 0; i < 60; ++i) // one second of moving far from the puddles
        driver.move(Vec2{700, 650} + Vec2{i % 2 == 0 ? 3.f : -3.f, 0});
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), 2); // at 0 s and at 0.8 s
    driver.up({700, 650});
    EXPECT_TRUE(audio().effects().back().stopped);
}

TEST_F(EyeTest, theBandagePanelComesWithToolTwoAndTheClockHealsInjuryTwo)
{
    wipeBoth();
    const Vec2 thumb4 = eye->bandagePanel->convertToWorldSpace(eye->bandageThumbs[3]->position()) +
                        Vec2{73 + 300, 0}; // where it will be once the panel is in
    driver.tap(centre(eye->tool(2)));
    EXPECT_TRUE(eye->bandagePanelOpen);
    EXPECT_EQ(timesPlayed("Panel Entry.mp3"), 1);
    driver.tap(thumb4); // the panel is still on its way: nothing there yet
    EXPECT_EQ(eye->bandage->opacity(), 0);
    driver.advance(0.5);
    EXPECT_EQ(eye->bandagePanel->position(), Vec2(73, 431));
    EXPECT_EQ(eye->tool(2)->opacity(), 255);
    // The bandage step holds the drag: no other tool can be picked meanwhile.
    driver.tap(centre(eye->tool(1)));
    EXPECT_EQ(eye->tissue->opacity(), 0);

    driver.tap(thumb4);
    EXPECT_EQ(eye->bandageNumber, 4);
    EXPECT_EQ(eye->bandage->imageFile(), "ES_banded_use_4.png");
    EXPECT_EQ(eye->bandage->opacity(), 255);
    EXPECT_EQ(eye->bandage->position(), Vec2(324, 359)); // over injury 2
    driver.advance(0.1);
    driver.tap(eye->bandagePanel->convertToWorldSpace(eye->bandageThumbs[6]->position()));
    EXPECT_EQ(eye->bandageNumber, 4); // one bandage only
    driver.advance(1.0);
    EXPECT_EQ(eye->bandagePanel->position(), Vec2(-300, 431));
    EXPECT_EQ(eye->clock->position(), Vec2(115, 240));
    EXPECT_EQ(timesPlayed("Clock_Timer.mp3"), 1);
    EXPECT_EQ(eye->injury2->opacity(), 255);

    driver.advance(1.64 + 0.5 + 0.05);
    EXPECT_NEAR(eye->clockHand->rotation(), 360, 1e-3);
    EXPECT_EQ(eye->injury2->opacity(), 0);
    EXPECT_EQ(eye->bandage->opacity(), 0);
    EXPECT_EQ(eye->bandage->position(), game::kOffScreen);
    EXPECT_FALSE(eye->bandagePanelOpen);
    EXPECT_FALSE(eye->dragging);
    EXPECT_EQ(eye->tool(2)->opacity(), 180);
    EXPECT_EQ(eye->tool(3)->opacity(), 255);
    driver.advance(1.1);
    EXPECT_EQ(eye->clock->position(), Vec2(-515, 240));
}

TEST_F(EyeTest, theCottonPluckerTakesInjuryOneWhichStaysInvisibleInItsPlace)
{
    wipeBoth();
    bandage();
    const Vec2 injuryAt = eye->injury1->position();
    rubAt(centre(eye->tool(3)), centre(eye->injury1) - kCottonProbe, 20, true);
    EXPECT_EQ(eye->tool(3)->opacity(), 0); // its tool is in the finger
    EXPECT_EQ(eye->cottonPlucker->opacity(), 255);
    EXPECT_EQ(eye->lips->imageFile(), eye->faceImage("C%d_lips_pain.png"));
    driver.up(centre(eye->injury1) - kCottonProbe);
    EXPECT_EQ(eye->lips->imageFile(), eye->faceImage("C%d_lips_normal.png"));
    driver.advance(0.35);
    EXPECT_EQ(eye->tool(3)->opacity(), 255); // back, still active
    EXPECT_EQ(eye->cottonPlucker->opacity(), 0);
    EXPECT_EQ(eye->injury1->opacity(), 155);

    pluck(31);
    EXPECT_EQ(eye->injury1->opacity(), 0);
    EXPECT_EQ(eye->injury1->position(), injuryAt);
    EXPECT_EQ(eye->tool(3)->opacity(), 180);
    EXPECT_EQ(eye->tool(4)->opacity(), 255);
    EXPECT_GE(timesPlayed("cotton_rub.mp3"), 1);
}

TEST_F(EyeTest, theScoopTakesBothCrustsThenToolsOneToFourLeaveAndTheDropperComes)
{
    wipeBoth();
    bandage();
    pluck();
    scoop(eye->rightDirt, 51); // either crust may go first
    EXPECT_EQ(eye->dirtCleaned, 1);
    EXPECT_EQ(eye->rightDirt->position(), game::kOffScreen);
    driver.advance(0.4);
    scoop(eye->leftDirt, 50);
    EXPECT_EQ(eye->leftDirt->opacity(), 5);
    EXPECT_EQ(eye->tool(4)->opacity(), 255);
    driver.advance(0.4);
    scoop(eye->leftDirt, 1);
    EXPECT_EQ(eye->dirtCleaned, 2);
    EXPECT_EQ(eye->tool(4)->opacity(), 180);

    driver.advance(0.2 + 1.3 + 0.05);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(eye->tool(n)->position(), Vec2(eye->toolHome(n).x, -300)) << n;
    EXPECT_EQ(eye->tool(5)->position(), eye->toolHome(5));
    EXPECT_EQ(eye->tool(5)->opacity(), 255);
    EXPECT_EQ(timesPlayed("entry_Sound.mp3"), 1);
}

TEST_F(EyeTest, theDropperOpensTheCloseUpForTheLeftEyeThenTheRight)
{
    playToTool5();
    // Dropped anywhere but on the ring: it goes home and the eye stays to clean.
    driver.down(centre(eye->tool(5)));
    EXPECT_EQ(centre(hint()->ring1), eye->leftEyeBall->position());
    moveAlong(centre(eye->tool(5)), {700, 300});
    driver.up({700, 300});
    driver.advance(0.25);
    EXPECT_EQ(eye->tool(5)->position(), eye->toolHome(5));
    EXPECT_EQ(eye->leftEyeBall->opacity(), 255);
    EXPECT_EQ(hint()->ring1->position(), game::kOffScreen);

    dropperOnEye();
    EXPECT_EQ(eye->leftEyeBall->opacity(), 250);
    EXPECT_EQ(eye->rightEyeBall->opacity(), 255);
    EXPECT_EQ(eye->eyeClamps[0]->opacity(), 255);
    EXPECT_EQ(eye->eyeClamps[1]->opacity(), 255);
    EXPECT_EQ(eye->eyeClamps[2]->opacity(), 0);
    ASSERT_NE(closeUp(), nullptr);
    EXPECT_EQ(closeUp()->parent(), eye);
    EXPECT_EQ(closeUp()->localZOrder(), 20);
    EXPECT_TRUE(eye->busy);
    EXPECT_EQ(eye->tool(5)->position(), eye->toolHome(5));
    EXPECT_EQ(eye->tool(5)->opacity(), 0);

    // While it is open the surgery ignores every touch, and its patient's eyes stay still.
    driver.down({350, 464});
    driver.move({450, 564});
    EXPECT_EQ(eye->leftEyeBall->position(), eye->leftEyeRest);
    driver.up({450, 564});

    cleaningDrops();
    cleaningSpray();
    cleaningLaser();
    cleaningSyringe();
    cleaningHairs();
    EXPECT_EQ(closeUp(), nullptr);
    EXPECT_FALSE(eye->busy);
    EXPECT_EQ(eye->tool(5)->opacity(), 255);
    for (const Sprite* clamp : eye->eyeClamps)
        EXPECT_EQ(clamp->opacity(), 0);
    EXPECT_EQ(eye->eyeClamps[0]->position(), game::kOffScreen);

    driver.down(centre(eye->tool(5))); // now the ring is on the right eye
    EXPECT_EQ(centre(hint()->ring1), eye->rightEyeBall->position());
    driver.up(centre(eye->tool(5)));
    driver.advance(0.3);
    cleanOneEye();
    EXPECT_EQ(eye->rightEyeBall->opacity(), 250);
    EXPECT_EQ(eye->tool(5)->opacity(), 180);
    driver.advance(0.5 + 0.4 + 0.3);
    EXPECT_EQ(eye->tool(5)->position(), Vec2(507, -300));
    for (int n = 6; n <= 8; ++n)
        EXPECT_EQ(eye->tool(n)->position(), eye->toolHome(n)) << n;
    EXPECT_EQ(eye->tool(6)->opacity(), 255);
    EXPECT_EQ(timesPlayed("entry_Sound.mp3"), 1 + 3);
}

// Mended: picked while it still rose into the panel, its arrival pulled the dropper from the finger.
TEST_F(EyeTest, theDropperPickedWhileItArrivesStaysWithTheFinger)
{
    wipeBoth();
    bandage();
    pluck();
    scoop(eye->leftDirt);
    driver.advance(0.4);
    scoop(eye->rightDirt, 51);
    driver.advance(0.2 + 0.8 + 0.46); // nearly up
    const Vec2 rising = centre(eye->tool(5));
    ASSERT_GT(rising.y, 0);
    ASSERT_LT(rising.y, eye->toolHome(5).y);
    driver.down(rising);
    driver.advance(0.5);
    expectNear(eye->tool(5)->position(), rising);
    const Vec2 higher = rising + Vec2{0, 100};
    driver.move(higher);
    expectNear(eye->tool(5)->position(), higher);
    driver.up(higher);
    driver.advance(0.25);
    EXPECT_EQ(eye->tool(5)->position(), eye->toolHome(5)); // put down, it goes to its place
}

TEST_F(EyeTest, oneFingerHoldsADragAndASecondOneCannotSteerIt)
{
    driver.down(centre(eye->tool(1)));
    driver.move({600, 600});
    driver.down({200, 600}, 1);
    driver.move({200, 650}, 1);
    EXPECT_EQ(eye->tissue->position(), Vec2(600, 600));
    driver.up({200, 650}, 1); // the second finger lifting does not put the tissue down
    EXPECT_TRUE(eye->dragging);
    driver.move({610, 600});
    EXPECT_EQ(eye->tissue->position(), Vec2(610, 600));
    driver.up({610, 600});
    EXPECT_FALSE(eye->dragging);
}

// Mended: a finger that lifts while a finished step has touches off is never heard, so the eyes
// stayed where the finger had pulled them.
TEST_F(EyeTest, theEyesGoBackToTheirRestsWhenAStepEndsEvenIfTheLiftIsNotHeard)
{
    wipe(eye->leftWater);
    driver.advance(0.4);
    const Vec2 at = centre(eye->rightWater);
    driver.down(centre(eye->tool(1)));
    moveAlong(centre(eye->tool(1)), at, 40); // far enough to pull the eyes aside
    for (int i = 0; i < 51; ++i)
        driver.move(at + Vec2{i % 2 == 0 ? 3.f : -3.f, 0});
    ASSERT_EQ(eye->waterCleaned, 2);
    ASSERT_FALSE(dispatcherOn());
    driver.up(at); // dropped: touches are off
    EXPECT_EQ(eye->leftEyeBall->position(), eye->leftEyeRest);
    EXPECT_EQ(eye->rightEyeBall->position(), eye->rightEyeRest);
}

TEST_F(EyeTest, theBackKeyOfTheSceneOnlySwitchesItsKeysOffAndTheSettingsOverlayLeads)
{
    driver.advance(2.1);
    EXPECT_TRUE(eye->keypadOn());
    driver.back();
    EXPECT_FALSE(eye->keypadOn());
    driver.advance(1.2);
    EXPECT_EQ(sceneClass(), "loading_add"); // the settings overlay's own back key
}

} // namespace
} // namespace eyetest
