// The ad loading scene and the surgery chooser: the 2 s and 5 s of the wait, the ambulance's drive
// with its frames and z-order segments, refused taps while driving, and the whole road.
#include "GameTest.h"

#include "game/scenes/Level_Screen.h"
#include "game/scenes/Main_Screen.h"
#include "game/scenes/loading_add.h"
#include "game/surgery/SurgeryLayer.h"

namespace
{
using namespace gametest;
using engine::Vec2;

// The index is one less than the level: ear 1, mouth 2, eye 3, nose 4.
constexpr Vec2 kBuildings[4] = {{782, 159}, {371, 242}, {791, 553}, {421, 623}};
// Indexed by ambulanceposition. The hospitals stand at waypoints 0 (ear), 3 (mouth), 7 (eye) and 8
// (nose); the others are only passed. Waypoint 1 lies below the bottom edge, at y -70.
constexpr Vec2 kRoad[9] = {{613, 34},  {448, -70}, {297, 56},  {407, 120}, {590, 233},
                           {545, 280}, {688, 385}, {631, 425}, {489, 504}};
constexpr Vec2 kHome{74, 707};

TEST_F(GameTest, theLoadingSceneAsksForTheInterstitialAtTwoSecondsAndMovesOnAtFive)
{
    driver.start(game::loading_add::createScene());
    auto* loading = findLayer<game::loading_add>(driver);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->label->string(), "Loading Ads...");

    driver.advance(1.9);
    EXPECT_TRUE(adCalls().empty());
    driver.back(); // nothing listens for it here
    driver.advance(0.2);
    EXPECT_EQ(adCalls(), std::vector<std::string>({"show gameover"})); // none is available; no matter
    // 2.1 s of the 5 s wait are over, and 2.1 / 5 is 42 %. The tolerance of 2 allows for whole
    // frames.
    EXPECT_NEAR(loading->progressBar->percentage(), 42, 2);

    // Brings the clock to 4.9 s, still inside the wait; the next 0.2 s carries it over 5 s.
    driver.advance(2.8);
    EXPECT_EQ(sceneClass(), "loading_add");
    EXPECT_FALSE(engine::director().isTransitioning());
    driver.advance(0.2);
    EXPECT_FLOAT_EQ(loading->progressBar->percentage(), 100);
    EXPECT_TRUE(engine::director().isTransitioning());
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Level_Screen");
    EXPECT_TRUE(dispatcherOn());
}

// Four seconds go past the ad request at 2 s but stop before the change of scene at 5 s. Waiting
// longer would prove nothing, since touches are on once the chooser has arrived.
TEST_F(GameTest, theLoadingSceneLeavesTouchesAsItsCallerLeftThem)
{
    engine::director().dispatcher().setEnabled(false);
    driver.start(game::loading_add::createScene());
    driver.advance(4);
    EXPECT_FALSE(dispatcherOn());
}

class Chooser : public GameTest
{
protected:
    // Called by each test instead of from SetUp, so that a test can first set ambulanceposition
    // and selectedLevel, which decide where the ambulance stands when the scene is built.
    void enter()
    {
        driver.start(game::Level_Screen::createScene());
        chooser = findLayer<game::Level_Screen>(driver);
        ASSERT_NE(chooser, nullptr);
    }
    // One segment of the drive. The defaulted comparison lets a whole drive be checked against a
    // list in a single expectation.
    struct Step
    {
        int waypoint;
        int z;
        std::string image;
        bool operator==(const Step&) const = default;
    };
    // The tap that chose the building has already started the first segment. Frame by frame until
    // the chooser has gone: each new waypoint with the z-order and picture the
    // ambulance drives that segment with.
    std::vector<Step> drive(int from)
    {
        std::vector<Step> steps;
        int last = from;
        // The limit of 600 frames keeps an ambulance that never arrives from hanging the test; the
        // list of steps then comes out wrong or the later checks fail.
        for (int frame = 0; frame < 600 && !engine::director().isTransitioning(); ++frame)
        {
            driver.tick();
            // The loop condition was tested before this tick, so it is tested again here: the
            // frame that starts the transition adds no step.
            if (engine::director().isTransitioning()) break;
            // Only a change of waypoint is recorded, so the many frames within a segment add one
            // step. The waypoint the drive starts from is not in the list.
            if (int now = game::globals().ambulanceposition; now != last)
            {
                steps.push_back({now, chooser->ambulance->localZOrder(), chooser->ambulance->imageFile()});
                last = now;
            }
        }
        return steps;
    }
    static std::string frame(int n) { return game::ambulanceImage(n); }
    game::Level_Screen* chooser = nullptr;
};

