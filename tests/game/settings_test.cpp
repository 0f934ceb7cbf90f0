// The settings overlay in a surgery: unfolding and folding with the gear's guard, what a tap on the
// stacked buttons reaches, sound carried to the title, the screenshot and its share, the level
// button, the back key, and the end-of-surgery unfold.
#include "GameTest.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Main_Screen.h"
#include "game/surgery/Surgeries.h"
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/RenderTexture.h"

#include <filesystem>

namespace
{
using namespace gametest;
using engine::Vec2;
using game::setting_panel;

// The four slots share x 969 and step down by 94: 698, 604, 510, 416. Tests tap these screen
// points and don't ask the panel where its buttons are, so a button that has not arrived is not
// hit by accident.
constexpr Vec2 kGear{969, 698}, kShare{969, 604}, kLevel{969, 510}, kSound{969, 416};

// Every test starts in surgery 1 with the overlay folded. A test that starts another scene has to
// look its overlay up again, because panel and surgery still name the layers found in SetUp.
class Settings : public GameTest
{
protected:
    Settings()
    {
        // The process id keeps test processes that run side by side from sharing one screenshot
        // folder.
        folder = std::filesystem::path(::testing::TempDir()) / ("settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // A picture left by an earlier test would make the exists() checks below meaningless.
        // Removing a file that isn't there is no error.
        std::filesystem::remove(folder / "ScreenShot.png");
        engine::fileUtils().setWritablePath(folder.string() + "/");
    }
    ~Settings() override
    {
        // The share test installs a lambda that refers to its own local variables. The renderer
        // outlives the test, so it is reset here before another test can reach it.
        engine::setPictureRenderer({});
        engine::fileUtils().setWritablePath("./");
    }
    void SetUp() override
    {
        game::globals().selectedLevel = 1;
        driver.start(game::surgeryScene(1));
        surgery = findLayer<game::SurgeryLayer>(driver);
        panel = findLayer<setting_panel>(driver);
        // A fatal failure in SetUp keeps the test body from running, so the tests use panel
        // without checking it again.
        ASSERT_NE(panel, nullptr);
    }

    // The order is share, level, sound, the same as in unfolded() and folded(), because the
    // vectors are compared index by index.
    std::vector<engine::Vec2> buttonPlaces() const
    {
        return {panel->shareMenu->position(), panel->levelMenu->position(), panel->soundMenu->position()};
    }
    std::vector<engine::Vec2> unfolded() const { return {kShare, kLevel, kSound}; }
    std::vector<engine::Vec2> folded() const { return {kGear, kGear, kGear}; }
    // Flattens each host call to "method argument", for example "ShareImageAndroidJNI
    // ScreenShot.png". A call without an argument keeps the space after its method name.
    std::vector<std::string> hostCalls() const
    {
        std::vector<std::string> calls;
        for (const auto& c : host().calls())
            calls.push_back(c.method + " " + c.arg.value_or(""));
        return calls;
    }

    std::filesystem::path folder;
    game::SurgeryLayer* surgery = nullptr;
    setting_panel* panel = nullptr;
};

TEST_F(Settings, theSurgeryKeepsItsOverlayAndAllButtonsWaitStackedUnderTheGear)
{
    EXPECT_EQ(game::globals().ES_setting.get(), panel);
    EXPECT_EQ(buttonPlaces(), folded());
    // Folded, all four menus stand on the same point, so it is the order that decides which of
    // them gets the tap.
    EXPECT_EQ(panel->gearMenu->localZOrder(), 100);
    EXPECT_EQ(panel->soundItem->normalImage(), "Sound-on.png");
    EXPECT_FALSE(panel->open);
}

TEST_F(Settings, theGearUnfoldsTheButtonsOneAfterAnotherAndASecondTapWhileItSpinsIsIgnored)
{
    driver.tap(kGear);
    EXPECT_TRUE(panel->open);
    // The tap sound tells accepted taps from ignored ones: a refused tap must leave the count at
    // 1.
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1);
    driver.advance(0.3);
    driver.tap(kGear); // still spinning
    EXPECT_TRUE(panel->open);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1);

    driver.advance(0.45); // 0.8 s: share has landed, level is on its way, sound has not left
    EXPECT_EQ(panel->shareMenu->position(), kShare);
    EXPECT_NE(panel->levelMenu->position(), kLevel);
    EXPECT_EQ(panel->soundMenu->position(), kGear);
    driver.tap(kGear); // no longer spinning, but the gear waits for every button to arrive
    EXPECT_TRUE(panel->open);

    driver.advance(1.1);
    EXPECT_EQ(buttonPlaces(), unfolded());
    EXPECT_TRUE(panel->gearMenu->isEnabled());
    EXPECT_TRUE(panel->soundMenu->isEnabled());
    // Three taps so far, one sound: the two early ones were dropped, not queued until the gear was
    // free.
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1);

    driver.tap(kGear);
    EXPECT_FALSE(panel->open);
    // Folding disables the buttons at the tap itself, before they have travelled back, so none can
    // be hit on its way to the gear.
    EXPECT_FALSE(panel->shareMenu->isEnabled());
    driver.advance(1.9);
    EXPECT_EQ(buttonPlaces(), folded());
    EXPECT_FLOAT_EQ(panel->gearItem->rotation(), 0); // spun back the other way
}

