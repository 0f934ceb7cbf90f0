// The whole ear surgery, from the chooser's ear hospital to the stamped report card, played with
// touches only.
#include "ear_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Level_Screen.h"
#include "game/scenes/Report_Card.h"

namespace eartest
{
namespace
{

class EarFromTheChooser : public EarTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Level_Screen::createScene());
        driver.advance(1.1);
        driver.tap({782, 159}); // the ear hospital, where the ambulance waits
        driver.advance(1.2);    // the fade
        ear = gametest::findLayer<game::Ear_Surgery>(driver);
        ASSERT_NE(ear, nullptr);
        ASSERT_TRUE(dispatcherOn());
        driver.advance(1.1);
    }
};

TEST_F(EarFromTheChooser, theWholeSurgeryEndsOnTheReportCardWithTheEarStamped)
{
    EXPECT_EQ(sceneClass(), "Ear_Surgery");
    openLeftEar();
    openRightEar();
    ASSERT_EQ(ear->step, 2);
    cleanBothEars();
    ASSERT_EQ(ear->step, 3);
    mixAndDrip();
    ASSERT_EQ(ear->step, 4);
    killAllGerms();
    ASSERT_EQ(ear->step, 5);
    suck(ear->leftEar);
    suck(ear->rightEar);
    driver.advance(0.5);
    ASSERT_EQ(ear->step, 6);
    lensOver(ear->leftNerve);
    ASSERT_TRUE(ear->miniGameOn);
    for (int k = 0; k < 3; ++k)
        joinStrand(k);
    EXPECT_EQ(ear->nerves.joined, 10);
    EXPECT_EQ(store().getInteger("stamp_good0"), 0);

    driver.advance(2.6); // the panel closes, then the closing
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png"));
    EXPECT_EQ(game::globals().ES_report.get(), nullptr);
    driver.advance(3.1);
    ASSERT_NE(game::globals().ES_report.get(), nullptr);
    EXPECT_EQ(game::globals().ES_report->parent(), ear);
    EXPECT_EQ(store().getInteger("stamp_good0"), 1);
    EXPECT_TRUE(game::globals().ES_setting->open);
    driver.advance(2);
    EXPECT_TRUE(game::globals().ES_report->stampMarks[0]->isVisible());
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png")); // the patient stays happy

    // Every effect of the treatment played, the drops four times per ear.
    EXPECT_EQ(timesPlayed("earOpen.mp3"), 2);
    EXPECT_EQ(timesPlayed("sucking_sound_1.mp3"), 4);
    EXPECT_EQ(timesPlayed("tap_item.mp3"), 3 + 3);
    EXPECT_EQ(timesPlayed("mixing.mp3"), 1);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 8);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
    EXPECT_EQ(timesPlayed("woosh.mp3"), 3);
    for (const char* kill : {"kill_germs_1.mp3", "kill_germs_2.mp3", "kill_germs_3.mp3"})
        EXPECT_EQ(timesPlayed(kill), 2) << kill;
    EXPECT_EQ(ear->leftInjury->opacity(), 0);
    EXPECT_EQ(ear->rightInjury->opacity(), 0);
    EXPECT_EQ(ear->leftGreenDirt->opacity(), 0);
    EXPECT_EQ(ear->rightGreenDirt->opacity(), 0);
}

} // namespace
} // namespace eartest
