// The mouth's two mini scenes and the x-ray lens between them: the germ laser (its height limit,
// each germ killed once, a laser let go going home with its kills, no second finish while it
// leaves), the lens sound's spacing and the reveal, and the teeth jigsaw (each piece only on its own
// place, a shuffled tray, the finished teeth after seven).
#include "mouth_fixture.h"

#include "engine/core/Random.h"

#include <algorithm>

namespace mouthtest
{
namespace
{

class MouthLaser : public MouthTest
{
protected:
    void SetUp() override
    {
        MouthTest::SetUp();
        playToLaser();
        ASSERT_EQ(thumb(5)->opacity(), 255);
        laser = openLaser();
        ASSERT_NE(laser, nullptr);
        ASSERT_TRUE(dispatcherOn());
    }
    game::Mouth_Jums_Kills* laser = nullptr;
};

TEST_F(MouthLaser, theCloseUpSlidesInOverABusySurgeryWithTheLaserAtRest)
{
    EXPECT_TRUE(mouth->busy);
    EXPECT_EQ(laser->parent(), mouth);
    EXPECT_EQ(laser->localZOrder(), 20);
    EXPECT_EQ(laser->position(), Vec2(0, 0));
    EXPECT_EQ(laser->laser->position(), Vec2(967, 169));
    EXPECT_EQ(thumb(5)->opacity(), 180);
    for (const auto* germ : laser->aliveGerms)
        EXPECT_TRUE(germ->isVisible());
    for (const auto* germ : laser->dyingGerms)
        EXPECT_FALSE(germ->isVisible());

    // Touching anywhere but the laser does nothing, neither here nor in the surgery below.
    driver.down({300, 600});
    driver.move({350, 600});
    driver.up({350, 600});
    EXPECT_FALSE(laser->dragging);
    EXPECT_FALSE(mouth->dragging);
}

TEST_F(MouthLaser, theLaserStaysBelowItsCeilingAndItsProbeFollows)
{
    driver.down(laser->laser->position());
    driver.move({600, 700});
    EXPECT_EQ(laser->laser->position(), Vec2(600, 443));
    EXPECT_EQ(laser->aimDot->position(), Vec2(600 - 155, 443 + 140));
    driver.move({600, 300});
    EXPECT_EQ(laser->laser->position(), Vec2(600, 300));
    driver.up({600, 300});
}

TEST_F(MouthLaser, eachGermDiesOnceAndALaserLetGoKeepsItsKills)
{
    killGerms(laser, 1);
    EXPECT_EQ(laser->killCount, 1);
    EXPECT_EQ(timesPlayed("liceDie1.mp3"), 1);
    EXPECT_EQ(laser->aliveGerms[0]->position(), game::kOffScreen);
    EXPECT_TRUE(laser->dyingGerms[0]->isVisible());
    EXPECT_FALSE(dispatcherOn()); // the laser goes home
    driver.advance(0.3);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_EQ(laser->laser->position(), Vec2(967, 169));
    driver.advance(1);
    EXPECT_FLOAT_EQ(laser->dyingGerms[0]->scaleX(), 0);

    // Over the same spot again: nothing is left there to kill.
    const Vec2 spot = Vec2(355, 323) - kLaserProbe;
    driver.down(laser->laser->position());
    driver.move(spot);
    driver.move(spot + Vec2(3, 0));
    EXPECT_EQ(laser->killCount, 1);
    EXPECT_EQ(timesPlayed("liceDie1.mp3"), 1);
    driver.up(spot);
    driver.advance(0.3);

    killGerms(laser); // the two left (germ A is far away now, so it is passed over)
    EXPECT_EQ(laser->killCount, 3);
    EXPECT_EQ(timesPlayed("liceDie2.mp3"), 1);
    EXPECT_EQ(timesPlayed("liceDie3.mp3"), 1);
    for (const auto* germ : mouth->mouthGerms)
        EXPECT_FALSE(germ->isVisible());
}

TEST_F(MouthLaser, afterTheThirdKillTouchesNeitherFinishItAgainNorLeaveTheGameDeaf)
{
    killGerms(laser);
    ASSERT_EQ(laser->killCount, 3);
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.75); // the laser parks; the surgery hears of it and touches come back
    EXPECT_TRUE(dispatcherOn());
    EXPECT_FALSE(mouth->busy);
    EXPECT_EQ(thumb(6)->opacity(), 255);
    const long taps = timesPlayed(game::kTapSound);