TEST_F(Settings, whileFoldedATapOnTheGearsPlaceReachesOnlyTheGear)
{
    for (int round = 0; round < 2; ++round) // as built, and folded again after a round trip
    {
        SCOPED_TRACE(round);
        driver.tap(kGear);
        EXPECT_TRUE(panel->open);
        // Each of the next three checks clears one hidden button: sound would have changed music,
        // share would have written the picture, level would have left the scene.
        EXPECT_EQ(game::globals().music, 1);
        EXPECT_FALSE(std::filesystem::exists(folder / "ScreenShot.png"));
        EXPECT_EQ(sceneClass(), "Ear_Surgery");
        driver.advance(2);
        driver.tap(kGear);
        driver.advance(2);
        // Stops the test here if folding failed, since the second round would otherwise begin with
        // a tap that folds.
        ASSERT_FALSE(panel->open);
    }
    // Two rounds of two gear taps each.
    EXPECT_EQ(timesPlayed("tap button.mp3"), 4);
    // The level button only starts a fade, which the scene name might not show yet, so the
    // transition is checked as well.
    EXPECT_FALSE(engine::director().isTransitioning());
}

TEST_F(Settings, soundOffInTheOverlayMutesByTheVolumesAndTheTitleShowsItOff)
{
    // An uneven volume, so that the last check can tell a restored 0.2 from a reset to 1.0.
    audio().setMusicVolume(0.2);
    driver.tap(kGear);
    driver.advance(2);
    driver.tap(kSound);
    EXPECT_EQ(game::globals().music, 0);
    EXPECT_EQ(panel->soundItem->normalImage(), "Sound-off.png");
    EXPECT_DOUBLE_EQ(audio().effectsVolume(), 0);
    EXPECT_DOUBLE_EQ(audio().musicVolume(), 0);

    // The next surgery's overlay starts muted too, and the title shows sound off.
    driver.start(game::surgeryScene(2));
    // A fresh lookup, because panel belongs to the first surgery.
    EXPECT_EQ(findLayer<setting_panel>(driver)->soundItem->normalImage(), "Sound-off.png");
    EXPECT_DOUBLE_EQ(audio().effectsVolume(), 0);
    driver.start(game::Main_Screen::createScene());
    EXPECT_EQ(findLayer<game::Main_Screen>(driver)->soundButton->imageFile(), "MainScreen_Soundoff.png");

    game::globals().music = 0;
    driver.start(game::surgeryScene(1));
    driver.tap(kGear);
    driver.advance(2);
    driver.tap(kSound);
    EXPECT_EQ(game::globals().music, 1);
    EXPECT_DOUBLE_EQ(audio().effectsVolume(), 1.0);
    // The value set before the first mute, three scene starts earlier.
    EXPECT_DOUBLE_EQ(audio().musicVolume(), 0.2);
}

TEST_F(Settings, shareSavesAPictureWithoutTheOverlayOrTheSqueezeAndCallsTheHostATenthOfASecondLater)
{
    SKIP_BEHIND_THE_PARENTAL_GATE();
    BannerAds& banner = installBannerAds();
    banner.available = true;
    banner.height = 100;
    game::globals().adShown = true;
    game::globals().heightY = 768;
    driver.tick(2);
    // Proves the squeeze is in force before the picture is taken: 1 - 100/768 is about 0.87.
    // Without it the 1.0 seen by the renderer would prove nothing.
    ASSERT_NEAR(surgery->scaleY(), 1 - 100.f / 768, 1e-4);

    // The defaults are the opposite of what is expected, so a renderer that is never called fails
    // the checks.
    struct Seen
    {
        int pictures = 0;
        bool overlayShown = true;
        float surgeryScaleY = 0;
        int w = 0, h = 0;
        std::string path;
    } seen;
    // The overlay and the squeeze are changed only around the capture and put back afterwards, so
    // their state has to be read inside the renderer, while the picture is being taken.
    engine::setPictureRenderer(
        [&](engine::Node* root, int w, int h, const std::string& path)
        {
            ++seen.pictures;
            seen.overlayShown = panel->isVisible();
            seen.surgeryScaleY = surgery->scaleY();
            seen.w = w, seen.h = h, seen.path = path;
            EXPECT_EQ(root, driver.scene());
            return true;
        });
    captureLog();

    driver.tap(kGear);
    driver.advance(2);
    driver.tap(kShare);
    EXPECT_EQ(seen.pictures, 1);
    EXPECT_FALSE(seen.overlayShown);
    EXPECT_FLOAT_EQ(seen.surgeryScaleY, 1.0f);
    EXPECT_EQ(seen.w, 1024);
    EXPECT_EQ(seen.h, 768);
    EXPECT_EQ(seen.path, (folder / "ScreenShot.png").string());
    // Hidden for the picture only; it is back by the time the tap returns.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(
        std::find(logLines.begin(), logLines.end(), "File path ::  " + (folder / "ScreenShot.png").string()),
        logLines.end());

    // Two frames and 0.03 s come to about 0.06 s, still short of the tenth of a second. The 0.1 s
    // after that takes it past.
    EXPECT_TRUE(hostCalls().empty());
    driver.tick(2);
    EXPECT_NEAR(surgery->scaleY(), 1 - 100.f / 768, 1e-4); // squeezed again
    driver.advance(0.03);
    EXPECT_TRUE(hostCalls().empty());
    driver.advance(0.1);
    EXPECT_EQ(hostCalls(), std::vector<std::string>({"ShareImageAndroidJNI ScreenShot.png"}));
    EXPECT_EQ(sceneClass(), "Ear_Surgery");
}

