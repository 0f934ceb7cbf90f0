// The title's rate and more-apps buttons behind the parental gate: nothing leaves the game until a
// grown-up has answered it, every other way out leaves the button as it was, the right answer does
// exactly the button's press, and while the gate is up the back key and touches reach nothing else.
#include "gate_fixture.h"

#include "game/scenes/Main_Screen.h"

#include <functional>

namespace
{
using namespace gametest;
using engine::Vec2;

constexpr Vec2 kTitle{293, 579}, kPlay{130, 117}, kSound{198, 286}, kRate{311, 141}, kMoreApps{960, 704};

class GatedTitle : public GameTest
{
protected:
    void SetUp() override
    {
        if (!game::settings::parentalGate()) GTEST_SKIP() << "this build has no parental gate";
        startTitle();
    }
    void startTitle()
    {
        driver.start(game::Main_Screen::createScene());
        title = findLayer<game::Main_Screen>(driver);
        ASSERT_NE(title, nullptr);
    }
    game::Main_Screen* title = nullptr;
};

struct GatedButton
{
    const char* name;
    Vec2 at;
    // How often the button has done its work: rate prompts asked for, store pages opened.
    std::function<std::size_t()> errands;
};

TEST_F(GatedTitle, eachButtonWaitsForTheGateAndOnlyTheRightAnswerLetsItDoItsWork)
{
    const GatedButton gatedButtons[] = {
        {"rate", kRate, [] { return review().requests().size(); }},
        {"more apps", kMoreApps, [] { return urls().urls().size(); }},
    };
    for (const GatedButton& button : gatedButtons)
        for (Leave how : kEveryWayOut)
        {
            SCOPED_TRACE(std::string(button.name) + ", leaving by " + nameOf(how));
            startTitle();
            driver.advance(2.6); // the rate button is back in its place
            const std::size_t before = button.errands();

            driver.tap(button.at);
            ASSERT_NE(gate(), nullptr);
            EXPECT_EQ(button.errands(), before);
            leaveGate(driver, how);
            EXPECT_EQ(gate(), nullptr);
            const bool passed = how == Leave::RightAnswer;
            EXPECT_EQ(button.errands(), before + (passed ? 1 : 0));
            EXPECT_TRUE(host().calls().empty()); // the back key did not reach the exit prompt

            // Left any way, the button is as it was: a press later opens the gate again, and passing
            // it then does the work.
            driver.advance(0.7);
            driver.tap(button.at);
            ASSERT_NE(gate(), nullptr);
            leaveGate(driver, Leave::RightAnswer);
            EXPECT_EQ(button.errands(), before + (passed ? 2 : 1));
            EXPECT_EQ(sceneClass(), "Main_Screen");
        }
}

TEST_F(GatedTitle, pastTheGateTheRateButtonPressesAsItDidAndIgnoresTapsDuringItsPress)
{
    driver.advance(2.6);
    driver.tap(kRate);
    const long tapsBefore = timesPlayed("tap button.mp3");
    leaveGate(driver, Leave::RightAnswer);
    ASSERT_EQ(review().requests().size(), 1u);
    EXPECT_TRUE(review().requests()[0].force);
    EXPECT_EQ(title->rateButton->opacity(), 250);
    EXPECT_EQ(timesPlayed("tap button.mp3"), tapsBefore + 3); // two digits, then the button's own

    driver.advance(0.2);
    driver.tap(kRate); // still pressing: no gate, no prompt
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(review().requests().size(), 1u);

    driver.advance(0.5);
    EXPECT_EQ(title->rateButton->opacity(), 255);
}

TEST_F(GatedTitle, aPulseThatCutsThePressPastTheGateShortStillReArmsTheRateButton)
{
    driver.advance(3.8);
    driver.tap(kRate);
    leaveGate(driver, Leave::RightAnswer); // the press starts just before the pulse at 4 s stops it
    ASSERT_EQ(review().requests().size(), 1u);
    driver.advance(0.8);
    EXPECT_EQ(title->rateButton->opacity(), 255);
    driver.tap(kRate);
    leaveGate(driver, Leave::RightAnswer);
    EXPECT_EQ(review().requests().size(), 2u);
}

TEST_F(GatedTitle, pastTheGateMoreAppsOpensTheStorePageWithTouchesOffForItsPress)
{
    driver.advance(1.2);
    driver.tap(kMoreApps);
    leaveGate(driver, Leave::RightAnswer);
    ASSERT_EQ(urls().urls().size(), 1u);
    EXPECT_EQ(urls().urls()[0].url, game::settings::moreAppsUrl());
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.5);
    EXPECT_TRUE(dispatcherOn());
}

TEST_F(GatedTitle, theBackKeyOnlyClosesTheGateAndTheExitPromptWaitsForTheNextOne)
{
    driver.advance(1.2); // the title's own back key is on
    driver.tap(kMoreApps);
    ASSERT_NE(gate(), nullptr);
    driver.back();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_TRUE(host().calls().empty());
    EXPECT_TRUE(urls().urls().empty());
    EXPECT_TRUE(dispatcherOn());

    driver.back();
    ASSERT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().calls()[0].method, "popup1");
}

TEST_F(GatedTitle, touchesOnTheGateNeverReachTheTitleUnderIt)
{
    driver.advance(3);
    audio().setMusicVolume(0.2);
    driver.tap(kRate);
    ASSERT_NE(gate(), nullptr);
    const long voices = timesPlayed("Mediplume.mp3");
    const long effects = static_cast<long>(audio().effects().size());

    // On the panel, over the title area, the sound and the rate button: the gate stays and nothing
    // below hears them, not even a drag across it.
    for (Vec2 p : {kTitle, kSound, kRate, kOnTheGatePanel})
        driver.tap(p);
    driver.drag(kSound, kTitle, 0.3);
    EXPECT_NE(gate(), nullptr);
    EXPECT_EQ(game::globals().music, 1);
    EXPECT_DOUBLE_EQ(audio().musicVolume(), 0.2);
    EXPECT_EQ(timesPlayed("Mediplume.mp3"), voices);
    EXPECT_EQ(static_cast<long>(audio().effects().size()), effects);
    EXPECT_TRUE(review().requests().empty());

    // Beside the panel, on the play button: the gate goes, and play does not start.
    driver.tap(kPlay);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 0);
    EXPECT_TRUE(dispatcherOn());
    driver.advance(1);
    EXPECT_EQ(sceneClass(), "Main_Screen");
}

} // namespace
