/*
 * Connects the game to the ad service, the host activity and the screenshot renderer. Showing or
 * hiding the banner records the wish in the game-wide state, and scaleMyView later combines that
 * flag with the service's own answer to work out the squeeze. When a banner load is reported to
 * the installed listener, it shows the banner through the same path. Screenshots are written
 * first, then handed to the host by file name.
 */
#include "game/bridge/BridgeClass.h"

#include "game/app/GameState.h"
#include "game/app/Settings.h"
#include "game/bridge/IMListener.h"

#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/RenderTexture.h"
#include "engine/platform/Services.h"

#include <cstdio>
#include <memory>
#include <string>

namespace game
{

// Bound to the shared game state, so a write through either name is seen through the other.
bool& BridgeClass::isAdShowing = globals().isAdShowing;

namespace
{
engine::Ads& ads()
{
    return *engine::services().ads;
}

// Expects a format with one floating-point conversion; text beyond 127 characters is cut off.
std::string format(const char* fmt, double value)
{
    char line[128];
    std::snprintf(line, sizeof line, fmt, value);
    return line;
}

// The plug-in keeps a plain pointer to its listener; the listener lives here until it is replaced.
engine::Ptr<BridgeClass>& bridgeListener()
{
    static engine::Ptr<BridgeClass> listener;
    return listener;
}
std::unique_ptr<IMListener>& quietListener()
{
    static std::unique_ptr<IMListener> listener;
    return listener;
}

// The signature is in JNI form and must agree with the argument: "()V" goes with no argument,
// "(Ljava/lang/String;)V" with one string.
void callHost(const char* method, const char* signature, const std::optional<std::string>& arg = std::nullopt)
{
    engine::services().host->callStatic(globals().AppActivityClassName, method, signature, arg);
}
} // namespace

void BridgeClass::showAd()
{
    globals().adShown = true;
    ads().show(kBannerPlacement);
}

void BridgeClass::hideAd()
{
    globals().adShown = false;
    ads().hide(kBannerPlacement);
}

void BridgeClass::admobFullAd()
{
    ads().show(kInterstitialPlacement);
}
void BridgeClass::rewardAd()
{
    ads().show(kRewardedPlacement);
}

void BridgeClass::scaleAfterAd()
{
    // Only the latest listener is held by the plug-in; the one it replaces is freed after the swap.
    engine::Ptr<BridgeClass> listener(engine::make<BridgeClass>());
    ads().setListener(listener.get());
    bridgeListener() = listener;
}

void BridgeClass::initalizeAdmob()
{
    // Moving the unique_ptr keeps the object at the same address, so the pointer given to the
    // service stays valid. The service is switched over before the assignment frees an earlier
    // quiet listener.
    auto listener = std::make_unique<IMListener>();
    ads().setListener(listener.get());
    quietListener() = std::move(listener);
}

// Converts the banner's height from frame pixels to design units, then returns the share of the
// height left over. With a window height of 768, a frame height of 1920 and a banner of 150
// pixels, the banner takes 150 * 768 / 1920 = 60 units and the scale is 1 - 60 / 768, about 0.92.
float BridgeClass::scaleMyView()
{
    // Refreshed on each call, even when the result is 1.0, because the flag is shared.
    isAdShowing = ads().isAvailable(kBannerPlacement);
    const GameState& g = globals();
    // Without the frame height recorded at launch there is no way to convert the banner's pixels.
    if (!isAdShowing || !g.adShown || g.heightY <= 0) return 1.0f;
    const float H = engine::director().winSize().height;
    const float banner = static_cast<float>(ads().bannerHeight("")) * H / g.heightY;
    const float scale = 1 - banner / H;
    engine::logDebug(format("quorvel(Banner Height :: %f)", banner));
    engine::logDebug(format("quorvel(Banner scale :: %f)", scale));
    return scale;
}

void BridgeClass::adViewDidReceiveAd(const std::string& name)
{
    // Other placements are ignored here: they appear only when admobFullAd or rewardAd asks for
    // them.
    if (name == kBannerPlacement) showAd();
}

void BridgeClass::exitGame()
{
    callHost("popup1", "()V");
}

void BridgeClass::SaveMyImage()
{
    engine::logDebug("Save Image Android JNI");
    // Only the bare file name crosses to the host, the same one CaptureScreen writes, so the
    // capture has to come first.
    callHost("SaveImageAndroidJNI", "(Ljava/lang/String;)V", kScreenShotFile);
}

void BridgeClass::ShareMyImage()
{
    engine::logDebug("Share Image Android JNI");
    engine::logDebug("Share Image Android");
    callHost("ShareImageAndroidJNI", "(Ljava/lang/String;)V", kScreenShotFile);
}

void BridgeClass::CaptureScreen()
{
    const engine::Size w = engine::director().winSize();
    engine::saveNodePicture(engine::director().runningScene(), static_cast<int>(w.width),
                            static_cast<int>(w.height), kScreenShotFile);
    engine::logDebug("File path ::  " + engine::fileUtils().writablePath() + kScreenShotFile);
}

// The placement keys are the same constants that the show and hide calls use; a renamed placement
// must change in both uses. Unit identifiers are passed on as they are, empty ones included.
nlohmann::json BridgeClass::adConfiguration()
{
    return {
        {"app_id", settings::adAppId()},
        {"placements",
         {
             {kBannerPlacement,
              {{"type", "banner"}, {"unit", settings::adUnitBanner()}, {"position", "bottom"}}},
             {kInterstitialPlacement, {{"type", "interstitial"}, {"unit", settings::adUnitInterstitial()}}},
             {kRewardedPlacement, {{"type", "rewarded"}, {"unit", settings::adUnitRewarded()}}},
         }},
        // A game for young children: not a setting, so no build can loosen it.
        {"request",
         {{"tag_for_child_directed_treatment", true},
          {"tag_for_under_age_of_consent", true},
          {"max_ad_content_rating", "G"}}},
    };
}

} // namespace game
