// The nose surgery's last three tools and its end: the picker carries one germ at a time onto the
// plate that comes with the first and leaves with the fourth; the drop bottle squeezes twice; the
// towel rubs the left spot and then the right one, with its sounds; and the report card comes.
#include "nose_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Report_Card.h"

namespace nosetest
{
namespace
{

TEST_F(NoseTest, thePickerCarriesOneGermAtATimeOntoThePlate)
{
    playToStep(4);
    driver.down(centre(nose->tool4Thumb));
    EXPECT_EQ(nose->picker->localZOrder(), 10);
    EXPECT_FLOAT_EQ(nose->tool4Thumb->scaleX(), 0);

    // The germ the tip meets is taken, and only that one.
    pickerTipTo(pointOf(germMarker(1)));
    EXPECT_TRUE(nose->germHeld);
    EXPECT_EQ(nose->heldGerm, 1);
    EXPECT_EQ(germMarker(1)->opacity(), 254);
    EXPECT_EQ(nose->germs[1]->parent(), nose->picker);
    EXPECT_TRUE(nose->germs[1]->currentAnimation().empty()); // it stops wriggling
    EXPECT_FLOAT_EQ(nose->germs[1]->scaleX(), 0.17f - 0.05f);
    int kills = 0;
    for (int n = 1; n <= 4; ++n)
        kills += static_cast<int>(timesPlayed("kill_germs_" + std::to_string(n) + ".mp3"));
    EXPECT_EQ(kills, 1);
    // Carrying one, it passes over the others without taking them.
    pickerTipTo(pointOf(germMarker(0)));
    pickerTipTo(pointOf(germMarker(2)));
    EXPECT_EQ(nose->heldGerm, 1);
    EXPECT_EQ(germMarker(0)->opacity(), 255);
    EXPECT_EQ(germMarker(2)->opacity(), 255);

    // The plate has slid in with the first germ.
    driver.advance(0.55);
    EXPECT_EQ(nose->plate->position(), Vec2(225, 195));
    // Lifting the finger with a germ keeps the picker in hand where it is.
    const Vec2 where = nose->picker->position();
    driver.up(where);
    EXPECT_TRUE(nose->dragging);
    EXPECT_EQ(nose->picker->position(), where);
    // The next touch anywhere carries it on.
    driver.down({800, 600});
    pickerTipTo(pointOf(nose->plateSpot));
    EXPECT_FALSE(nose->germHeld);
    EXPECT_EQ(nose->germs[1]->parent(), nose->plate);
    EXPECT_EQ(nose->picker->tag(), 1);
    // A germ already taken is not taken again.
    pickerTipTo(pointOf(germMarker(1)));
    EXPECT_FALSE(nose->germHeld);

    for (int i : {0, 2, 3})
        carryGerm(i);
    EXPECT_EQ(nose->picker->tag(), 4);
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(nose->step, 4);
    for (const auto* germ : nose->germs)
        EXPECT_EQ(germ->parent(), nose->plate);

    // 0.8 s later the plate carries them away to the left; the drops are next.
    driver.up(nose->picker->position());
    driver.advance(0.85);
    EXPECT_EQ(nose->step, 5);
    EXPECT_EQ(nose->picker->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(nose->tool4Thumb->scaleX(), 1);
    driver.advance(0.6);
    EXPECT_EQ(nose->plate->position(), Vec2(225 - 500, 195));
    EXPECT_GT(nose->tool5Thumb->numberOfRunningActions(), 0); // it pulses: the next tool
}

TEST_F(NoseTest, lettingGoOfTheEmptyPickerIsAMissThatKeepsThePlate)
{
    playToStep(4);
    driver.down(centre(nose->tool4Thumb));
    carryGerm(0);
    driver.up(nose->picker->position());
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(nose->picker->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(nose->tool4Thumb->scaleX(), 1);
    EXPECT_EQ(nose->picker->tag(), 1);
    driver.advance(1);
    EXPECT_EQ(nose->plate->position(), Vec2(225, 195)); // it stays for the other germs
    EXPECT_EQ(nose->germs[0]->parent(), nose->plate);
}

TEST_F(NoseTest, theBottleSqueezesTwiceHealingTheRightInjuryThenTheLeft)
{
    playToStep(5);
    driver.drag(centre(nose->tool5Thumb), nose->dropTarget->position(), 0.3);
    EXPECT_FALSE(nose->dragging);
    driver.advance(0.55);
    EXPECT_EQ(nose->dropBottle->position(), Vec2(445, 535));
    driver.advance(0.65); // the first squeeze began 0.8 s after the drop
    EXPECT_EQ(nose->dropSprite->imageFile(), "ES_Drop_Ani_2.png");
    driver.advance(2.7);
    EXPECT_EQ(nose->rightInjury->opacity(), 0);
    EXPECT_EQ(nose->leftInjury->opacity(), 254);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 4);
    driver.advance(0.5);
    EXPECT_EQ(nose->dropBottle->position(), Vec2(285, 555));
    driver.advance(3.3);
    EXPECT_EQ(nose->leftInjury->opacity(), 0);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 8);
    EXPECT_EQ(nose->step, 5);
    driver.advance(1.5);
    EXPECT_EQ(nose->step, 6);
    EXPECT_EQ(nose->dropBottle->position(), Vec2(285 - 500, 555));
    EXPECT_FLOAT_EQ(nose->tool5Thumb->scaleX(), 0.75f);
    EXPECT_GT(nose->tool6Thumb->numberOfRunningActions(), 0);
}

TEST_F(NoseTest, theLeftSpotIsCleanOnIts75thRubAndTheRightOnIts76th)
{
    playToStep(6);
    takeTowel();
    EXPECT_EQ(nose->towel->localZOrder(), 10);
    const Vec2 left = pointOf(nose->leftDirtSpot), right = pointOf(nose->rightDirtSpot);
    rubAt(left, 74);
    EXPECT_EQ(nose->leftDirtSpot->opacity(), 254 - 74 * 3);
    rubAt(left, 1);
    EXPECT_EQ(nose->leftDirtSpot->opacity(), 0);
    EXPECT_EQ(nose->rightDirtSpot->opacity(), 255); // only one spot per move, the left one first
    rubAt(right, 75);
    EXPECT_EQ(nose->rightDirtSpot->opacity(), 255 - 75 * 3);
    const long sounds = timesPlayed("towel_RUB.mp3");
    rubAt(right, 1);
    EXPECT_EQ(nose->rightDirtSpot->opacity(), 0);
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), sounds + 1); // the right spot sounds when it is clean
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(nose->towel->position(), game::kOffScreen);
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png"));
}

