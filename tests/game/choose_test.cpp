// The patient choice: its lost first second, the back key, the home button, and exactly one
// name-and-age overlay at a time.
#include "GameTest.h"

#include "game/scenes/Character_Choose.h"
#include "game/scenes/Name_Screen.h"

namespace
{
using namespace gametest;
using engine::Vec2;

// Design points with y running upwards. The index is one less than the patient number the tap
// records: kPatients[3] at (692, 209) gives selected_character 4.
constexpr Vec2 kPatients[4] = {{289, 563}, {692, 563}, {289, 209}, {692, 209}};
constexpr Vec2 kHome{74, 707};

class Choose : public GameTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Character_Choose::createScene());
        choose = findLayer<game::Character_Choose>(driver);
        ASSERT_NE(choose, nullptr);
    }
    // Counts by class name over the whole tree, so a second overlay would show up as 2. A lookup
    // by tag yields a single node and could not tell one overlay from two.
    std::size_t overlays() const
    {
        return driver.findAll([](const engine::Node* n) { return n->className() == "Name_Screen"; }).size();
    }
    game::Character_Choose* choose = nullptr;
};

// The 3 is what selected_character holds before a choice. Patient 1 is tapped at 0.8 s, so a tap
// that got through would have turned it into 1. The further 0.3 s brings the clock to 1.1 s, past
// the lost second.
TEST_F(Choose, tapsInTheFirstSecondAreLost)
{
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.8);
    driver.tap(kPatients[0]);
    EXPECT_FALSE(game::globals().isNameOpen);
    EXPECT_EQ(game::globals().selected_character, 3);
    driver.advance(0.3);
    EXPECT_TRUE(dispatcherOn());
}

TEST_F(Choose, eachPatientIsRecordedAndOpensTheOverlayAfterItsPress)
{
    for (int n = 1; n <= 4; ++n)
    {
        // Each round needs reset globals and a new scene, because the isNameOpen left true by the
        // round before would make the next tap ignored. The choose pointer still belongs to the
        // scene from SetUp, so this loop reads the driver and the globals instead.
        engine::TestDriver fresh;
        game::globals().reset();
        driver.start(game::Character_Choose::createScene());
        SCOPED_TRACE(n);
        driver.advance(1.1);
        driver.tap(kPatients[n - 1]);
        EXPECT_EQ(game::globals().selected_character, n);
        EXPECT_TRUE(game::globals().isNameOpen);
        EXPECT_EQ(timesPlayed("tap button.mp3"), 1);
        EXPECT_EQ(overlays(), 0u); // the press runs first
        driver.advance(0.45);
        ASSERT_EQ(overlays(), 1u);
        engine::Node* overlay = driver.findByTag(game::Character_Choose::kNameOverlayTag);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->className(), "Name_Screen");
        EXPECT_EQ(overlay->localZOrder(), 20);
    }
}

TEST_F(Choose, furtherTapsWhileTheOverlayIsOpenAreIgnored)
{
    driver.advance(1.1);
    driver.tap(kPatients[1]);
    // This tap lands before the overlay exists, while the first press is still running and
    // isNameOpen is already true. The recorded patient must stay 2 and not become 3.
    driver.tap(kPatients[2]);
    driver.advance(0.5);
    EXPECT_EQ(game::globals().selected_character, 2);
    EXPECT_EQ(overlays(), 1u);
}

TEST_F(Choose, theBackKeyIsDeadForTwoSecondsThenGoesToTheTitle)
{
    driver.advance(1.5);
    driver.back();
    EXPECT_EQ(sceneClass(), "Character_Choose");
    EXPECT_FALSE(engine::director().isTransitioning());
    // 1.5 s and 0.6 s make 2.1 s, just past the dead time of the key. Touches came on a second
    // earlier.
    driver.advance(0.6);
    driver.back();
    EXPECT_TRUE(engine::director().isTransitioning());
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Main_Screen");
}

TEST_F(Choose, theBackKeyClosesTheOverlayAndKeepsTheChosenPatient)
{
    driver.advance(1.1);
    driver.tap(kPatients[3]);
    driver.advance(2.0); // overlay open, its touches on, the keyboard of the choice on
    ASSERT_EQ(overlays(), 1u);

    // At 3.1 s the choice's own back key is live too, so one press must close the overlay without
    // also leaving for the title.
    driver.back();
    EXPECT_EQ(overlays(), 0u);
    EXPECT_FALSE(game::globals().isNameOpen);
    EXPECT_EQ(game::globals().selected_character, 4);
    EXPECT_EQ(sceneClass(), "Character_Choose");

    driver.back(); // within 2 s of closing: nothing
    EXPECT_FALSE(engine::director().isTransitioning());
    EXPECT_EQ(sceneClass(), "Character_Choose");

    driver.tap(kPatients[0]); // a new tap opens a new overlay
    driver.advance(0.45);
    EXPECT_EQ(overlays(), 1u);
    EXPECT_EQ(game::globals().selected_character, 1);
}

TEST_F(Choose, backDuringAPatientsPressCancelsTheOverlayItWouldOpen)
{
    driver.advance(2.1); // the keyboard is on
    driver.tap(kPatients[0]);
    ASSERT_TRUE(game::globals().isNameOpen);
    driver.back(); // the press animation is still running
    EXPECT_FALSE(game::globals().isNameOpen);

    driver.advance(1.0);
    EXPECT_EQ(overlays(), 0u); // nothing opened behind back's back
    // A cancelled press must still put the picture back at its resting scale, or the patient would
    // stay partly shrunk.
    EXPECT_FLOAT_EQ(choose->patients[0]->scaleX(), game::designScaleX());

    driver.tap(kPatients[2]);
    driver.advance(0.45);
    EXPECT_EQ(overlays(), 1u);
    EXPECT_TRUE(game::globals().isNameOpen);
    EXPECT_EQ(game::globals().selected_character, 3);
}

TEST_F(Choose, theHomeButtonFadesToTheTitle)
{
    driver.advance(1.1);
    driver.tap(kHome);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1);
    // Touches go off with the tap itself, before the fade begins, so no other button can be
    // pressed while the press animation runs.
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.45);
    EXPECT_TRUE(engine::director().isTransitioning());
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Main_Screen");
}

} // namespace
