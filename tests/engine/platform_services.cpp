// The recording services and the dump sections they give: the shapes the state dump promises, each
// record stamped with the installed clock.
#include "engine/platform/Services.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

namespace
{
// Calls the recording services through engine::services() and compares what they kept with JSON
// written out by hand. SetUp resets the global set of services and installs a clock that reads the
// member `now`, so a test moves time by assigning to it and the timed records made afterwards
// carry that value. Some tests compare the whole of servicesToJson(), others one part of it or the
// audio service's own toJson(). TearDown resets again, because the services and the clock are
// shared by the whole process.
class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::resetServicesForTest();
        // Installed after the reset, because resetting also drops the clock. The lambda holds
        // `this`, so the clock must not outlive the fixture; the reset in TearDown sees to that.
        engine::setServiceClock([this] { return now; });
    }
    void TearDown() override { engine::resetServicesForTest(); }

    double now = 0;
};
} // namespace

TEST_F(ServicesTest, FreshServicesDumpEmptySectionsInTheDumpShapes)
{
    const json expected = json::parse(R"({
        "store": {},
        "audio": {"music": {"file": "", "loop": false, "playing": false, "paused": false, "volume": 1.0},
                  "effects_volume": 1.0, "effects": []},
        "host_calls": [], "ads": [], "review": [], "message_boxes": [], "urls": []
    })");
    EXPECT_EQ(engine::servicesToJson(), expected);
}

TEST_F(ServicesTest, EverySectionRecordsWhatTheGameAskedWithTheEngineTime)
{
    auto& s = engine::services();
    // Each assignment to `now` stamps the timed calls below it: 0.5 for the first two ad calls,
    // 1.25 for the effects and host calls, 2 for the rest. Store values, the music and the volumes
    // carry no time.
    now = 0.5;
    s.audio->playMusic("Background_Music_07.mp3", true);
    s.audio->setMusicVolume(0.2);
    s.ads->init();
    s.ads->cache("home");
    now = 1.25;
    const unsigned tap = s.audio->playEffect("tap button.mp3");
    // Only the file and the loop flag reach the dump; the three numbers after them do not appear
    // there.
    const unsigned loop = s.audio->playEffect("drill.mp3", true, 1.5, -1, 0.5);
    // Stopping keeps the record in the list and only turns its "stopped" to true.
    s.audio->stopEffect(loop);
    s.audio->setEffectsVolume(0);
    s.store->setInteger("stamp_good0", 1);
    s.store->setString("name", "Ann");
    s.host->callStatic("org/mediplume/AppActivity", "popup1", "()V");
    // The fourth argument is optional: given, it is dumped as a string; left out, as in the call
    // above, "arg" is null.
    s.host->callStatic("org/mediplume/AppActivity", "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                       "ScreenShot.png");
    now = 2;
    s.ads->show("home");
    s.review->show(true);
    s.messageBox->show("Please enter a name", "Alert");
    s.urlOpener->open("https://example.org/apps");
    // In the dump a paused track has both "playing" and "paused" true, although isMusicPlaying()
    // answers false while paused.
    s.audio->pauseMusic();

    EXPECT_EQ(tap, 1u);
    EXPECT_EQ(loop, 2u);
    const json expected = json::parse(R"({
        "store": {"name": "Ann", "stamp_good0": 1},
        "audio": {"music": {"file": "Background_Music_07.mp3", "loop": true, "playing": true, "paused": true,
                            "volume": 0.2},
                  "effects_volume": 0.0,
                  "effects": [{"t": 1.25, "id": 1, "file": "tap button.mp3", "loop": false, "stopped": false},
                              {"t": 1.25, "id": 2, "file": "drill.mp3", "loop": true, "stopped": true}]},
        "host_calls": [{"t": 1.25, "class": "org/mediplume/AppActivity", "method": "popup1", "signature": "()V",
                        "arg": null},
                       {"t": 1.25, "class": "org/mediplume/AppActivity", "method": "ShareImageAndroidJNI",
                        "signature": "(Ljava/lang/String;)V", "arg": "ScreenShot.png"}],
        "ads": [{"t": 0.5, "call": "init", "placement": ""}, {"t": 0.5, "call": "cache", "placement": "home"},
                {"t": 2.0, "call": "show", "placement": "home"}],
        "review": [{"t": 2.0, "force": true}],
        "message_boxes": [{"t": 2.0, "title": "Alert", "message": "Please enter a name"}],
        "urls": [{"t": 2.0, "url": "https://example.org/apps"}]
    })");
    EXPECT_EQ(engine::servicesToJson(), expected) << engine::servicesToJson().dump(2);
}

