// Start-up: the launch sequence and its order, the screen metrics, the lifecycle handlers, the
// design-space mapping and the game-wide variables.
#include "GameTest.h"

#include "game/app/AppDelegate.h"
#include "game/app/Design.h"
#include "game/app/Entry.h"
#include "game/scenes/Main_Screen.h"

#include "engine/testing/Dump.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gametest;

// Services that write every launch step they see into one journal, so the order shows.
struct Journal
{
    std::vector<std::string> steps;
};
// Points to a local of the running test and owns nothing. The overrides below use it without a
// null check, so it must be set before any of them is called.
Journal* journal = nullptr;

class JournalReview : public engine::RecordingReview
{
public:
    void init() override
    {
        journal->steps.push_back("review init");
        // The base call keeps the ordinary record too, so readers such as audio() still work on
        // these services.
        RecordingReview::init();
    }
};
class JournalAds : public engine::RecordingAds
{
public:
    void init() override
    {
        journal->steps.push_back("ads init");
        RecordingAds::init();
    }
    void cache(const std::string& p) override
    {
        journal->steps.push_back("ads cache " + p);
        RecordingAds::cache(p);
    }
    void show(const std::string& p) override
    {
        journal->steps.push_back("ads show " + p);
        RecordingAds::show(p);
    }
};
class JournalAudio : public engine::RecordingAudio
{
public:
    void playMusic(const std::string& file, bool loop) override
    {
        journal->steps.push_back("music " + file + (loop ? " looped" : " once"));
        RecordingAudio::playMusic(file, loop);
    }
    void setMusicVolume(double v) override
    {
        // std::to_string gives six decimals, so 0.2 is "0.200000" and its first three characters
        // are "0.2".
        journal->steps.push_back("music volume " + std::to_string(v).substr(0, 3));
        RecordingAudio::setMusicVolume(v);
    }
};

