// The whole nose surgery, from the chooser's nose hospital to the stamped report card, played with
// touches only, and the face of each moment with how long it is held.
#include "nose_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Level_Screen.h"
#include "game/scenes/Report_Card.h"

namespace nosetest
{
namespace
{

class NoseFromTheChooser : public NoseTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Level_Screen::createScene());
        driver.advance(1.1);
        driver.tap({421, 623}); // the nose hospital, at the far end of the road
        for (int frame = 0; frame < 60 * 8 && !(nose && dispatcherOn()); ++frame)
        {
            driver.tick();
            nose = gametest::findLayer<game::Nose_Surgery>(driver);
        }
        ASSERT_NE(nose, nullptr);
        ASSERT_TRUE(dispatcherOn());
        driver.advance(1.1);
    }
};

TEST_F(NoseFromTheChooser, theWholeSurgeryEndsOnTheReportCardWithTheNoseStamped)
{
    EXPECT_EQ(sceneClass(), "Nose_Surgery");
    EXPECT_EQ(game::globals().selectedLevel, 4);
    openNose();
    ASSERT_EQ(nose->step, 2);
    removeBothBubbles();
    ASSERT_EQ(nose->step, 3);
    openBoneGame();
    ASSERT_TRUE(nose->miniGameOn);
    placeAllBones();
    ASSERT_EQ(nose->step, 4);
    carryAllGerms();
    ASSERT_EQ(nose->step, 5);
    giveDrops();
    ASSERT_EQ(nose->step, 6);
    towelBothSpots();
    EXPECT_EQ(store().getInteger("stamp_good3"), 0);

    driver.advance(5.1);
    ASSERT_NE(game::globals().NS_report.get(), nullptr);
    EXPECT_EQ(store().getInteger("stamp_good3"), 1);
    for (int other = 0; other < 3; ++other)
        EXPECT_EQ(store().getInteger("stamp_good" + std::to_string(other)), 0);
    EXPECT_TRUE(game::globals().NS_setting->open);
    driver.advance(2);
    EXPECT_TRUE(game::globals().NS_report->stampMarks[3]->isVisible());
    EXPECT_FALSE(game::globals().NS_report->stampMarks[0]->isVisible());

    // Every effect of the treatment played.
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 1);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 8);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), 6 + 1 + 5); // tools 1–6 (the remover twice), five pieces
    int kills = 0;
    for (int n = 1; n <= 4; ++n)
        kills += static_cast<int>(timesPlayed("kill_germs_" + std::to_string(n) + ".mp3"));
    EXPECT_EQ(kills, 4);
    for (const Sprite* gone : {nose->leftBubble, nose->rightBubble, nose->leftInjury, nose->rightInjury,
                               nose->leftDirtSpot, nose->rightDirtSpot})
        EXPECT_EQ(gone->opacity(), 0);
    EXPECT_EQ(nose->bones.progress->percentage(), 100);
}

// The expression of each moment and how long it lasts before the blink brings the normal face back
// (a negative hold: the blink timer stays stopped).
TEST_F(NoseTest, eachMomentShowsItsFaceForItsTime)
{
    const char *sad = "C%d_lips_sad.png", *pain = "C%d_lips_pain.png", *happy = "C%d_lips_happy.png";
    const auto holds = [&](const char* lips, double seconds, const char* moment)
    { gametest::expectFaceHeld(driver, *nose, lips, seconds, moment); };
    driver.down(centre(nose->tool1Thumb));
    holds(sad, -1, "a tool picked up");
    driver.up(centre(nose->tool1Thumb));
    holds(sad, 3, "a missed drop");

    driver.drag(centre(nose->tool1Thumb),
                fingerFor(nose->tool1Thumb, nose->openerTip, centre(nose->closeUpFront)), 0.3);
    holds(pain, 3, "the opener");
    removeBubble(nose->leftBubble);
    holds(sad, -1, "the left bubble");
    driver.advance(3.6);
    removeBubble(nose->rightBubble);
    holds(sad, -1, "the right bubble");
    driver.advance(3.6);
    revealBones();
    holds(pain, -1, "the bones found");
    driver.advance(3.8);
    placeAllBones();
    holds(pain, -1, "through the bone game");
    carryAllGerms();
    holds(sad, -1, "the germs on the plate");
    giveDrops();
    holds(sad, -1, "the drops");
    towelBothSpots();
    EXPECT_EQ(lipsImage(), face(happy));
    EXPECT_TRUE(nose->isBlinking()); // it would end the smile after 3 s ...
    driver.advance(2.1);
    holds(happy, -1, "the closing"); // ... but the closing's happy face stops it after 2 s
    driver.advance(10);
    holds(happy, -1, "on the report card");
}

} // namespace
} // namespace nosetest