// The ear hospital is at waypoint 0, where the ambulance already stands. There is no segment to
// drive, so the transition starts with the tap itself.
TEST_F(Chooser, onTheFirstVisitTheAmbulanceWaitsAtTheEarHospitalWhichOpensAtOnce)
{
    enter();
    EXPECT_EQ(chooser->ambulance->position(), kRoad[0]);
    EXPECT_EQ(chooser->ambulance->imageFile(), frame(1));
    EXPECT_EQ(chooser->ambulance->localZOrder(), 51);
    driver.tap(kBuildings[0]);
    EXPECT_EQ(game::globals().selectedLevel, 1);
    EXPECT_TRUE(engine::director().isTransitioning());
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Ear_Surgery");
}

TEST_F(Chooser, drivingForwardToTheNoseHospitalPassesBehindTheEarHospital)
{
    enter();
    const double start = driver.time();
    driver.tap(kBuildings[3]);
    EXPECT_EQ(game::globals().selectedLevel, 4);
    EXPECT_EQ(chooser->target, 8);
    EXPECT_FALSE(dispatcherOn());
    // The picture while driving a segment is the forward frame of the waypoint left behind, until
    // the one-frame animation on arrival shows that of the new waypoint.
    const std::vector<Step> expected = {
        {1, 51, frame(1)}, {2, 51, frame(2)}, {3, 51, frame(3)}, {4, 45, frame(3)},
        {5, 45, frame(2)}, {6, 45, frame(3)}, {7, 51, frame(2)}, {8, 51, frame(2)},
    };
    EXPECT_EQ(drive(0), expected);
    EXPECT_NEAR(driver.time() - start, 8 * 0.5, 0.3); // eight half-second segments
    EXPECT_EQ(chooser->ambulance->position(), kRoad[8]);
    EXPECT_EQ(chooser->ambulance->imageFile(), frame(2));
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Nose_Surgery");
}

TEST_F(Chooser, fromTheNoseHospitalTheAmbulanceDrivesBackToTheMouthHospital)
{
    // The state an earlier visit to the nose hospital leaves behind: waypoint 8 goes with level 4.
    // It has to be set before the scene is built.
    game::globals().ambulanceposition = 8;
    game::globals().selectedLevel = 4;
    enter();
    EXPECT_EQ(chooser->ambulance->position(), kRoad[8]);
    EXPECT_EQ(chooser->ambulance->localZOrder(), 51);
    EXPECT_EQ(chooser->ambulance->imageFile(), frame(2));

    driver.tap(kBuildings[1]);
    // The same stretch between waypoints 3 and 6 is driven at 45, but a step is named by the
    // waypoint it ends at. Going back, that makes 5, 4 and 3 the low ones, where going forward it
    // was 4, 5 and 6. A change to one direction's z-orders needs the matching change in the other.
    const std::vector<Step> expected = {
        {7, 51, frame(4)}, {6, 51, frame(4)}, {5, 45, frame(1)}, {4, 45, frame(4)}, {3, 45, frame(1)},
    };
    EXPECT_EQ(drive(8), expected);
    EXPECT_EQ(chooser->ambulance->imageFile(), frame(1)); // the backward frame of waypoint 3
    EXPECT_EQ(game::globals().selectedLevel, 2);
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Mouth_Surgery");
}

