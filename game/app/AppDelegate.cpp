/*
 * Launches the game and pauses or resumes the director and the music together around the
 * background. The constructor just registers the globals for the state dump; everything that needs
 * services or a frame size waits for applicationDidFinishLaunching. There the first scene is run
 * last, so it finds the design resolution, the globals and the music already set.
 */
#include "game/app/AppDelegate.h"

#include "game/app/GameState.h"
#include "game/app/Sound.h"
#include "game/bridge/BridgeClass.h"
#include "game/scenes/Main_Screen.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include "engine/testing/Dump.h"

#include <array>
#include <cstdio>

namespace game
{

namespace
{
// The phone frames of the old layout tables; nothing depends on the flags any more.
constexpr std::array<engine::Size, 6> kPhoneFrames = {
    engine::Size{640, 960},  engine::Size{640, 1136}, engine::Size{960, 640},
    engine::Size{960, 1704}, engine::Size{1136, 640}, engine::Size{1704, 960},
};

bool isPhoneFrame(engine::Size frame)
{
    // Exact comparison, with each orientation listed separately: 1136 x 640 matches, 1136 x 639
    // does not.
    for (const engine::Size& phone : kPhoneFrames)
        if (frame.width == phone.width && frame.height == phone.height) return true;
    return false;
}

void recordScreenMetrics()
{
    GameState& g = globals();
    g.heightY = engine::director().frameSize().height;
    // The buffer bounds the line, and %f prints six decimals, so a height of 768 shows as
    // 768.000000.
    char line[96];
    std::snprintf(line, sizeof line, "quorvel(tempScreenSize Height %f)", static_cast<double>(g.heightY));
    engine::logDebug(line);
}
} // namespace

AppDelegate::AppDelegate()
{
    engine::setGlobalsProvider(&globalsToJson);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Services& services = engine::services();
    engine::Director& director = engine::director();

    // Both services are initialised before the first placement is cached.
    services.review->init();
    services.ads->init();
    for (const char* placement : {kBannerPlacement, kInterstitialPlacement, kRewardedPlacement})
        services.ads->cache(placement);

    // The host has made the window (and its view) before it calls us; there is no stats overlay.
    director.setAnimationInterval(1.0 / 60);
    recordScreenMetrics();
    director.setDesignResolution({1024, 768});

    // One answer fills both flags, so a 960 x 640 frame sets isIphon4 and isIphon5 alike.
    const bool phone = isPhoneFrame(director.frameSize());
    globals().isIphon4 = phone;
    globals().isIphon5 = phone;

    services.audio->playMusic(kBackgroundMusic, true);
    services.audio->setMusicVolume(kMusicVolume);

    director.runWithScene(Main_Screen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::director().pause();
    engine::services().audio->pauseMusic();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::director().resume();
    engine::services().audio->resumeMusic();
}

} // namespace game
