// The eye-cleaning close-up: its drop-in, its five tools in their order, the laser's height limit,
// germs hit once, hairs into the tray or falling away, one finger per drag, and its way out.
#include "eye_fixture.h"

namespace eyetest
{
namespace
{

class EyeCleaning : public EyeTest
{
protected:
    void SetUp() override
    {
        EyeTest::SetUp();
        playToTool5();
        dropperOnEye();
        c = closeUp();
        ASSERT_NE(c, nullptr);
    }
    game::Hand_Indication* ring() const { return game::globals().EC_Indication; }
    Vec2 at(const Node* node) const { return inCloseUp(node); }

    game::Eye_Cleaning* c = nullptr;
};

TEST_F(EyeCleaning, itDropsInFromAboveAndTakesTouchesAfterASecond)
{
    // Built again from the moment it opened: a fresh close-up every time.
    eye->removeChild(c);
    auto* fresh = game::Eye_Cleaning::create();
    eye->addChild(fresh, 20);
    EXPECT_EQ(fresh->position().y, 850);
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.5);
    EXPECT_GT(fresh->position().y, 0);
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.55);
    EXPECT_EQ(fresh->position(), Vec2(0, 0));
    EXPECT_TRUE(dispatcherOn());
    EXPECT_FLOAT_EQ(fresh->anchorPoint().y, 1);

    EXPECT_EQ(fresh->tool(1)->opacity(), 255);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(fresh->tool(n)->opacity(), 180) << n;
    EXPECT_EQ(fresh->tool(5)->imageFile(), "Eye_Panal_Tool_3.png");
    EXPECT_FLOAT_EQ(fresh->tool(5)->rotation(), 30);
    EXPECT_EQ(fresh->germsKilled, 0);
    EXPECT_EQ(fresh->hairsRemoved, 0);
    for (const auto* dying : fresh->dyingGerms)
        EXPECT_FALSE(dying->isVisible());
    EXPECT_TRUE(fresh->hairs[2]->isFlippedY());
    EXPECT_FALSE(fresh->tray->isVisible());
}

TEST_F(EyeCleaning, aLaterToolCannotBePickedBeforeItsTurn)
{
    for (int n = 2; n <= 5; ++n)
    {
        dragTo(at(c->tool(n)), {500, 460});
        EXPECT_FALSE(c->dragging) << n;
        EXPECT_EQ(c->tool(n)->opacity(), 180) << n;
    }
    EXPECT_EQ(timesPlayed("injection.mp3"), 0);
    EXPECT_EQ(c->redEye->opacity(), 255);
}

TEST_F(EyeCleaning, theDropsWashTheRednessAwayFourDropsAtATime)
{
    driver.down(at(c->tool(1)));
    EXPECT_EQ(c->dropsCap->opacity(), 0);
    EXPECT_EQ(c->tool(1)->opacity(), 255); // its thumbnail stays; the cap is what goes
    EXPECT_TRUE(c->dropper->isVisible());
    EXPECT_EQ(at(ring()->ring1), Vec2(486, 464));
    driver.up(at(c->tool(1)));
    driver.advance(0.35);
    cleaningOntoRing(1);
    EXPECT_FALSE(c->dragging);
    EXPECT_FALSE(dispatcherOn());
    EXPECT_EQ(ring()->ring1->position(), game::kOffScreen);
    driver.advance(0.55);
    EXPECT_EQ(c->dropper->position(), Vec2(336, 625));
    driver.advance(4 * 0.36 + 0.05);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 4);
    driver.advance(0.3);
    EXPECT_EQ(c->tool(1)->opacity(), 180);
    EXPECT_EQ(c->dropsCap->opacity(), 180);
    EXPECT_EQ(c->tool(2)->opacity(), 255);
    EXPECT_FALSE(c->dropper->isVisible());
    EXPECT_TRUE(dispatcherOn());
    driver.advance(2.5);
    EXPECT_EQ(c->redEye->opacity(), 0);
}

// Mended: the drops, the spray and the syringe left ring 1 pulsing when put down, and each new pick
// added another pulse.
TEST_F(EyeCleaning, ringOnePulsesOnceHoweverOftenTheToolIsPickedAgain)
{
    for (int pick = 0; pick < 3; ++pick)
    {
        dragTo(at(c->tool(1)), {800, 300});
        driver.advance(0.3);
        EXPECT_LE(ring()->ring1->numberOfRunningActions(), 1);
    }
    EXPECT_EQ(c->dropsCap->opacity(), 255);
    driver.down(at(c->tool(1)));
    EXPECT_EQ(ring()->ring1->numberOfRunningActions(), 1);
    driver.up(at(c->tool(1)));
}

