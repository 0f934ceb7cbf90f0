#pragma once
// The few things a build may choose: the host activity's class, the more-apps page, the parental
// gate and the ad plug-in's configuration. Set as CMake cache options (see README, "Settings").
#include <string>

namespace game::settings
{

// Slash-separated class path of the host activity whose static methods the bridge calls.
std::string appActivityClassName();
// The store page listing the maker's other apps (the title's more-apps button).
std::string moreAppsUrl();
// A parental gate stands before the buttons that lead out of the game (more apps, rate, share).
bool parentalGate();
// The ad plug-in's identifiers; empty means the plug-in's own test ads.
std::string adAppId();
std::string adUnitBanner();
std::string adUnitInterstitial();
std::string adUnitRewarded();

} // namespace game::settings
