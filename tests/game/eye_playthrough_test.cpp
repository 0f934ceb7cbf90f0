// The whole eye surgery, from the chooser's eye hospital to the stamped report card, played with
// touches only.
#include "eye_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Level_Screen.h"
#include "game/scenes/Report_Card.h"

namespace eyetest
{
namespace
{

// Reaches the surgery through the chooser scene. This SetUp replaces the base one without calling
// it, so it has to fill `eye` itself before any inherited helper touches it.
class EyeFromTheChooser : public EyeTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Level_Screen::createScene());
        driver.advance(1.1);
        driver.tap({791, 553}); // the eye hospital: the ambulance drives there
        // Ticks until the surgery layer exists, for at most 40 s at 60 frames a second; if the
        // time runs out, the null check below reports it.
        for (int i = 0; i < 40 * 60 && !gametest::findLayer<game::Eye_Surgery>(driver); ++i)
            driver.tick();
        driver.advance(1.2); // the fade
        eye = gametest::findLayer<game::Eye_Surgery>(driver);
        ASSERT_NE(eye, nullptr);
        ASSERT_TRUE(dispatcherOn());
    }
};

TEST_F(EyeFromTheChooser, theWholeSurgeryEndsOnTheReportCardWithTheEyeStamped)
{
    EXPECT_EQ(sceneClass(), "Eye_Surgery");
    wipeBoth();
    // Each step needs the one before it, so these checks are ASSERTs: the first step left undone
    // ends the test there.
    ASSERT_EQ(eye->waterCleaned, 2);
    bandage();
    ASSERT_EQ(eye->injury2->opacity(), 0);
    pluck();
    ASSERT_EQ(eye->tool(4)->opacity(), 255);
    scoopBoth();
    ASSERT_EQ(eye->dirtCleaned, 2);
    ASSERT_EQ(eye->tool(5)->opacity(), 255);
    dropperOnEye();
    ASSERT_NE(closeUp(), nullptr);
    cleaningDrops();
    ASSERT_EQ(closeUp()->tool(2)->opacity(), 255);
    cleaningSpray();
    ASSERT_EQ(closeUp()->tool(3)->opacity(), 255);
    cleaningLaser();
    ASSERT_EQ(closeUp()->germsKilled, 3);
    cleaningSyringe();
    ASSERT_EQ(closeUp()->tool(5)->opacity(), 255);
    cleaningHairs();
    ASSERT_EQ(closeUp(), nullptr);
    // An opacity of 250, not 255, marks an eye as cleaned; the right eye gets the same mark after
    // its own close-up.
    ASSERT_EQ(eye->leftEyeBall->opacity(), 250);
    cleanOneEye();
    ASSERT_EQ(eye->rightEyeBall->opacity(), 250);
    driver.advance(1.5);
    ASSERT_EQ(eye->tool(6)->opacity(), 255);

    driver.tap(centre(eye->tool(6)));
    driver.advance(1.1);
    driver.tap(centre(eye->eyeColourButtons[2]));
    EXPECT_EQ(eye->leftEyeBall->imageFile(), "ES_Panal_Eyeball_3.png");
    ASSERT_EQ(eye->tool(7)->opacity(), 255);
    driver.tap(centre(eye->tool(7)));
    driver.advance(1.1);
    for (int stage = 0; stage < 2; ++stage)
    {
        // rightGlass counts from 1 while the thumbs count from 0: a value of 3 taps
        // glassesThumbs[2]. It is read afresh for each stage.
        const int pass = eye->rightGlass;
        driver.tap(eye->glassesPanel->convertToWorldSpace(
            eye->glassesThumbs[static_cast<std::size_t>(pass - 1)]->position()));
        driver.advance(stage == 0 ? 4.2 : 3.0);
        ASSERT_EQ(eye->glassStage, stage + 1);
    }
    ASSERT_EQ(eye->tool(8)->opacity(), 255);
    driver.tap(centre(eye->tool(8)));
    driver.advance(0.6);
    driver.tap(eye->sunglassPanel->convertToWorldSpace(eye->sunglassThumbs[1]->position()));
    EXPECT_TRUE(eye->sunglasses->isVisible());
    driver.tap(eye->sunglassPanel->convertToWorldSpace(eye->sunglassClose->position()));
    // Closing the panel must not award the stamp at once; it is stored at some point in the 3.1 s
    // that follow.
    EXPECT_EQ(store().getInteger("stamp_good2"), 0);
    driver.advance(3.1);
    ASSERT_NE(game::globals().Eye_S_report.get(), nullptr);
    EXPECT_EQ(store().getInteger("stamp_good2"), 1);
    EXPECT_TRUE(game::globals().stn_Eye_Surgery->open);
}

} // namespace
} // namespace eyetest
