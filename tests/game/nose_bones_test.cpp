// The bone game: nothing can be picked before the board is up, each piece fits only its own bone
// within the snap distance, the bar fills a fifth per bone however fast they come, a piece placed
// while it pops in stays placed, and the board leaves after the fifth.
#include "nose_fixture.h"

namespace nosetest
{
namespace
{

class NoseBones : public NoseTest
{
protected:
    void SetUp() override
    {
        NoseTest::SetUp();
        playToStep(3);
    }
};

TEST_F(NoseBones, theBoardOpensAfterTheRevealAndPicksNothingBeforeItIsUp)
{
    revealBones();
    const double revealed = driver.time();
    const long picks = timesPlayed("pick_up_tool.mp3");
    for (int round = 0; round < 2; ++round) // each round of taps takes about 0.6 s
    {
        for (const Sprite* thumb : {nose->tool3Thumb, nose->tool4Thumb, nose->tool5Thumb, nose->tool6Thumb})
            driver.tap(centre(thumb));
        for (const Vec2 home : nose->bones.homes)
            driver.tap(home);
        driver.advance(0.4);
    }
    ASSERT_LT(driver.time() - revealed, 2);
    EXPECT_FALSE(nose->miniGameOn);
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);

    driver.advance(2.1 - (driver.time() - revealed));
    EXPECT_TRUE(nose->miniGameOn);
    EXPECT_FLOAT_EQ(nose->bones.layer->scaleX(), 1);
    // The pieces pop in one after another, spinning once; the last is up 3.7 s after the reveal.
    EXPECT_GT(piece(0)->scaleX(), 0);
    EXPECT_FLOAT_EQ(piece(4)->scaleX(), 0);
    driver.advance(1.65);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(piece(i)->scaleX(), 1) << i;
        EXPECT_FLOAT_EQ(placedBone(i)->scaleX(), 0) << i;
        EXPECT_EQ(piece(i)->position(), nose->bones.homes[static_cast<std::size_t>(i)]);
    }
}

TEST_F(NoseBones, eachPieceFitsOnlyItsOwnBone)
{
    openBoneGame();
    dropPiece(0, target(1)); // piece 1 on the bone of piece 2: home again
    EXPECT_EQ(piece(0)->position(), nose->bones.homes[0]);
    EXPECT_EQ(piece(0)->localZOrder(), 1);
    EXPECT_FLOAT_EQ(piece(0)->scaleX(), 1);
    EXPECT_EQ(nose->bones.count, 0);
    EXPECT_FALSE(nose->dragging);

    dropPiece(0, target(0));
    EXPECT_FLOAT_EQ(piece(0)->scaleX(), 0);
    EXPECT_EQ(nose->bones.count, 1);
    driver.advance(0.35);
    EXPECT_FLOAT_EQ(placedBone(0)->scaleX(), 1);
    EXPECT_EQ(placedBone(0)->position(), target(0)); // the bone, not the piece, exactly there
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 3);  // opener, remover twice; the bone's comes at 0.4 s
    driver.advance(0.1);
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 4);
}

// Dropped with its centre 40 units from its bone on each axis it snaps; 41 units away it goes home.
TEST_F(NoseBones, aPieceSnapsWithin40UnitsOfItsBoneOnEachAxis)
{
    openBoneGame();
    struct Drop
    {
        Vec2 off;
        bool snaps;
    };
    int i = 0;
    for (const Drop d : {Drop{{41, 0}, false}, Drop{{0, -41}, false}, Drop{{40, 40}, true},
                         Drop{{-40, -40}, true}, Drop{{-41, 40}, false}})
    {
        SCOPED_TRACE(testing::Message() << "off " << d.off.x << ", " << d.off.y);
        const int before = nose->bones.count;
        dropPiece(i, target(i) + d.off);
        EXPECT_EQ(nose->bones.count - before, d.snaps ? 1 : 0);
        if (d.snaps) ++i;
    }
}