    // While the close-up slides away, the hidden laser is touched and dragged.
    driver.down({967, 169});
    driver.move({900, 200});
    driver.up({900, 200});
    EXPECT_FALSE(laser->dragging);
    EXPECT_TRUE(dispatcherOn());
    driver.advance(1.2);
    EXPECT_EQ(gametest::findLayer<game::Mouth_Jums_Kills>(driver), nullptr);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_EQ(timesPlayed(game::kTapSound), taps) << "the hidden laser was picked";
    EXPECT_EQ(thumb(6)->opacity(), 255); // still the lens's turn
}

TEST_F(MouthLaser, aSecondFingerDoesNotSteerTheLaser)
{
    driver.down(laser->laser->position());
    driver.move({700, 300});
    driver.down({200, 200}, 1);
    driver.move({355 + 155, 323 - 140}, 1); // where germ A would die
    EXPECT_EQ(laser->laser->position(), Vec2(700, 300));
    EXPECT_EQ(laser->killCount, 0);
    driver.up({355, 323}, 1);
    EXPECT_TRUE(laser->dragging);
    driver.up({700, 300});
}

class MouthLens : public MouthTest
{
protected:
    void SetUp() override
    {
        MouthTest::SetUp();
        playToLens();
        ASSERT_EQ(gametest::findLayer<game::Mouth_Jums_Kills>(driver), nullptr);
        ASSERT_EQ(thumb(6)->opacity(), 255);
    }
};

TEST_F(MouthLens, theHoleFollowsTheLensAndItsSoundPlaysAtMostOnceIn166Seconds)
{
    const Vec2 away{750, 550};
    pickAndMove(6, away);
    EXPECT_EQ(mouth->mask.holeStencil->position(), away);
    EXPECT_EQ(mouth->xrayLens->position(), away);
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 1);
    rub(away, 85); // 1.58 s after it started
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 1);
    rub(away, 8); // 1.72 s
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 2);

    // Let go without the broken tooth: the hole closes and the lens flies home.
    lift(away);
    EXPECT_EQ(mouth->mask.holeStencil->position(), game::kOffScreen);
    driver.advance(0.4);
    EXPECT_EQ(thumb(6)->opacity(), 255);
    EXPECT_EQ(mouth->xrayLens->opacity(), 0);
    EXPECT_EQ(gametest::findLayer<game::Teeth_Repair>(driver), nullptr);
}

TEST_F(MouthLens, theBrokenToothUnderTheLensWobblesItAndOpensTheJigsaw)
{
    pickAndMove(6, centre(mouth->brokenTooth), 20);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
    EXPECT_TRUE(mouth->busy);
    EXPECT_FALSE(mouth->dragging);
    EXPECT_GT(mouth->xrayLens->numberOfRunningActions(), 0);
    EXPECT_GT(mouth->mask.holeStencil->numberOfRunningActions(), 0); // the hole wobbles with the lens
    lift();
    driver.advance(0.4);
    EXPECT_EQ(gametest::findLayer<game::Teeth_Repair>(driver), nullptr);
    driver.advance(0.7);
    EXPECT_FLOAT_EQ(mouth->mask.holeStencil->scaleX(), 1);
    EXPECT_FLOAT_EQ(mouth->mask.holeStencil->scaleY(), 1);
    auto* jigsaw = gametest::findLayer<game::Teeth_Repair>(driver);
    ASSERT_NE(jigsaw, nullptr);
    EXPECT_EQ(jigsaw->localZOrder(), 20);
    EXPECT_EQ(mouth->mask.holeStencil->position(), game::kOffScreen);
    driver.advance(0.4);
    EXPECT_EQ(thumb(6)->opacity(), 180);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
}

class MouthJigsaw : public MouthLens
{
protected:
    void SetUp() override
    {
        MouthLens::SetUp();
        jigsaw = findBrokenTooth();
        ASSERT_NE(jigsaw, nullptr);
        driver.advance(0.7);
        ASSERT_TRUE(dispatcherOn());
    }
    Sprite* dragged() const { return static_cast<Sprite*>(jigsaw->draggedPiece()); }
    game::Teeth_Repair* jigsaw = nullptr;
};

TEST_F(MouthJigsaw, theTrayIsShuffledOnTheGamesGeneratorAndTheHintStartsAtPieceOne)
{
    std::array<int, 7> sorted = jigsaw->trayOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 7>{0, 1, 2, 3, 4, 5, 6}));
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(jigsaw->trayThumbs[k]->position(),
                  jigsaw->traySlots[static_cast<std::size_t>(jigsaw->trayOrder[k])]);

    // Each slot from the last down swaps with one at a random index below it.
    engine::Random random(4);
    int order[4] = {0, 1, 2, 3};
    std::vector<int> draws;
    for (int i = 3; i > 0; --i)
        draws.push_back(random.uniformInt(0, i - 1));
    engine::sharedRandom().reseed(4);
    game::Teeth_Repair::randomize(order, 4);
    int expected[4] = {0, 1, 2, 3};
    for (int i = 3, d = 0; i > 0; --i, ++d)
        std::swap(expected[i], expected[draws[static_cast<std::size_t>(d)]]);
    EXPECT_TRUE(std::equal(order, order + 4, expected));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(order[i], i) << "no entry stays where it was"; // a swap always goes below
}