TEST_F(EyeCleaning, theSprayIsSprayedThreeTimesOnTheEye)
{
    cleaningDrops();
    driver.down(at(c->tool(2)));
    EXPECT_EQ(c->tool(2)->opacity(), 0);
    driver.up(at(c->tool(2)));
    driver.advance(0.35);
    cleaningOntoRing(2);
    driver.advance(0.55);
    EXPECT_EQ(c->spray->position(), Vec2(712, 326));
    driver.advance(3 * 1.19 + 0.3);
    EXPECT_EQ(timesPlayed("spray.mp3"), 3);
    EXPECT_EQ(c->tool(2)->opacity(), 180);
    EXPECT_EQ(c->tool(3)->opacity(), 255);
}

// The laser stays at y 443 however high the finger goes, and its aim dot 140 above it.
TEST_F(EyeCleaning, theLaserNeverRisesAboveItsLineAndKillsEachGermOnce)
{
    cleaningDrops();
    cleaningSpray();
    driver.down(at(c->tool(3)));
    driver.move({300, 700});
    EXPECT_EQ(c->laser->position(), Vec2(300, 443));
    EXPECT_EQ(c->aimDot->position(), Vec2(300 - 155, 443 + 140));
    driver.move({320, 200});
    EXPECT_EQ(c->laser->position(), Vec2(320, 200));

    // Over germ 1 twice: it counts once, the first time.
    const Vec2 germ1 = at(c->livingGerms[0]) - kLaserProbe;
    for (int pass = 0; pass < 2; ++pass)
    {
        moveAlong(c->laser->position(), germ1, 6);
        moveAlong(germ1, {600, 200}, 6);
    }
    EXPECT_EQ(c->germsKilled, 1);
    EXPECT_EQ(timesPlayed("liceDie1.mp3"), 1);
    EXPECT_EQ(c->livingGerms[0]->position(), game::kOffScreen);
    EXPECT_TRUE(c->dyingGerms[0]->isVisible());
    driver.up({600, 200});
    driver.advance(0.35); // put down early: the laser goes home, the kill stays
    EXPECT_EQ(c->tool(3)->opacity(), 255);
    driver.advance(1);
    EXPECT_FLOAT_EQ(c->dyingGerms[0]->scaleX(), 0);

    cleaningLaser(); // the two germs left
    EXPECT_EQ(c->germsKilled, 3);
    EXPECT_EQ(timesPlayed("liceDie2.mp3"), 1);
    EXPECT_EQ(timesPlayed("liceDie3.mp3"), 1);
    EXPECT_EQ(c->tool(3)->opacity(), 180);
    EXPECT_EQ(c->tool(4)->opacity(), 255);
}

