#pragma once
// Everything the game asks of the world outside the engine: the ad plug-in (banner, interstitial,
// rewarded video), the banner squeeze, the host activity's static methods and the screenshot.
#include "engine/core/Scene.h"
#include "engine/platform/Ads.h"

#include <nlohmann/json.hpp>

namespace game
{

class BridgeClass : public engine::Layer, public engine::AdListener
{
public:
    // The ad service reports the "home" banner available (kept with the other game-wide variables).
    static bool& isAdShowing;

    static void showAd(); // the banner, placement "home"
    static void hideAd();
    static void admobFullAd(); // the interstitial, placement "gameover"
    static void rewardAd();    // the rewarded video, placement "rewarded"
    // Installs a BridgeClass as the ad listener (the banner is shown once it has loaded).
    static void scaleAfterAd();
    // Installs a do-nothing listener instead.
    static void initalizeAdmob();
    // The y scale that frees a strip at the bottom as tall as the banner; 1.0 without a banner.
    static float scaleMyView();
    static void ViewScale() {}
    static void afterCapture() {}

    // Host activity.
    static void exitGame();     // the host's exit prompt
    static void SaveMyImage();  // save "ScreenShot.png" from the writable folder to the gallery
    static void ShareMyImage(); // share it
    // Renders the running scene to "ScreenShot.png" in the writable folder.
    static void CaptureScreen();

    // What the Android ad plug-in is configured with: identifiers, placements, and a request policy
    // that marks every request as directed to children with the most restrictive content rating.
    static nlohmann::json adConfiguration();

    void adViewDidReceiveAd(const std::string& name) override;
};

// Placement names known to the ad plug-in's configuration.
inline constexpr const char* kBannerPlacement = "home";
inline constexpr const char* kInterstitialPlacement = "gameover";
inline constexpr const char* kRewardedPlacement = "rewarded";
inline constexpr const char* kScreenShotFile = "ScreenShot.png";

} // namespace game