TEST_F(NoseBones, theBarFillsAFifthForEachBoneInHalfASecond)
{
    openBoneGame();
    for (int i = 0; i < 5; ++i)
    {
        dropPiece(i, target(i));
        driver.advance(0.25);
        EXPECT_GT(nose->bones.progress->percentage(), 20.f * static_cast<float>(i));
        EXPECT_LT(nose->bones.progress->percentage(), 20.f * static_cast<float>(i + 1));
        driver.advance(0.27);
        EXPECT_FLOAT_EQ(nose->bones.progress->percentage(), 20.f * static_cast<float>(i + 1));
    }
}

// Two bones placed close together: the bar still ends where the count says.
TEST_F(NoseBones, twoBonesPlacedCloseTogetherStillFillTheBarToTheirCount)
{
    openBoneGame();
    dropPiece(0, target(0));
    driver.advance(0.1);
    dropPiece(1, target(1));
    driver.advance(0.6);
    EXPECT_FLOAT_EQ(nose->bones.progress->percentage(), 40);
    for (int i = 2; i < 5; ++i)
        dropPiece(i, target(i));
    driver.advance(0.6);
    EXPECT_FLOAT_EQ(nose->bones.progress->percentage(), 100);
}

// A piece placed while it still pops in stays placed: it does not grow back on its bone to be
// placed a second time, and the board leaves only after all five bones.
TEST_F(NoseBones, aPiecePlacedWhileItPopsInStaysPlaced)
{
    revealBones();
    driver.advance(2.7); // piece 3 (index 2) is growing and spinning
    ASSERT_TRUE(nose->miniGameOn);
    ASSERT_GT(piece(2)->scaleX(), 0);
    driver.down(centre(piece(2)));
    driver.move(target(2));
    ASSERT_GT(piece(2)->numberOfRunningActions(), 0);
    driver.up(target(2));
    EXPECT_EQ(nose->bones.count, 1);
    driver.advance(1);
    EXPECT_FLOAT_EQ(piece(2)->scaleX(), 0);
    dropPiece(2, target(2)); // nothing there to pick
    EXPECT_EQ(nose->bones.count, 1);

    for (int i : {0, 1, 3})
        dropPiece(i, target(i));
    EXPECT_EQ(nose->bones.count, 4);
    driver.advance(3);
    EXPECT_TRUE(nose->miniGameOn); // one bone is still missing: the board stays
    EXPECT_FLOAT_EQ(nose->bones.layer->scaleX(), 1);
    EXPECT_EQ(nose->step, 3);
    dropPiece(4, target(4));
    EXPECT_EQ(nose->bones.count, 5);
}

TEST_F(NoseBones, afterTheFifthBoneTheBoardLeavesAndThePickerIsNext)
{
    openBoneGame();
    for (int i = 0; i < 5; ++i)
        dropPiece(i, target(i));
    EXPECT_FLOAT_EQ(nose->tool3Thumb->scaleX(), 1); // back in the panel, used up
    EXPECT_EQ(nose->tool3Thumb->opacity(), 254);
    driver.advance(2);
    EXPECT_FLOAT_EQ(nose->bones.layer->scaleX(), 1);
    EXPECT_EQ(nose->step, 3);
    driver.advance(0.55);
    EXPECT_FLOAT_EQ(nose->bones.layer->scaleX(), 0);
    EXPECT_FALSE(nose->miniGameOn);
    EXPECT_EQ(nose->step, 4);
    EXPECT_EQ(lipsImage(), face("C%d_lips_pain.png")); // the reveal's face, all through the game
    driver.advance(1.5);
    EXPECT_GT(game::globals().NS_hand->hand->opacity(), 0); // from the picker to the germs
}

TEST_F(NoseBones, aSecondFingerCannotPickAnotherPieceWhileOneIsHeld)
{
    openBoneGame();
    driver.down(centre(piece(0)), 0);
    driver.move({400, 400}, 0);
    driver.down(centre(piece(1)), 1);
    driver.move(target(1), 1);
    driver.up(target(1), 1);
    EXPECT_EQ(piece(1)->position(), nose->bones.homes[1]);
    EXPECT_EQ(nose->bones.count, 0);
    EXPECT_EQ(nose->bones.picked, 0);
    driver.move(target(0), 0);
    driver.up(target(0), 0);
    EXPECT_EQ(nose->bones.count, 1);
}

} // namespace
} // namespace nosetest
