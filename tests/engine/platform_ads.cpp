// The desktop's ad services on engine time: "none" never has an ad; "simulated" loads the banner 2 s
// after it is cached and covers the game for 3 s (or until tapped) with a full-screen ad.
#include "engine/platform/Services.h"
#include "engine/platform/SimulatedAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes down every call-back as one line.
struct ListenerLog : engine::AdListener
{
    std::vector<std::string> heard;
    void adViewDidReceiveAd(const std::string& n) override { heard.push_back("received " + n); }
    void adViewWillPresentScreen(const std::string& n) override { heard.push_back("present " + n); }
    void adViewWillDismissScreen(const std::string& n) override { heard.push_back("will dismiss " + n); }
    void adViewDidDismissScreen(const std::string& n) override { heard.push_back("dismissed " + n); }
    void reward(const std::string& n, const std::string&, double amount) override
    {
        heard.push_back("reward " + n + " " + std::to_string(static_cast<int>(amount)));
    }
};

class SimulatedAdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::resetServicesForTest();
        engine::setServiceClock([this] { return now; });
        ads.setListener(&listener);
    }
    void TearDown() override { engine::resetServicesForTest(); }

    // Runs frames of 1/60 s, adding up time the way the director does.
    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            now += 1.0 / 60;
            ads.update(now);
        }
    }
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60 + 0.5)); }

    double now = 0;
    engine::SimulatedAds ads;
    ListenerLog listener;
};
} // namespace

TEST(NoAds, NothingIsEverAvailableOrShown)
{
    engine::resetServicesForTest();
    engine::RecordingAds none;
    none.init();
    for (const char* placement : {"home", "gameover", "rewarded"})
        none.cache(placement);
    none.show("home");
    none.show("gameover");
    none.update(1000);
    for (const char* placement : {"home", "gameover", "rewarded", ""})
    {
        EXPECT_FALSE(none.isAvailable(placement));
        EXPECT_EQ(none.bannerHeight(placement), 0);
    }
    EXPECT_FALSE(none.isCovering());
    EXPECT_EQ(none.calls().size(), 6u);
}

TEST_F(SimulatedAdsTest, TheBannerLoadsExactlyTwoSecondsAfterItIsCached)
{
    runFrames(31); // cached a little into the run, where 1/60 steps do not add up to round numbers
    ads.cache("home");
    ads.show("home"); // asked for before it has loaded, as the title does

    runFrames(119);
    EXPECT_FALSE(ads.isAvailable("home"));
    EXPECT_EQ(ads.bannerHeight(""), 0);
    EXPECT_TRUE(listener.heard.empty());

    runFrames(1); // frame 120 after the cache: 2 s
    EXPECT_TRUE(ads.isAvailable("home"));
    EXPECT_EQ(ads.bannerHeight("home"), 90);
    EXPECT_EQ(ads.bannerHeight(""), 90);
    EXPECT_TRUE(ads.isBannerShowing());
    EXPECT_EQ(listener.heard, std::vector<std::string>{"received home"});

    runSeconds(3); // heard once only
    EXPECT_EQ(listener.heard.size(), 1u);
    ads.hide("home");
    EXPECT_EQ(ads.bannerHeight(""), 0);      // nothing on screen
    EXPECT_EQ(ads.bannerHeight("home"), 90); // but still loaded
}

TEST_F(SimulatedAdsTest, ALoadedBannerIsNotOnScreenUntilShown)
{
    ads.cache("home");
    runSeconds(3);
    EXPECT_TRUE(ads.isAvailable("home"));
    EXPECT_EQ(ads.bannerHeight(""), 0);
    EXPECT_FALSE(ads.isAvailable("gameover")); // never cached
}

TEST_F(SimulatedAdsTest, AnInterstitialCoversForThreeSecondsThenCallsBack)
{
    ads.cache("gameover");
    EXPECT_TRUE(ads.isAvailable("gameover"));
    runFrames(61);
    ads.show("gameover");
    EXPECT_TRUE(ads.isCovering());
    EXPECT_EQ(ads.coveringPlacement(), "gameover");
    runFrames(179);
    EXPECT_TRUE(ads.isCovering());
    runFrames(1);
    EXPECT_FALSE(ads.isCovering());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"received gameover", "present gameover",
                                                        "will dismiss gameover", "dismissed gameover"}));
    EXPECT_TRUE(ads.isAvailable("gameover")); // ready for the next loading scene
}

TEST_F(SimulatedAdsTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd)
{
    ads.cache("rewarded");
    ads.show("rewarded");
    runSeconds(3);
    ads.show("rewarded");
    runSeconds(0.5);
    ads.tap(); // closed early
    ads.update(now);
    EXPECT_FALSE(ads.isCovering());
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"received rewarded", "present rewarded", "reward rewarded 1",
                                        "will dismiss rewarded", "dismissed rewarded", "present rewarded",
                                        "will dismiss rewarded", "dismissed rewarded"}));
}

TEST_F(SimulatedAdsTest, ShowingWhatIsNotLoadedOrWhileCoveredDoesNothing)
{
    ads.show("gameover"); // not cached
    EXPECT_FALSE(ads.isCovering());
    ads.cache("gameover");
    ads.cache("rewarded");
    ads.show("gameover");
    ads.show("rewarded"); // the screen is taken
    EXPECT_EQ(ads.coveringPlacement(), "gameover");
    ads.setListener(nullptr); // call-backs with no listener go nowhere
    runSeconds(4);
    EXPECT_FALSE(ads.isCovering());
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(ads.toJson().size(), 5u); // every call is still recorded
}