TEST_F(ServicesTest, MusicFollowsPauseResumeAndStopLikeTheGameExpects)
{
    auto& audio = *engine::services().audio;
    audio.pauseMusic(); // nothing plays: nothing to pause
    EXPECT_FALSE(audio.toJson()["music"]["paused"]);
    audio.playMusic("a.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    audio.resumeMusic(); // a stopped track does not come back
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.toJson()["music"]["file"], "a.mp3");

    // Volumes are held to 0..1, so 1.5 becomes 1 and -0.5 becomes 0. NaN compares false with
    // everything and would slip through a plain clamp, so it has its own row and must end as 0.
    for (const auto& [asked, kept] : {std::pair{1.5, 1.0}, {-0.5, 0.0}, {0.25, 0.25}, {std::nan(""), 0.0}})
    {
        audio.setMusicVolume(asked);
        audio.setEffectsVolume(asked);
        EXPECT_EQ(audio.musicVolume(), kept) << asked;
        EXPECT_EQ(audio.effectsVolume(), kept) << asked;
    }
}

TEST_F(ServicesTest, StoppingEffectsMarksOnlyThoseAsked)
{
    auto& audio = *engine::services().audio;
    audio.playEffect("a.mp3");
    const unsigned b = audio.playEffect("b.mp3", true);
    audio.playEffect("missing file.mp3"); // still gets an id
    audio.stopEffect(b);
    audio.stopEffect(99); // unknown: nothing
    // This is a copy of the array, so it has to be fetched again after stopAllEffects() to show
    // the change.
    auto effects = audio.toJson()["effects"];
    ASSERT_EQ(effects.size(), 3u);
    // Ids start at 1 and the array at 0, so index 2 holds id 3.
    EXPECT_EQ(effects[2]["id"], 3);
    EXPECT_FALSE(effects[0]["stopped"]);
    EXPECT_TRUE(effects[1]["stopped"]);
    EXPECT_FALSE(effects[2]["stopped"]);
    audio.stopAllEffects();
    effects = audio.toJson()["effects"];
    for (const auto& e : effects)
        EXPECT_TRUE(e["stopped"]);
}

TEST_F(ServicesTest, InstallingFillsMissingServicesAndKeepsTheClock)
{
    engine::services().review->show(false);
    engine::Services mine;
    mine.store = std::make_unique<engine::MemoryStore>();
    mine.store->setInteger("kept", 4);
    engine::installServices(std::move(mine));

    now = 7;
    engine::services().urlOpener->open("http://example.org");
    const json dump = engine::servicesToJson();
    EXPECT_EQ(dump["store"], json({{"kept", 4}}));
    EXPECT_EQ(dump["review"], json::array()); // the old services are gone
    EXPECT_EQ(dump["urls"][0]["t"], 7.0);     // stamped with the clock installed before

    engine::resetServicesForTest();
    // `now` is still 7 here, so 0.0 shows that the reset removed the clock as well as the
    // services.
    EXPECT_EQ(engine::serviceTime(), 0.0);
    EXPECT_EQ(engine::servicesToJson()["store"], json::object());
}

TEST_F(ServicesTest, TheDumpSerialisesBytesThatAreNotUtf8)
{
    // 0xff never occurs in UTF-8, 0xc3 lacks the byte that must follow it, and 0xe2 below is
    // followed by 0x28, which cannot continue it.
    engine::services().store->setString(std::string("k\xff", 2), std::string("v\xc3", 2));
    engine::services().messageBox->show(std::string("bad \xe2\x28", 6), "t");
    const json dump = engine::servicesToJson();
    // By default nlohmann's dump() throws on invalid UTF-8, so the bad bytes must be replaced
    // before they enter the JSON. Each becomes U+FFFD, the bytes ef bf bd.
    EXPECT_NO_THROW((void)dump.dump());
    EXPECT_EQ(dump["store"], json({{"k\xef\xbf\xbd", "v\xef\xbf\xbd"}}));
    EXPECT_EQ(engine::services().store->getString(std::string("k\xff", 2)),
              std::string("v\xc3", 2)); // store kept
}
