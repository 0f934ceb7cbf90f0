// The germ mini-game: the close-up of each ear with its own three germs, kills that count once, the
// record of a finished ear, and a finished ear that the germ tool no longer opens.
#include "ear_fixture.h"

namespace eartest
{
namespace
{

class EarGerms : public EarTest
{
protected:
    void SetUp() override
    {
        EarTest::SetUp();
        playToStep(4);
    }
    static std::vector<int> opacities(const std::array<engine::SkeletonAnimation*, 5>& germs)
    {
        return {germs[0]->opacity(), germs[1]->opacity(), germs[2]->opacity()};
    }
};

TEST_F(EarGerms, eachEarOpensItsOwnGermsAndTheStepEndsWithBothEars)
{
    germToolOn(ear->rightEarDirt); // either ear may come first
    EXPECT_TRUE(ear->miniGameOn);
    EXPECT_FLOAT_EQ(ear->germs.panel->scaleX(), 1);
    EXPECT_EQ(opacities(ear->germs.right), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(opacities(ear->germs.left), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ear->rightEarDirt->opacity(), 254);

    // A hidden germ of the other ear does not react.
    driver.tap(centre(ear->germs.left[1]));
    EXPECT_EQ(timesPlayed("kill_germs_2.mp3"), 0);

    driver.tap(centre(ear->germs.right[0]));
    EXPECT_EQ(timesPlayed("kill_germs_1.mp3"), 1);
    EXPECT_EQ(ear->germs.right[0]->opacity(), 254);
    // The first kill already removes both small germs on that ear in the scene.
    EXPECT_EQ(ear->rightEarGerms[0]->scaleX(), 0);
    EXPECT_EQ(ear->rightEarGerms[1]->scaleX(), 0);
    EXPECT_GT(ear->leftEarGerms[0]->scaleX(), 0);
    driver.tap(centre(ear->germs.right[0])); // dead and shrinking: killed once
    EXPECT_EQ(timesPlayed("kill_germs_1.mp3"), 1);

    driver.tap(centre(ear->germs.right[1]));
    driver.tap(centre(ear->germs.right[2]));
    EXPECT_EQ(ear->germs.right[0]->tag(), 100);
    EXPECT_EQ(ear->step, 4);
    driver.advance(1.1);
    EXPECT_FALSE(ear->miniGameOn);
    EXPECT_FLOAT_EQ(ear->germs.panel->scaleX(), 0);
    EXPECT_FLOAT_EQ(ear->tool4Thumb->scaleX(), 1); // back in the panel for the other ear
    EXPECT_EQ(ear->tool4Thumb->opacity(), 255);

    germToolOn(ear->leftEarDirt);
    EXPECT_EQ(opacities(ear->germs.left), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(opacities(ear->germs.right), (std::vector<int>{0, 0, 0}));
    killGerms(ear->germs.left);
    EXPECT_EQ(ear->germs.left[0]->tag(), 10);
    EXPECT_EQ(ear->step, 5);
    EXPECT_EQ(ear->tool4Thumb->opacity(), 254);
    EXPECT_FALSE(ear->miniGameOn);
    EXPECT_EQ(ear->leftEarGerms[0]->scaleX(), 0);
}

// Picking the germ tool makes both ears drop zones again; an ear whose germs are all dead stays
// closed, so the tool cannot open an empty close-up that nothing would close.
TEST_F(EarGerms, anEarAlreadyFreedOfGermsIsNotOpenedAgain)
{
    germToolOn(ear->leftEarDirt);
    killGerms(ear->germs.left);
    ASSERT_EQ(ear->germs.left[0]->tag(), 10);

    germToolOn(ear->leftEarDirt);
    EXPECT_FALSE(ear->miniGameOn);
    EXPECT_FLOAT_EQ(ear->germs.panel->scaleX(), 0);
    EXPECT_EQ(ear->tool4->position(), game::kOffScreen); // a miss: the tool is home
    EXPECT_FLOAT_EQ(ear->tool4Thumb->scaleX(), 1);
    EXPECT_EQ(ear->step, 4);

    germToolOn(ear->rightEarDirt); // the other ear still opens
    EXPECT_TRUE(ear->miniGameOn);
    killGerms(ear->germs.right);
    EXPECT_EQ(ear->step, 5);
}

} // namespace
} // namespace eartest
