// The whole mouth surgery from the chooser's mouth hospital to the stamped report card, played with
// touches only; and leaving it through the settings overlay in the middle of a drag, in the scene
// and in each mini scene, leaves no looped sound behind.
#include "mouth_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Level_Screen.h"
#include "game/scenes/Report_Card.h"

namespace mouthtest
{
namespace
{

class MouthFromTheChooser : public MouthTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Level_Screen::createScene());
        driver.advance(1.1);
        driver.tap({371, 242}); // the mouth hospital
        for (int i = 0; i < 20 * 60 && sceneClass() != "Mouth_Surgery"; ++i)
            driver.tick();
        driver.advance(1.1); // the fade
        mouth = gametest::findLayer<game::Mouth_Surgery>(driver);
        ASSERT_NE(mouth, nullptr);
        ASSERT_EQ(game::globals().selectedLevel, 2);
        ASSERT_TRUE(dispatcherOn());
    }
};

TEST_F(MouthFromTheChooser, theWholeSurgeryEndsOnTheReportCardWithTheMouthStamped)
{
    playToLens();
    auto* jigsaw = findBrokenTooth();
    ASSERT_NE(jigsaw, nullptr);
    driver.advance(0.7);
    placeAll(jigsaw);
    EXPECT_EQ(store().getInteger("stamp_good1"), 0);

    driver.advance(2.4); // the mouth closes; the hooks leave
    EXPECT_FALSE(mouth->mouthOpener->isVisible());
    EXPECT_EQ(mouth->nose->position(), Vec2(437, 368));
    for (int tool = 2; tool <= 6; ++tool)
        EXPECT_EQ(thumb(tool)->position().y, -300) << tool;
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png"));
    EXPECT_EQ(game::globals().MS_report.get(), nullptr);

    driver.advance(3.1);
    EXPECT_EQ(mouth->panel->position(), Vec2(514, -300));
    ASSERT_NE(game::globals().MS_report.get(), nullptr);
    EXPECT_EQ(game::globals().MS_report->parent(), mouth);
    EXPECT_EQ(game::globals().MS_report->localZOrder(), 100);
    EXPECT_EQ(store().getInteger("stamp_good1"), 1);
    EXPECT_TRUE(game::globals().stn_Mouth_Surgery->open);
    driver.advance(2);
    EXPECT_TRUE(game::globals().MS_report->stampMarks[1]->isVisible());

    // What the child heard on the way.
    EXPECT_EQ(timesPlayed("teeth_Machine.mp3"), 1);
    EXPECT_EQ(timesPlayed("spray.mp3"), 1);
    EXPECT_EQ(timesPlayed("x_ray_revel.mp3"), 1);
    for (const char* death : {"liceDie1.mp3", "liceDie2.mp3", "liceDie3.mp3"})
        EXPECT_EQ(timesPlayed(death), 1) << death;
    EXPECT_EQ(timesPlayed("bone_pick.mp3"), 7);
    EXPECT_EQ(timesPlayed("bone_Put.mp3"), 7);
    EXPECT_EQ(timesPlayed("entry_Sound.mp3"), 10);
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{});
}

// Leaving through the settings overlay while a finger holds something: the scene change sends the
// finger no lift, so the scene stops its looped sounds as it goes.
class MouthLeftMidDrag : public MouthTest
{
protected:
    void leave(bool byLevelButton)
    {
        if (byLevelButton)
            driver.tap({969, 510}, 1); // a second finger on the unfolded level button
        else
            driver.back();
        driver.advance(1.5);
        EXPECT_EQ(sceneClass(), "loading_add");
        EXPECT_EQ(loopsPlaying(), std::vector<std::string>{});
    }
    void unfoldSettings()
    {
        driver.tap({969, 698});
        driver.advance(2);
    }
};

TEST_F(MouthLeftMidDrag, noLoopedSoundOutlivesTheScene)
{
    struct Case
    {
        const char* where;
        std::function<void()> holdSomething;
    };
    const Case cases[] = {
        {"the machine",
         [this] {
             pickAndMove(3, {500, 600});
         }},
        {"the spray",
         [this] {
             pickAndMove(4, {500, 600});
         }},
        {"the laser",
         [this]
         {
             auto* laser = gametest::findLayer<game::Mouth_Jums_Kills>(driver);
             driver.down(laser->laser->position());
             driver.move({700, 300});
         }},
        {"a jigsaw piece",
         [this]
         {
             auto* jigsaw = gametest::findLayer<game::Teeth_Repair>(driver);
             driver.down(jigsaw->trayThumbs[0]->position());
             driver.move({600, 300});
         }},
    };
    for (bool byLevelButton : {false, true})
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(std::string(cases[i].where) + (byLevelButton ? ", level button" : ", back key"));
            audio().stopAllEffects();
            driver.start(game::Mouth_Surgery::createScene());
            mouth = gametest::findLayer<game::Mouth_Surgery>(driver);
            driver.advance(2.1); // the back key is on
            openMouth();
            brushTooth();
            if (i >= 1) cleanGermTeeth();
            if (i >= 2)
            {
                sprayTongue();
                ASSERT_NE(openLaser(), nullptr);
            }
            if (i >= 3)
            {
                killGerms(gametest::findLayer<game::Mouth_Jums_Kills>(driver));
                driver.advance(2.5);
                ASSERT_NE(findBrokenTooth(), nullptr);
                driver.advance(0.7);
            }
            if (byLevelButton) unfoldSettings();
            cases[i].holdSomething();
            leave(byLevelButton);
        }
}

} // namespace
} // namespace mouthtest
