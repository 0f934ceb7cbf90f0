// The title: its buttons with their opacity guards, sound through the volumes only, the back key's
// first second and the stamp reset.
#include "GameTest.h"

#include "game/app/Settings.h"
#include "game/scenes/Main_Screen.h"

namespace
{
using namespace gametest;
using engine::Vec2;

// Fixed screen points. Some buttons are still moving when the title opens, so a test first
// advances until the button it wants has reached its place.
constexpr Vec2 kTitle{293, 579}, kPlay{130, 117}, kSound{198, 286}, kRate{311, 141}, kMoreApps{960, 704};

class Title : public GameTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Main_Screen::createScene());
        title = findLayer<game::Main_Screen>(driver);
        ASSERT_NE(title, nullptr);
    }
    game::Main_Screen* title = nullptr;
};

// Uses the plain fixture, because the values have to be in place before the title is built. Title
// would already have built it.
TEST_F(GameTest, buildingTheTitleClearsTheStampsAsksForTheBannerAndSpeaksTheTitle)
{
    for (int n = 0; n < 4; ++n)
        store().setInteger("stamp_good" + std::to_string(n), 1);
    game::globals().isNameOpen = true;
    driver.start(game::Main_Screen::createScene());

    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(store().getInteger("stamp_good" + std::to_string(n), -1), 0) << n;
    EXPECT_GE(store().flushes(), 1);
    EXPECT_FALSE(game::globals().isNameOpen);
    EXPECT_TRUE(game::globals().adShown);
    EXPECT_EQ(adCalls(), std::vector<std::string>({"show home"}));
    EXPECT_EQ(timesPlayed("Mediplume.mp3"), 1);
    EXPECT_TRUE(dispatcherOn());
}

TEST_F(GameTest, theTitleSoundButtonStartsAsMusicSaysAndLeavesTheVolumesAlone)
{
    game::globals().music = 0;
    driver.start(game::Main_Screen::createScene());
    auto* muted = findLayer<game::Main_Screen>(driver);
    EXPECT_EQ(muted->soundButton->imageFile(), "MainScreen_Soundoff.png");
    // Building the title only picks the picture; the volumes change on a tap.
    EXPECT_DOUBLE_EQ(audio().effectsVolume(), 1.0);
}

TEST_F(Title, soundOffAndOnWorkThroughTheVolumesOnly)
{
    driver.advance(3); // the sound button is back in its place
    // Music has to be running first, or the checks that it was never stopped would have nothing to
    // show.
    audio().playMusic("Background_Music_07.mp3", true);
    audio().setMusicVolume(0.2);

    driver.tap(kSound);
    EXPECT_EQ(game::globals().music, 0);
    EXPECT_EQ(title->soundButton->imageFile(), "MainScreen_Soundoff.png");
    EXPECT_DOUBLE_EQ(audio().effectsVolume(), 0.0);
    EXPECT_DOUBLE_EQ(audio().musicVolume(), 0.0);
    EXPECT_TRUE(audio().isMusicPlaying());       // never paused or stopped
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1); // the call still runs, at volume 0

    driver.advance(0.7);
    driver.tap(kSound);
    EXPECT_EQ(game::globals().music, 1);
    EXPECT_EQ(title->soundButton->imageFile(), "MainScreen_Soundon.png");
    EXPECT_DOUBLE_EQ(audio().effectsVolume(), 1.0);
    EXPECT_DOUBLE_EQ(audio().musicVolume(), 0.2);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().music().file, "Background_Music_07.mp3");
}

TEST_F(Title, theRateButtonIgnoresTapsDuringItsPressAnimation)
{
    SKIP_BEHIND_THE_PARENTAL_GATE();
    driver.advance(2.6);
    driver.tap(kRate);
    EXPECT_EQ(review().requests().size(), 1u);
    EXPECT_TRUE(review().requests()[0].force);
    // The opacity doubles as the guard: 250 means a press is running, 255 means the button is
    // free. The difference is too small to notice on screen.
    EXPECT_EQ(title->rateButton->opacity(), 250);

    driver.advance(0.2);
    driver.tap(kRate); // still pressing
    EXPECT_EQ(review().requests().size(), 1u);

    // 0.7 s after the first tap the press has ended and put the opacity back.
    driver.advance(0.5);
    EXPECT_EQ(title->rateButton->opacity(), 255);
    driver.tap(kRate);
    EXPECT_EQ(review().requests().size(), 2u);
}