TEST_F(MouthTest, theJigsawsHintStartsAtPieceOnesShuffledSlot)
{
    for (std::uint32_t seed : {1u, 2u, 3u})
    {
        engine::sharedRandom().reseed(seed);
        auto* jigsaw = game::Teeth_Repair::create();
        mouth->addChild(jigsaw, 20);
        EXPECT_EQ(game::globals().TR_Indication->hand->position(), jigsaw->trayThumbs[0]->position());
        EXPECT_EQ(jigsaw->trayThumbs[0]->position(),
                  jigsaw->traySlots[static_cast<std::size_t>(jigsaw->trayOrder[0])]);
        jigsaw->removeFromParent();
    }
}

TEST_F(MouthJigsaw, aPieceLocksInOnlyWithItsCentreInsideItsOwnPlace)
{
    const Rect place0 = jigsaw->placedPieces[0]->boundingBox();
    const Vec2 trayHome = jigsaw->trayThumbs[0]->position();

    // Just outside its place's box: back to its own tray slot.
    driver.down(trayHome);
    driver.move({place0.maxX() + 2, place0.midY()});
    ASSERT_NE(dragged(), nullptr);
    driver.up({place0.maxX() + 2, place0.midY()});
    EXPECT_EQ(timesPlayed("bone_Put.mp3"), 1);
    driver.advance(0.5);
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(jigsaw->trayThumbs[0]->opacity(), 255);
    EXPECT_EQ(jigsaw->trayThumbs[0]->position(), trayHome);
    EXPECT_EQ(jigsaw->placedPieces[0]->opacity(), 0);

    // On piece 2's place: sent back as well.
    dropPiece(jigsaw, 0, jigsaw->places[1]);
    EXPECT_EQ(jigsaw->placedCount, 0);
    EXPECT_EQ(jigsaw->trayThumbs[0]->position(), trayHome);

    // Just inside its own place: locked in.
    dropPiece(jigsaw, 0, {place0.maxX() - 1, place0.midY()});
    EXPECT_EQ(jigsaw->placedCount, 1);
    EXPECT_EQ(jigsaw->placedPieces[0]->opacity(), 255);
    EXPECT_FLOAT_EQ(jigsaw->placedPieces[0]->scaleX(), 1);
    EXPECT_EQ(jigsaw->trayThumbs[0]->position(), game::kOffScreen);

    // Its slot is empty now: a touch there picks nothing.
    driver.down(trayHome);
    EXPECT_FALSE(jigsaw->dragging);
    driver.up(trayHome);
}

TEST_F(MouthJigsaw, sevenPiecesInMakeTheWholeTeethAndTheMouthCloses)
{
    for (int k = 0; k < 6; ++k)
        dropPiece(jigsaw, k, jigsaw->places[static_cast<std::size_t>(k)]);
    EXPECT_FALSE(jigsaw->finishedTeeth->isVisible());
    dropPiece(jigsaw, 6, jigsaw->places[6]);
    EXPECT_EQ(jigsaw->placedCount, 7);
    EXPECT_TRUE(jigsaw->finishedTeeth->isVisible());
    driver.advance(0.3);
    EXPECT_FALSE(mouth->busy); // the surgery has heard
    driver.advance(1.2);
    EXPECT_EQ(gametest::findLayer<game::Teeth_Repair>(driver), nullptr);
    EXPECT_EQ(mouth->mouthOpener->imageFile(), "MS_MouthScal2.png");
    EXPECT_TRUE(mouth->mouthOpener->isVisible());
    EXPECT_FALSE(mouth->mouth->isVisible());
}

TEST_F(MouthJigsaw, aSecondFingerDoesNotCarryThePiece)
{
    const Vec2 from = jigsaw->trayThumbs[2]->position();
    driver.down(from);
    driver.move({600, 300});
    driver.down(jigsaw->trayThumbs[3]->position(), 1);
    driver.move(jigsaw->places[2], 1);
    EXPECT_EQ(dragged()->position(), Vec2(600, 300));
    driver.up(jigsaw->places[2], 1);
    EXPECT_TRUE(jigsaw->dragging);
    EXPECT_EQ(jigsaw->placedCount, 0);
    EXPECT_EQ(jigsaw->trayThumbs[3]->opacity(), 255);
    driver.up({600, 300});
}

} // namespace
} // namespace mouthtest