TEST_F(NoseTest, theRubSoundRepeatsEvery075sOverTheLeftSpotOnly)
{
    playToStep(6);
    takeTowel();
    rubAt(pointOf(nose->leftDirtSpot), 60); // 1 s of rubbing: at 0, 0.75 s
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), 2);
    rubAt(pointOf(nose->leftDirtSpot), 15);
    ASSERT_EQ(nose->leftDirtSpot->opacity(), 0);
    const long afterLeft = timesPlayed("towel_RUB.mp3");
    EXPECT_EQ(afterLeft, 2);
    driver.advance(1);
    rubAt(pointOf(nose->rightDirtSpot), 75); // over a second: silent until clean
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), afterLeft);
    rubAt(pointOf(nose->rightDirtSpot), 1);
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), afterLeft + 1);
}

// The rub box of a spot is taken as it is given: from the close-up's corner, as large as the spot's
// far corner, so the right spot's box also covers the left spot's place.
TEST_F(NoseTest, theRightSpotIsRubbedFromTheLeftSpotsPlaceOnceTheLeftIsClean)
{
    playToStep(6);
    takeTowel();
    rubAt(pointOf(nose->leftDirtSpot), 75 + 76);
    EXPECT_EQ(nose->leftDirtSpot->opacity(), 0);
    EXPECT_EQ(nose->rightDirtSpot->opacity(), 0);
    EXPECT_FALSE(nose->dragging);
}