TEST_F(EyeCleaning, theInjectionClearsTheVeinsAndWakesThePlucker)
{
    cleaningDrops();
    cleaningSpray();
    cleaningLaser();
    driver.down(at(c->tool(4)));
    EXPECT_EQ(at(ring()->ring1), Vec2(520, 379));
    moveAlong(at(c->tool(4)), at(c->redVein2) - kSyringeProbe);
    EXPECT_FALSE(c->dragging);
    driver.up(at(c->redVein2) - kSyringeProbe);
    driver.advance(0.55);
    EXPECT_EQ(timesPlayed("injection.mp3"), 1);
    driver.advance(1.0);
    EXPECT_NEAR(c->syringeLiquid->percentage(), 50, 5);
    driver.advance(1.3);
    EXPECT_EQ(c->redVein1->position(), game::kOffScreen);
    EXPECT_EQ(c->redVein2->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(c->syringeLiquid->percentage(), 0);
    EXPECT_EQ(c->plunger->position(), Vec2(128, 44));
    EXPECT_EQ(c->tool(4)->opacity(), 180);
    EXPECT_EQ(c->tool(5)->opacity(), 255);
    driver.advance(0.5);
    EXPECT_FLOAT_EQ(c->tool(5)->scaleX(), game::designScale()); // no longer × 0.8
}

class EyeCleaningHairs : public EyeCleaning
{
protected:
    void SetUp() override
    {
        EyeCleaning::SetUp();
        cleaningDrops();
        cleaningSpray();
        cleaningLaser();
        cleaningSyringe();
        ASSERT_EQ(c->tool(5)->opacity(), 255);
    }
    Vec2 onHair(int h) const { return at(c->hairs[static_cast<std::size_t>(h)]) - kPluckerProbe; }
    // Takes hair h and holds it, the tray arrived.
    void takeHair(int h)
    {
        driver.down(at(c->tool(5)));
        moveAlong(at(c->tool(5)), onHair(h));
        driver.advance(1.0);
    }
    void intoTray(int h)
    {
        takeHair(h);
        const Vec2 tray = at(c->tray) - kPluckerProbe;
        moveAlong(onHair(h), tray);
        driver.up(tray);
        driver.advance(0.4);
    }
};

TEST_F(EyeCleaningHairs, aHairTakenGoesIntoTheTrayAndCannotBeTakenAgain)
{
    driver.down(at(c->tool(5)));
    EXPECT_EQ(at(ring()->ring1), at(c->hairs[0]));
    EXPECT_TRUE(c->tray->isVisible());
    driver.up(at(c->tool(5)));
    driver.advance(1.4);
    EXPECT_EQ(c->tray->position(), Vec2(186, 262));

    takeHair(1);
    EXPECT_TRUE(c->holdingHair);
    EXPECT_EQ(c->heldHair, 2);
    EXPECT_EQ(c->plucker->imageFile(), "Use_plucker_2.png");
    moveAlong(onHair(1), {700, 600});
    EXPECT_EQ(c->hairs[1]->position(), c->aimDot->position()); // it hangs from the tip
    moveAlong({700, 600}, at(c->tray) - kPluckerProbe);
    EXPECT_FALSE(c->holdingHair);
    EXPECT_EQ(c->hairs[1]->parent(), c->tray);
    EXPECT_EQ(c->hairs[1]->localZOrder(), 50);
    EXPECT_EQ(c->hairs[1]->opacity(), 250);
    EXPECT_EQ(c->plucker->imageFile(), "Use_plucker_1.png");
    EXPECT_EQ(timesPlayed("plucker.mp3"), 1);
    driver.advance(0.55);
    const Vec2 inTray = c->hairs[1]->position();
    EXPECT_GE(inTray.x, 250);
    EXPECT_LE(inTray.x, 300);
    EXPECT_GE(inTray.y, 80);
    EXPECT_LE(inTray.y, 85);

    // Over the tray's hair again with the open plucker: nothing is taken.
    moveAlong(at(c->tray) - kPluckerProbe, at(c->hairs[1]) - kPluckerProbe);
    EXPECT_FALSE(c->holdingHair);
    driver.up(at(c->hairs[1]) - kPluckerProbe);
    EXPECT_EQ(c->hairsRemoved, 1);
}

TEST_F(EyeCleaningHairs, aHairLetGoOutsideTheTrayFallsAwayAndStillCounts)
{
    takeHair(0);
    driver.up(onHair(0));
    EXPECT_EQ(c->hairsRemoved, 1);
    EXPECT_FALSE(c->holdingHair);
    EXPECT_EQ(c->plucker->imageFile(), "Use_plucker_1.png");
    driver.advance(1.05);
    EXPECT_EQ(c->hairs[0]->opacity(), 0);
    EXPECT_EQ(c->hairs[0]->position().y, -200);
    EXPECT_EQ(c->tool(5)->opacity(), 255);
    // A falling or fallen hair cannot be taken again.
    driver.down(at(c->tool(5)));
    moveAlong(at(c->tool(5)), at(c->hairs[0]) - kPluckerProbe);
    EXPECT_FALSE(c->holdingHair);
    driver.up(at(c->hairs[0]) - kPluckerProbe);
}

// Mended: with the last hair released outside the tray, the plucker's first return and tool 5's fade
// back to 255 ended in the same frame as the finish, so tool 5 could come back active and be picked
// while the close-up slid away.
TEST_F(EyeCleaningHairs, theLastHairLetGoOutsideTheTrayEndsTheCloseUpWithToolFiveDone)
{
    intoTray(0);
    intoTray(1);
    takeHair(2);
    driver.up(onHair(2));
    EXPECT_EQ(c->hairsRemoved, 3);
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.35);
    EXPECT_EQ(c->tool(5)->opacity(), 180);
    EXPECT_FALSE(dispatcherOn()); // nothing can be picked during the slide-out
    EXPECT_GT(timesPlayed("tool_particle.mp3"), 0);
    driver.advance(1.1);
    EXPECT_EQ(closeUp(), nullptr);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_FALSE(eye->busy);
    EXPECT_EQ(eye->tool(5)->opacity(), 255); // the right eye is next
}

TEST_F(EyeCleaningHairs, theThirdHairInTheTraySlidesTheCloseUpAwayAndHandsBack)
{
    intoTray(0);
    intoTray(1);
    intoTray(2);
    EXPECT_EQ(c->hairsRemoved, 3);
    EXPECT_EQ(c->tool(5)->opacity(), 180);
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.5);
    EXPECT_LT(c->position().y, 0); // on its way down
    driver.advance(1.0);
    EXPECT_EQ(closeUp(), nullptr);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_FALSE(eye->busy);
    EXPECT_EQ(eye->eyeClamps[0]->position(), game::kOffScreen);
}

TEST_F(EyeCleaning, aSecondFingerCannotSteerTheHeldTool)
{
    driver.down(at(c->tool(1)));
    driver.move({700, 250});
    driver.down({300, 650}, 1);
    driver.move({486, 464}, 1); // over the ring: the dropper must not follow it
    EXPECT_EQ(c->dropper->position(), Vec2(700, 250));
    EXPECT_TRUE(c->dragging);
    driver.up({486, 464}, 1);
    EXPECT_TRUE(c->dragging);
    driver.up({700, 250});
    EXPECT_FALSE(c->dragging);
}

} // namespace
} // namespace eyetest