class Launch : public GameTest
{
protected:
    // Sets the frame size first, because launching reads it. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void launch(engine::Size frame)
    {
        engine::director().setFrameSize(frame);
        app = game::createApplication();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    // Kept after the launch so that a test can call the background and foreground handlers on it.
    std::unique_ptr<engine::Application> app;
};

TEST_F(Launch, runsItsStepsInOrderAndOpensTheTitle)
{
    Journal j;
    journal = &j;
    // Replaced before the launch, since the launch itself makes the calls; services installed
    // later would miss them.
    engine::services().review = std::make_unique<JournalReview>();
    engine::services().ads = std::make_unique<JournalAds>();
    engine::services().audio = std::make_unique<JournalAudio>();

    launch({1024, 768});

    const std::vector<std::string> expected = {
        "review init",        "ads init",           "ads cache home",
        "ads cache gameover", "ads cache rewarded", "music Background_Music_07.mp3 looped",
        "music volume 0.2",
        "ads show home", // the title asks for the banner as it is built
    };
    EXPECT_EQ(j.steps, expected);
    EXPECT_EQ(sceneClass(), "Main_Screen");
    EXPECT_DOUBLE_EQ(engine::director().animationInterval(), 1.0 / 60);
    EXPECT_EQ(engine::director().winSize(), engine::Size(1024, 768));
    // audio() casts the installed service to RecordingAudio, which holds here because JournalAudio
    // derives from it.
    EXPECT_TRUE(audio().isMusicPlaying());
    // `j` ends with this test, so the pointer must not keep its address.
    journal = nullptr;
}

TEST_F(Launch, recordsTheFrameHeightAndClassifiesThePhoneFrames)
{
    // Turning the frame does not matter: 960 x 1704 and 1704 x 960 are both phones. One side alone
    // does not decide either: 1136 x 640 is a phone and 1136 x 960 is not.
    struct Case
    {
        engine::Size frame;
        bool phone;
    } cases[] = {
        {{960, 1704}, true},  {{1704, 960}, true},  {{640, 960}, true},    {{1136, 640}, true},
        {{1136, 960}, false}, {{1024, 768}, false}, {{2048, 1536}, false},
    };
    for (const Case& c : cases)
    {
        engine::TestDriver fresh;
        // The variables outlive a launch, so without this a flag set by a phone frame could carry
        // over into the next case.
        game::globals().reset();
        // Capturing starts before the launch because the line is logged during it. The list
        // belongs to the fixture and keeps growing, so it is emptied for each case.
        auto& lines = captureLog();
        lines.clear();
        launch(c.frame);
        SCOPED_TRACE(std::to_string(c.frame.width) + " x " + std::to_string(c.frame.height));
        EXPECT_EQ(game::globals().isIphon4, c.phone);
        EXPECT_EQ(game::globals().isIphon5, c.phone);
        EXPECT_FLOAT_EQ(game::globals().heightY, c.frame.height);
        // std::to_string writes six decimals, so a height of 768 must be logged as "768.000000".
        // The whole line is compared, not a part of it.
        const std::string line = "quorvel(tempScreenSize Height " + std::to_string(c.frame.height) + ")";
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        // Exact fit: the game sees the design size whatever the frame.
        EXPECT_EQ(engine::director().winSize(), engine::Size(1024, 768));
    }
}

TEST_F(Launch, backgroundAndForegroundTouchOnlyTheMusicAndTheFrameLoop)
{
    launch({1024, 768});
    // A looping effect, still running when the app leaves the foreground, shows whether the
    // handlers touch effects.
    const unsigned effect = audio().playEffect("Color_drops.mp3", true);
    driver.advance(1);
    const double before = driver.time();
    const auto effectsBefore = audio().effects().size();

    app->applicationDidEnterBackground();
    EXPECT_TRUE(engine::director().isPaused());
    EXPECT_TRUE(audio().music().paused);
    driver.advance(1); // time is frozen while in the background
    EXPECT_DOUBLE_EQ(driver.time(), before);

    app->applicationWillEnterForeground();
    EXPECT_FALSE(engine::director().isPaused());
    EXPECT_TRUE(audio().isMusicPlaying());
    // The volume set at launch has to survive the pause and the resume.
    EXPECT_DOUBLE_EQ(audio().musicVolume(), 0.2);
    driver.tick();
    EXPECT_GT(driver.time(), before);

    // The looping effect was never stopped, and nothing new was played by the handlers.
    ASSERT_EQ(audio().effects().size(), effectsBefore);
    // Ids count from 1, so the record of an effect is at its id minus one.
    EXPECT_FALSE(audio().effects()[effect - 1].stopped);
}

TEST_F(Launch, theStateDumpShowsTheGameWideVariables)
{
    launch({1024, 768});
    game::globals().Character_Name = "Anna";
    const auto dump = engine::dumpState();
    EXPECT_EQ(dump["scene"], "Main_Screen");
    EXPECT_EQ(dump["globals"]["Character_Name"], "Anna");
    EXPECT_EQ(dump["globals"]["selected_character"], 3);
    EXPECT_EQ(dump["globals"]["adShown"], true);
    // An overlay pointer that holds nothing is dumped as null, not as an empty string.
    EXPECT_TRUE(dump["globals"]["ES_setting"].is_null());
}

TEST_F(Launch, asksForFullColourWithDepthAndStencil)
{
    const game::GLContextAttrs a = game::AppDelegate::initGLContextAttrs();
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(std::vector<int>({a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

TEST(DesignSpace, mapsThroughTheWindowSizeWithItsAsymmetricTests)
{
    // This is a plain TEST without the fixture, so it makes its own driver.
    engine::TestDriver driver;
    // A square window counts as neither orientation and divides both sides by 1024, so 800 x 800
    // gives 0.78125 twice. The 1024 x 600 window is landscape, so its height is divided by 768,
    // which gives 1 and 0.78125.
    struct Case
    {
        engine::Size window;
        float sx, sy;
    } cases[] = {
        {{1024, 768}, 1, 1},                      // landscape: x / 1024, y / 768
        {{768, 1024}, 1, 1},                      // portrait: x / 768, y / 1024
        {{800, 800}, 800.f / 1024, 800.f / 1024}, // square: both / 1024
        {{2048, 1536}, 2, 2},
        {{1024, 600}, 1, 600.f / 768},
    };
    for (const Case& c : cases)
    {
        engine::director().setDesignResolution(c.window);
        EXPECT_FLOAT_EQ(game::designScaleX(), c.sx);
        EXPECT_FLOAT_EQ(game::designScaleY(), c.sy);
        // The single scale is the mean of the two: for 1024 x 600 it is (1 + 0.78125) / 2 =
        // 0.890625, while at(100, 50) still scales each axis by itself and gives (100, 39.0625).
        EXPECT_FLOAT_EQ(game::designScale(), (c.sx + c.sy) / 2);
        EXPECT_EQ(game::at(100, 50), engine::Vec2(100 * c.sx, 50 * c.sy));
    }
}

// Exists for its name: className() must give "TestOverlay" without the unnamed namespace around
// it.
class TestOverlay : public engine::Layer
{
};

TEST_F(GameTest, globalsStartAtTheirLoadValuesAndResetRestoresThem)
{
    game::GameState& g = game::globals();
    EXPECT_EQ(g.selected_character, 3); // patient 3 even before anyone chooses
    EXPECT_EQ(g.selectedLevel, 1);
    EXPECT_EQ(g.music, 1);
    EXPECT_EQ(g.how_open, 1);
    EXPECT_EQ(g.levelNo, -1);
    g.selected_character = 2;
    g.Character_Name = "Bob";
    g.ambulanceposition = 7;
    // Patient 3 is not a zero value, so a reset that merely cleared everything would fail below.
    g.reset();
    EXPECT_EQ(g.selected_character, 3);
    EXPECT_EQ(g.Character_Name, "");
    EXPECT_EQ(g.ambulanceposition, 0);
}

TEST_F(GameTest, theDumpNamesEveryVariableAndShowsOverlaysByClass)
{
    const nlohmann::json j = game::globalsToJson();
    // Looks only for names that must be present; an extra key in the dump does not fail the test.
    for (const char* name : {"selected_character",
                             "selectedLevel",
                             "how_open",
                             "levelNo",
                             "ScaleXY",
                             "music",
                             "AppActivityClassName",
                             "isNameOpen",
                             "Character_Name",
                             "Character_Age",
                             "ambulanceposition",
                             "heightY",
                             "adShown",
                             "isAdShowing",
                             "isIphon4",
                             "isIphon5",
                             "Iphon_POS",
                             "totalCoins",
                             "ES_hand",
                             "Indication",
                             "EC_Indication",
                             "MS_Indication",
                             "TR_Indication",
                             "NS_hand",
                             "ES_setting",
                             "stn_Eye_Surgery",
                             "stn_Mouth_Surgery",
                             "NS_setting",
                             "ES_report",
                             "Eye_S_report",
                             "MS_report",
                             "NS_report"})
        EXPECT_TRUE(j.contains(name)) << name;
    EXPECT_TRUE(j["ES_hand"].is_null());
    EXPECT_EQ(j["selected_character"], 3);

    // An overlay pointer names the class of the node it was given, and keeps it after the node has gone.
    game::OverlayPointer<TestOverlay> p;
    {
        engine::Ptr<TestOverlay> overlay(engine::make<TestOverlay>());
        // `p` gets a bare pointer, while `overlay` holds the node until the end of this block.
        p = overlay.get();
        EXPECT_EQ(p.className(), "TestOverlay");
    }
    // The pool may still hold a reference to the node, so it is drained before the name is read
    // again. The name must have been stored on assignment, since asking the node now would read
    // freed memory.
    engine::AutoreleasePool::drain();
    EXPECT_EQ(p.className(), "TestOverlay");
    // Assigning null clears the stored name too.
    p = nullptr;
    EXPECT_EQ(p.className(), "");
}

} // namespace