TEST_F(Title, thePulseDoesNotLeaveTheRateButtonDeadWhenItCutsItsPressShort)
{
    SKIP_BEHIND_THE_PARENTAL_GATE();
    driver.advance(3.9);
    driver.tap(kRate); // the pulse at 4 s stops this press halfway
    EXPECT_EQ(review().requests().size(), 1u);
    // The rate button's turn in the pulse comes 0.3 s after its start, at about 4.3 s, while the
    // press begun at 3.9 s is still running. If stopping the press left the opacity at 250, every
    // later tap would be refused.
    driver.advance(0.8);
    EXPECT_EQ(title->rateButton->opacity(), 255);
    driver.tap(kRate);
    EXPECT_EQ(review().requests().size(), 2u);
}

TEST_F(Title, theTitleVoiceReplaysAtMostOnceEveryOneAndAHalfSeconds)
{
    // The voice played on entry does not start the wait: a tap 0.2 s later is already allowed.
    driver.advance(0.2);
    driver.tap(kTitle);
    EXPECT_EQ(timesPlayed("Mediplume.mp3"), 2); // on entry, and now
    driver.advance(0.5);
    driver.tap(kTitle);
    EXPECT_EQ(timesPlayed("Mediplume.mp3"), 2);
    // 0.5 + 1.1 = 1.6 s since the last accepted tap. The refused one in between did not restart
    // the interval.
    driver.advance(1.1);
    driver.tap(kTitle);
    EXPECT_EQ(timesPlayed("Mediplume.mp3"), 3);
}

TEST_F(Title, playSwitchesTouchesOffAndOpensThePatientChoice)
{
    driver.advance(1.2);
    driver.tap(kPlay);
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 1);
    EXPECT_TRUE(title->sparkle->isActive());
    // Off at the first tap, so a double tap cannot open the next scene twice.
    EXPECT_FALSE(dispatcherOn());
    driver.tap(kPlay); // never arrives
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 1);
    driver.advance(0.6);
    EXPECT_EQ(sceneClass(), "Character_Choose");
}

TEST_F(Title, moreAppsOpensTheStorePageAndComesBack)
{
    SKIP_BEHIND_THE_PARENTAL_GATE();
    driver.advance(1.2);
    driver.tap(kMoreApps);
    ASSERT_EQ(urls().urls().size(), 1u);
    EXPECT_EQ(urls().urls()[0].url, game::settings::moreAppsUrl());
    // Touches pause briefly so that a quick second tap does not open the page again. They have to
    // return, as the title stays on screen.
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.5);
    EXPECT_TRUE(dispatcherOn());
}

TEST_F(Title, theBackKeyAsksForTheExitPromptOnlyAfterTheFirstSecond)
{
    driver.advance(0.5);
    driver.back();
    EXPECT_TRUE(host().calls().empty());
    // 0.5 + 0.6 = 1.1 s, just past the dead first second. The press before it was dropped, so only
    // one call follows.
    driver.advance(0.6);
    driver.back();
    ASSERT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().calls()[0].method, "popup1");
    EXPECT_EQ(sceneClass(), "Main_Screen"); // the game does not exit by itself
}

TEST_F(Title, theButtonsPulseOneAfterAnother)
{
    driver.advance(4.05); // first pulse: play now, sound after 0.15 s, rate after 0.3 s
    EXPECT_GT(title->playButton->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(title->rateButton->scaleX(), 1.0f);
    // Now at 4.35 s, just after the rate button's own start at 4.3 s, so it has begun to grow.
    driver.advance(0.3);
    EXPECT_GT(title->rateButton->scaleX(), 1.0f);
}

} // namespace
