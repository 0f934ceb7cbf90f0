// The x-ray lens and the nerve repair: the hole follows the lens, the x-ray sound at most once a
// second, either nerve revealed, strands joined from either end, and a drag that outlives its finger.
#include "ear_fixture.h"

namespace eartest
{
namespace
{

class EarLens : public EarTest
{
protected:
    void SetUp() override
    {
        EarTest::SetUp();
        playToStep(6);
    }
};

TEST_F(EarLens, theHoleFollowsTheLensAndTheXraySoundPlaysAtMostOnceASecond)
{
    driver.down(centre(ear->tool6Thumb));
    EXPECT_EQ(ear->lens->localZOrder(), 10);
    for (int frame = 0; frame < 150; ++frame) // 2.5 s over the forehead, away from the nerves
    {
        const Vec2 p{480.f + static_cast<float>(frame % 40) * 3, 620};
        driver.move(p);
        ASSERT_EQ(ear->lens->position(), p);
        ASSERT_EQ(ear->mask.holeStencil->position(), p);
    }
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 3);
    driver.up({500, 620});
    EXPECT_EQ(ear->lens->position(), game::kOffScreen);
    EXPECT_EQ(ear->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(ear->tool6Thumb->scaleX(), 1);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 0);
    EXPECT_FALSE(ear->miniGameOn);

    // The next pick starts again from the panel.
    driver.down(centre(ear->tool6Thumb));
    EXPECT_TRUE(ear->dragging);
    driver.up(centre(ear->tool6Thumb));
}

class EarLensOnNerve : public EarLens, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EarLensOnNerve, theLensRevealsTheNerveItFindsAndOpensTheRepair)
{
    const bool left = GetParam();
    Sprite* nerve = left ? ear->leftNerve : ear->rightNerve;
    Sprite* other = left ? ear->rightNerve : ear->leftNerve;
    driver.down(centre(ear->tool6Thumb));
    driver.move(centre(nerve));
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
    EXPECT_EQ(nerve->opacity(), 254);
    EXPECT_FALSE(ear->dragging);
    driver.move(centre(other)); // the lens is no longer in the hand
    driver.up(centre(other));
    EXPECT_EQ(other->opacity(), 255);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);

    driver.advance(0.6);
    EXPECT_EQ(ear->lens->position(), left ? Vec2(160, 465) : Vec2(830, 474));
    EXPECT_EQ(ear->mask.holeStencil->position(), ear->lens->position());
    driver.advance(1.5);
    EXPECT_TRUE(ear->miniGameOn);
    EXPECT_FLOAT_EQ(ear->nerves.panel->scaleX(), 1);
    driver.advance(0.3);
    EXPECT_EQ(ear->lens->position(), game::kOffScreen);
    EXPECT_EQ(ear->mask.holeStencil->position(), game::kOffScreen);
}

INSTANTIATE_TEST_SUITE_P(EarNerves, EarLensOnNerve, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "left" : "right"; });

class EarNerveRepair : public EarLens
{
protected:
    void SetUp() override
    {
        EarLens::SetUp();
        lensOver(ear->leftNerve);
        ASSERT_TRUE(ear->miniGameOn);
    }
    Vec2 firstEnd(int k) const { return endPoint(ear->nerves.firstEnds[static_cast<std::size_t>(k)]); }
    Vec2 secondEnd(int k) const { return endPoint(ear->nerves.secondEnds[static_cast<std::size_t>(k)]); }
    bool isJoined(int k) const
    {
        return ear->nerves.wholeStrands[static_cast<std::size_t>(k)]->scaleX() == 1;
    }
};

TEST_F(EarNerveRepair, strandsJoinFromEitherEndAndOnlyAtTheirOwnOtherEnd)
{
    // From strand 0's first end to strand 1's second end: nothing, and the drag goes on.
    const long taps = timesPlayed("tap_item.mp3");
    driver.down(firstEnd(0));
    EXPECT_EQ(timesPlayed("tap_item.mp3"), taps + 1);
    driver.move(secondEnd(1));
    EXPECT_TRUE(ear->dragging);
    EXPECT_FALSE(isJoined(0));
    EXPECT_FALSE(isJoined(1));
    driver.move(secondEnd(0));
    driver.up(secondEnd(0));
    EXPECT_TRUE(isJoined(0));
    EXPECT_EQ(ear->nerves.firstEnds[0]->scaleX(), 0);
    EXPECT_EQ(ear->nerves.secondEnds[0]->scaleX(), 0);
    EXPECT_EQ(timesPlayed("woosh.mp3"), 1);
    driver.advance(0.4);
    EXPECT_FLOAT_EQ(ear->nerves.progress->percentage(), 33.5f);

    joinStrand(1, false); // from its second end
    EXPECT_TRUE(isJoined(1));
    EXPECT_FLOAT_EQ(ear->nerves.progress->percentage(), 67);
    EXPECT_EQ(ear->step, 6);

    // A joined strand's ends are gone: touching them starts nothing.
    driver.down(firstEnd(0));
    EXPECT_FALSE(ear->dragging);
    driver.up(firstEnd(0));

    joinStrand(2);
    EXPECT_EQ(ear->nerves.joined, 10);
    EXPECT_FLOAT_EQ(ear->nerves.progress->percentage(), 100); // 100.5 is shown as full
    // The lens is used up at once, not only when the panel has closed.
    EXPECT_EQ(ear->tool6Thumb->opacity(), 254);
    driver.advance(1.2);
    EXPECT_FALSE(ear->miniGameOn);
    driver.tap(centre(ear->tool6Thumb));
    EXPECT_FALSE(ear->dragging);
    driver.advance(1.1);
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png"));
}

TEST_F(EarNerveRepair, aDragLetGoHalfWayStaysOnAndTheNextFingerCarriesItOn)
{
    const Vec2 from = firstEnd(2), to = secondEnd(2);
    const Vec2 halfWay = (from + to) / 2;
    driver.drag(from, halfWay, 0.2);
    EXPECT_TRUE(ear->dragging);
    EXPECT_EQ(ear->nerves.currentStrand, 2);
    EXPECT_EQ(ear->nerves.panel->convertToWorldSpace(ear->nerves.probe->position()), halfWay);

    driver.advance(1);
    driver.down({300, 150}, 1); // on no end: the strand stays chosen
    driver.move({320, 160}, 1);
    EXPECT_EQ(ear->nerves.panel->convertToWorldSpace(ear->nerves.probe->position()), Vec2(320, 160));
    driver.move(to, 1);
    EXPECT_TRUE(isJoined(2));
    EXPECT_FALSE(ear->dragging);
    driver.up(to, 1);
}

} // namespace
} // namespace eartest