TEST_F(Settings, withoutARendererShareStillWritesTheFileAndTheHostIsAskedAnyway)
{
    SKIP_BEHIND_THE_PARENTAL_GATE();
    driver.tap(kGear);
    driver.advance(2);
    driver.tap(kShare);
    // The constructor removed any old picture, so this file comes from this tap.
    EXPECT_TRUE(std::filesystem::exists(folder / "ScreenShot.png"));
    driver.advance(0.2);
    EXPECT_EQ(hostCalls(), std::vector<std::string>({"ShareImageAndroidJNI ScreenShot.png"}));
}

TEST_F(Settings, theLevelButtonLeadsThroughTheAdLoadingSceneToTheChooser)
{
    driver.tap(kGear);
    driver.advance(2);
    driver.tap(kLevel);
    // The tap on level also shuts the other buttons, so nothing else can be started while the
    // scene is leaving.
    EXPECT_FALSE(panel->soundMenu->isEnabled());
    driver.advance(0.25); // the press, then a 0.1 s fade
    EXPECT_EQ(sceneClass(), "loading_add");
    // No input in between: the loading scene moves on to the chooser by its own timing.
    driver.advance(6.2);
    EXPECT_EQ(sceneClass(), "Level_Screen");
}

TEST_F(Settings, theBackKeyIsDeadForTwoSecondsThenLeadsToTheAdLoadingSceneEvenUnfolded)
{
    driver.tap(kGear);
    driver.advance(1.5);
    driver.back();
    // The wait shows that the early press was dropped and not merely delayed. It also brings the
    // scene to about 2.7 s, past the dead time.
    driver.advance(1.2);
    EXPECT_EQ(sceneClass(), "Ear_Surgery");
    driver.back();
    // Touches and keys both go off at once, so a second press cannot start another scene change
    // during the fade.
    EXPECT_FALSE(dispatcherOn());
    EXPECT_FALSE(panel->keypadOn());
    driver.advance(0.6);
    // The incoming scene already counts as the current one while the fade is still running.
    EXPECT_EQ(sceneClass(), "loading_add");
    EXPECT_TRUE(engine::director().isTransitioning()); // a 1 s fade
}

TEST_F(Settings, theEndOfASurgeryUnfoldsThePanelAndTheLevelButtonPulsesForEver)
{
    panel->OpenSetting_Pannal();
    EXPECT_TRUE(panel->open);
    driver.advance(1.9);
    EXPECT_EQ(buttonPlaces(), unfolded());
    const float ds = game::designScale();
    // The starting values are chosen so that smallest only falls if the button really shrinks, and
    // largest has to be measured.
    float smallest = ds, largest = 0;
    // Samples every frame for about 4 s, since the two ends of the pulse come at different
    // moments. The scale should swing between 0.9 and 1 times the design scale.
    for (int frame = 0; frame < 240; ++frame)
    {
        driver.tick();
        smallest = std::min(smallest, panel->levelItem->scaleX());
        largest = std::max(largest, panel->levelItem->scaleX());
    }
    EXPECT_NEAR(smallest, 0.9f * ds, 0.01);
    EXPECT_NEAR(largest, ds, 0.01);

    // Already unfolded: only another pulse; nothing moves and the gear does not spin.
    panel->OpenSetting_Pannal();
    // One frame gives a wrongly started move or spin the chance to show itself.
    driver.tick();
    EXPECT_EQ(buttonPlaces(), unfolded());
    EXPECT_EQ(panel->gearItem->numberOfRunningActions(), 0);
    EXPECT_TRUE(panel->open);
}

TEST_F(Settings, theRowPlacementPutsTheSlotsAlongTheTop)
{
    // Set before the scene is built, as the slots are read from a new overlay; the one from SetUp
    // already has its column.
    game::globals().how_open = 0;
    driver.start(game::surgeryScene(1));
    auto* row = findLayer<setting_panel>(driver);
    EXPECT_EQ(row->slot[0], Vec2(51, 698));
    // The same step of 94 as in the column, now along x: 51 + 3 * 94 = 333, with y staying at 698.
    EXPECT_EQ(row->slot[3], Vec2(333, 698));
}

} // namespace