TEST_F(Chooser, aBuildingTappedWhileTheAmbulanceDrivesIsRefused)
{
    enter();
    driver.tap(kBuildings[2]);
    // The eye hospital is seven half-second segments away, so at 0.7 s the ambulance is in its
    // second segment with most of the road ahead.
    driver.advance(0.7);
    driver.tap(kBuildings[1]); // touches are off
    EXPECT_EQ(chooser->target, 7);
    // Even with touches on, a building waits until the ambulance stands still.
    engine::director().dispatcher().setEnabled(true);
    // With the dispatcher forced on, only the chooser's own check can refuse this tap. Both target
    // and selectedLevel must stay as they were, or the ambulance would arrive at one hospital and
    // open another.
    driver.tap(kBuildings[1]);
    EXPECT_EQ(chooser->target, 7);
    EXPECT_EQ(game::globals().selectedLevel, 3);
    // The drive is already under way, so it is followed from the current waypoint. The steps are
    // not needed here, only the arrival.
    drive(game::globals().ambulanceposition);
    EXPECT_EQ(game::globals().ambulanceposition, 7);
    driver.advance(1.1);
    ASSERT_NE(findLayer<game::SurgeryLayer>(driver), nullptr);
    EXPECT_EQ(findLayer<game::SurgeryLayer>(driver)->level(), 3); // the eye
}

TEST_F(Chooser, theHomeButtonAndTheBackKeyLeadToTheTitle)
{
    enter();
    // Buttons react before the first second is over, unlike the back key, which the second half of
    // this test finds dead at 0.5 s and live at 1.1 s.
    driver.advance(0.6);
    driver.tap(kHome);
    EXPECT_FALSE(dispatcherOn());
    driver.advance(1.6);
    EXPECT_EQ(sceneClass(), "Main_Screen");

    // The home button has led away from the chooser, so the back key gets a new visit with reset
    // globals.
    engine::TestDriver fresh;
    game::globals().reset();
    enter();
    driver.advance(0.5);
    driver.back(); // the first second
    EXPECT_FALSE(engine::director().isTransitioning());
    driver.advance(0.6);
    driver.back();
    EXPECT_TRUE(engine::director().isTransitioning());
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "Main_Screen");
}

TEST_F(GameTest, theWholeRoadFromTheTitleToASurgeryAndBackToTheChooser)
{
    driver.start(game::Main_Screen::createScene());
    driver.advance(1);
    driver.tap({130, 117}); // play
    driver.advance(0.7);
    ASSERT_EQ(sceneClass(), "Character_Choose");
    driver.advance(1.1);
    driver.tap({692, 209}); // patient 4
    driver.advance(1.8);
    driver.tap({720, 230}); // skip
    driver.advance(1.5);
    ASSERT_EQ(sceneClass(), "loading_add");
    driver.advance(5.2);
    ASSERT_EQ(sceneClass(), "Level_Screen");
    driver.advance(0.5);
    driver.tap({791, 553}); // the eye hospital
    // Seven segments take 3.5 s, which leaves 1.5 s for the transition into the surgery.
    driver.advance(5);
    auto* surgery = findLayer<game::SurgeryLayer>(driver); // the eye
    ASSERT_NE(surgery, nullptr);
    EXPECT_EQ(surgery->level(), 3);
    // Opens the report card directly instead of playing the treatment. The stamp for level 3 is
    // stored under the suffix 2.
    surgery->openReportcard();
    EXPECT_EQ(store().getInteger("stamp_good2"), 1);
    // Waits just over two seconds after the report card opens before pressing back.
    driver.advance(2.1);
    driver.back();
    driver.advance(1.5);
    ASSERT_EQ(sceneClass(), "loading_add");
    driver.advance(5.2);
    EXPECT_EQ(sceneClass(), "Level_Screen");
    // The new chooser takes the waypoint from the globals, so the ambulance waits at the eye
    // hospital and not at the start of the road.
    EXPECT_EQ(findLayer<game::Level_Screen>(driver)->ambulance->position(), kRoad[7]);

    const game::GameState& g = game::globals();
    EXPECT_EQ(g.selected_character, 4);
    EXPECT_EQ(g.Character_Name, "Anna");
    EXPECT_EQ(g.Character_Age, "12");
    EXPECT_EQ(g.selectedLevel, 3);
    EXPECT_EQ(g.ambulanceposition, 7);
    // The loading scene was passed twice, before the chooser and after the surgery, and each pass
    // asked for the interstitial once.
    EXPECT_EQ(adCalls(), std::vector<std::string>({"show home", "show gameover", "show gameover"}));
}

} // namespace