TEST_F(NoseTest, theTowelLiftedMidStepStaysWhereTheFingerLeftIt)
{
    playToStep(6);
    takeTowel();
    rubAt(pointOf(nose->leftDirtSpot), 10);
    const Vec2 where = nose->towel->position();
    driver.up(where);
    EXPECT_TRUE(nose->dragging);
    EXPECT_EQ(nose->towel->position(), where);
    driver.advance(2);
    EXPECT_EQ(nose->towel->position(), where);
    // The next touch anywhere takes it on; the tool-6 thumbnail stays out of reach meanwhile.
    driver.down({800, 600});
    EXPECT_FLOAT_EQ(nose->tool6Thumb->scaleX(), 0);
    rubAt(pointOf(nose->leftDirtSpot), 65);
    EXPECT_EQ(nose->leftDirtSpot->opacity(), 0);
}

// Once both spots are clean the towel is not taken again: it cannot be left in hand over the card.
TEST_F(NoseTest, theTowelIsNotTakenAgainOnceTheNoseIsClean)
{
    playToStep(6);
    towelBothSpots();
    EXPECT_FLOAT_EQ(nose->tool6Thumb->scaleX(), 1);
    const long picks = timesPlayed("pick_up_tool.mp3");
    driver.advance(0.5);
    driver.down(centre(nose->tool6Thumb));
    driver.move({500, 400});
    EXPECT_FALSE(nose->dragging);
    EXPECT_EQ(nose->towel->position(), game::kOffScreen);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png"));
    driver.up({500, 400});
}

TEST_F(NoseTest, theNoseClosesAndTheCardIsStampedFiveSecondsAfterTheLastSpot)
{
    playToStep(6);
    towelBothSpots();
    driver.advance(1.95);
    EXPECT_EQ(nose->leftHook->position(), Vec2(318, 403));
    driver.advance(0.1); // the closing
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png"));
    driver.advance(0.6);
    EXPECT_EQ(nose->leftHook->position(), Vec2(318 - 500, 403));
    EXPECT_EQ(nose->rightHook->position(), Vec2(585 + 500, 399));
    EXPECT_FALSE(nose->closeUp->isVisible());
    EXPECT_FALSE(nose->closeUpFront->isVisible());
    EXPECT_FLOAT_EQ(nose->nose->scaleX(), 1); // the patient's own nose is back
    for (const Sprite* thumb :
         {nose->tool2Thumb, nose->tool3Thumb, nose->tool4Thumb, nose->tool5Thumb, nose->tool6Thumb})
        EXPECT_LT(thumb->position().y, -300);
    driver.advance(1);
    EXPECT_EQ(nose->panel->position(), Vec2(510, 75 - 400));
    EXPECT_EQ(game::globals().NS_report.get(), nullptr);
    EXPECT_EQ(store().getInteger("stamp_good3"), 0);

    driver.advance(1.4); // 5 s after the last spot
    ASSERT_NE(game::globals().NS_report.get(), nullptr);
    EXPECT_EQ(game::globals().NS_report->parent(), nose);
    EXPECT_EQ(game::globals().NS_report->localZOrder(), 100);
    EXPECT_EQ(store().getInteger("stamp_good3"), 1);
    EXPECT_TRUE(game::globals().NS_setting->open);
    driver.advance(2);
    EXPECT_TRUE(game::globals().NS_report->stampMarks[3]->isVisible());
    EXPECT_EQ(lipsImage(), face("C%d_lips_happy.png")); // the patient stays happy
}

} // namespace
} // namespace nosetest
