// The settings overlay's share button behind the parental gate: no picture and no share until a
// grown-up has answered it; past it, the picture is taken with the gate already gone; and while it
// is up the surgery's back key waits and touches reach neither the overlay nor the surgery.
#include "gate_fixture.h"

#include "game/overlays/setting_panel.h"
#include "game/surgery/Surgeries.h"
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/RenderTexture.h"

namespace
{
using namespace gametest;
using engine::Vec2;
using game::setting_panel;

constexpr Vec2 kGear{969, 698}, kShare{969, 604}, kLevel{969, 510}, kSound{969, 416};

class GatedShare : public GameTest
{
protected:
    void SetUp() override
    {
        if (!game::settings::parentalGate()) GTEST_SKIP() << "this build has no parental gate";
        startSurgery();
    }
    ~GatedShare() override { engine::setPictureRenderer({}); }

    // A surgery with its settings overlay unfolded; every picture it takes is counted, not drawn.
    void startSurgery()
    {
        game::globals().selectedLevel = 1;
        driver.start(game::surgeryScene(1));
        panel = findLayer<setting_panel>(driver);
        ASSERT_NE(panel, nullptr);
        pictures = 0;
        gateInPicture = false;
        engine::setPictureRenderer(
            [this](engine::Node* root, int, int, const std::string&)
            {
                ++pictures;
                gateInPicture = gate() != nullptr || driver.findByClass("Parental_Gate") != nullptr;
                EXPECT_EQ(root, driver.scene());
                return true;
            });
        driver.tap(kGear);
        driver.advance(2);
    }
    std::size_t shares() const
    {
        std::size_t n = 0;
        for (const auto& c : host().calls())
            n += c.method == "ShareImageAndroidJNI";
        return n;
    }

    setting_panel* panel = nullptr;
    int pictures = 0;
    bool gateInPicture = false;
};

TEST_F(GatedShare, onlyTheRightAnswerTakesThePictureAndSharesIt)
{
    for (Leave how : kEveryWayOut)
    {
        SCOPED_TRACE(std::string("leaving by ") + nameOf(how));
        startSurgery();
        const std::size_t sharedBefore = shares();

        driver.tap(kShare);
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(pictures, 0);
        leaveGate(driver, how);
        EXPECT_EQ(gate(), nullptr);
        driver.advance(1);
        const bool passed = how == Leave::RightAnswer;
        EXPECT_EQ(pictures, passed ? 1 : 0);
        EXPECT_EQ(shares(), sharedBefore + (passed ? 1 : 0));
        EXPECT_EQ(sceneClass(), "Ear_Surgery"); // the back key did not leave the surgery
        EXPECT_FALSE(engine::director().isTransitioning());

        // Left any way, share works again through a new gate.
        driver.tap(kShare);
        leaveGate(driver, Leave::RightAnswer);
        EXPECT_EQ(pictures, passed ? 2 : 1);
    }
}

TEST_F(GatedShare, thePictureIsTakenWithTheGateGoneAndTheHostIsAskedATenthOfASecondLater)
{
    driver.tap(kShare);
    leaveGate(driver, Leave::RightAnswer);
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(gateInPicture);
    EXPECT_TRUE(panel->isVisible()); // hidden for the picture only, as without the gate
    EXPECT_EQ(shares(), 0u);
    driver.advance(0.13);
    EXPECT_EQ(shares(), 1u);
}

TEST_F(GatedShare, theSurgerysBackKeyWaitsWhileTheGateIsUp)
{
    driver.advance(0.5); // the overlay's back key is on
    driver.tap(kShare);
    ASSERT_NE(gate(), nullptr);
    driver.back();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_TRUE(panel->keypadOn());
    EXPECT_TRUE(dispatcherOn());
    driver.advance(1.2);
    EXPECT_EQ(sceneClass(), "Ear_Surgery");
    EXPECT_FALSE(engine::director().isTransitioning());
    EXPECT_EQ(pictures, 0);

    driver.back(); // with the gate gone, back leaves the surgery as before
    driver.advance(0.6);
    EXPECT_EQ(sceneClass(), "loading_add");
}

TEST_F(GatedShare, touchesReachNeitherTheOverlayNorTheSurgeryUnderTheGate)
{
    audio().setMusicVolume(0.2);
    // The overlay's gear, level and sound buttons lie beside the gate's panel: each tap there only
    // sends the gate away.
    for (Vec2 button : {kGear, kLevel, kSound})
    {
        SCOPED_TRACE(button.y);
        driver.tap(kShare);
        ASSERT_NE(gate(), nullptr);
        driver.tap(button);
        EXPECT_EQ(gate(), nullptr);
        EXPECT_TRUE(panel->open);
        EXPECT_EQ(game::globals().music, 1);
        EXPECT_DOUBLE_EQ(audio().musicVolume(), 0.2);
        driver.advance(0.3);
        EXPECT_EQ(sceneClass(), "Ear_Surgery");
    }
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(shares(), 0u);
}

} // namespace
