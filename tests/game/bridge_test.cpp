// The platform bridge: the banner squeeze, the ad listener, host calls and the ad configuration.
#include "GameTest.h"

#include "game/bridge/BridgeClass.h"
#include "game/scenes/Main_Screen.h"

namespace
{
using namespace gametest;
using game::BridgeClass;

TEST_F(GameTest, theSqueezeLeavesAStripAsTallAsTheBanner)
{
    BannerAds& banner = installBannerAds();
    banner.height = 100;
    game::globals().heightY = 768;

    struct Case
    {
        bool available, shown;
        float scale;
    } cases[] = {
        {false, false, 1.0f},
        {false, true, 1.0f},               // not loaded yet: the full height
        {true, false, 1.0f},               // loaded but the game never asked for it
        {true, true, 1.0f - 100.0f / 768}, // ≈ 0.8698
    };
    for (const Case& c : cases)
    {
        banner.available = c.available;
        game::globals().adShown = c.shown;
        EXPECT_NEAR(BridgeClass::scaleMyView(), c.scale, 1e-6);
        EXPECT_EQ(BridgeClass::isAdShowing, c.available);
    }

    // A 1536-pixel frame shows the same banner half as tall in design units.
    game::globals().heightY = 1536;
    EXPECT_NEAR(BridgeClass::scaleMyView(), 1.0f - 50.0f / 768, 1e-6);
    // Without a recorded frame height there is nothing to convert with: no squeeze, no division by zero.
    game::globals().heightY = 0;
    EXPECT_FLOAT_EQ(BridgeClass::scaleMyView(), 1.0f);
}

TEST_F(GameTest, aSqueezedTitleShrinksTowardItsTopAndTheBottomStripHitsNothing)
{
    BannerAds& banner = installBannerAds();
    banner.height = 100;
    game::globals().heightY = 768;
    driver.start(game::Main_Screen::createScene());
    auto* title = findLayer<game::Main_Screen>(driver);
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->scaleY(), 1.0f); // banner not loaded yet

    auto& lines = captureLog();
    banner.available = true;
    driver.tick(2);
    EXPECT_NEAR(title->scaleY(), 1.0f - 100.0f / 768, 1e-6);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "quorvel(Banner Height :: 100.000000)"), lines.end());

    // The strip is below the layer's content: a touch there lands below y = 0 of the layer.
    driver.tap({512, 20});
    EXPECT_LT(title->touchPoint.y, 0);
}

TEST_F(GameTest, theListenerShowsTheBannerOnlyWhenTheBannerHasLoaded)
{
    BridgeClass::scaleAfterAd();
    engine::AdListener* listener = ads().listener();
    ASSERT_NE(dynamic_cast<BridgeClass*>(listener), nullptr);

    listener->adViewDidReceiveAd("gameover");
    listener->adViewDidReceiveAd("rewarded");
    EXPECT_FALSE(game::globals().adShown);
    EXPECT_TRUE(adCalls().empty());

    listener->adViewDidReceiveAd("home");
    EXPECT_TRUE(game::globals().adShown);
    EXPECT_EQ(adCalls(), std::vector<std::string>({"show home"}));

    // Each title build installs a new listener; the plug-in keeps only the latest.
    BridgeClass::scaleAfterAd();
    driver.tick();
    EXPECT_NE(ads().listener(), nullptr);
    ads().listener()->adViewDidReceiveAd("home");
    EXPECT_EQ(adCalls().size(), 2u);
}

TEST_F(GameTest, adsAreAskedByPlacement)
{
    BridgeClass::showAd();
    BridgeClass::admobFullAd();
    BridgeClass::rewardAd();
    BridgeClass::hideAd();
    EXPECT_EQ(adCalls(),
              std::vector<std::string>({"show home", "show gameover", "show rewarded", "hide home"}));
    EXPECT_FALSE(game::globals().adShown);
}

TEST_F(GameTest, hostCallsNameTheActivityMethodAndTheScreenshot)
{
    auto& lines = captureLog();
    BridgeClass::exitGame();
    BridgeClass::SaveMyImage();
    BridgeClass::ShareMyImage();
    const auto& calls = host().calls();
    ASSERT_EQ(calls.size(), 3u);
    const std::string activity = game::globals().AppActivityClassName;
    EXPECT_FALSE(activity.empty());
    EXPECT_EQ(calls[0].classPath, activity);
    EXPECT_EQ(calls[0].method, "popup1");
    EXPECT_EQ(calls[0].signature, "()V");
    EXPECT_FALSE(calls[0].arg.has_value());
    EXPECT_EQ(calls[1].method, "SaveImageAndroidJNI");
    EXPECT_EQ(calls[2].method, "ShareImageAndroidJNI");
    for (int i : {1, 2})
    {
        EXPECT_EQ(calls[i].signature, "(Ljava/lang/String;)V");
        EXPECT_EQ(calls[i].arg, std::optional<std::string>("ScreenShot.png"));
    }
    EXPECT_EQ(lines, std::vector<std::string>(
                         {"Save Image Android JNI", "Share Image Android JNI", "Share Image Android"}));
}

TEST(AdConfiguration, marksEveryRequestAsDirectedToChildrenWithTheStrictestRating)
{
    const nlohmann::json config = BridgeClass::adConfiguration();
    EXPECT_EQ(config["request"]["tag_for_child_directed_treatment"], true);
    EXPECT_EQ(config["request"]["tag_for_under_age_of_consent"], true);
    EXPECT_EQ(config["request"]["max_ad_content_rating"], "G");
    EXPECT_EQ(config["placements"]["home"]["type"], "banner");
    EXPECT_EQ(config["placements"]["gameover"]["type"], "interstitial");
    EXPECT_EQ(config["placements"]["rewarded"]["type"], "rewarded");
}

} // namespace
