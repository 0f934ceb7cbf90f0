/*
 * Hands build-time choices to the rest of the game through plain functions. Each macro falls back
 * to a default here unless the build defines it first, and callers see only the functions, so
 * changing a choice means rebuilding this file.
 */
#include "game/app/Settings.h"

#ifndef MEDIPLUME_APP_ACTIVITY_CLASS
#define MEDIPLUME_APP_ACTIVITY_CLASS "com/mediplume/app/AppActivity"
#endif
#ifndef MEDIPLUME_MORE_APPS_URL
#define MEDIPLUME_MORE_APPS_URL "https://play.google.com/store/apps/developer?id=Mediplume"
#endif
#ifndef MEDIPLUME_PARENTAL_GATE
// Must expand to a value that compares with 0: 0 turns the gate off and other numbers leave it on.
#define MEDIPLUME_PARENTAL_GATE 1
#endif
#ifndef MEDIPLUME_AD_APP_ID
#define MEDIPLUME_AD_APP_ID ""
#endif
#ifndef MEDIPLUME_AD_UNIT_BANNER
#define MEDIPLUME_AD_UNIT_BANNER ""
#endif
#ifndef MEDIPLUME_AD_UNIT_INTERSTITIAL
#define MEDIPLUME_AD_UNIT_INTERSTITIAL ""
#endif
#ifndef MEDIPLUME_AD_UNIT_REWARDED
#define MEDIPLUME_AD_UNIT_REWARDED ""
#endif

namespace game::settings
{

std::string appActivityClassName()
{
    return MEDIPLUME_APP_ACTIVITY_CLASS;
}
std::string moreAppsUrl()
{
    return MEDIPLUME_MORE_APPS_URL;
}
bool parentalGate()
{
    return MEDIPLUME_PARENTAL_GATE != 0;
}
std::string adAppId()
{
    return MEDIPLUME_AD_APP_ID;
}
std::string adUnitBanner()
{
    return MEDIPLUME_AD_UNIT_BANNER;
}
std::string adUnitInterstitial()
{
    return MEDIPLUME_AD_UNIT_INTERSTITIAL;
}
std::string adUnitRewarded()
{
    return MEDIPLUME_AD_UNIT_REWARDED;
}

} // namespace game::settings
