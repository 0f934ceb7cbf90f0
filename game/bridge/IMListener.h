#pragma once
// An ad listener that hears every call-back and does nothing with them.
#include "engine/platform/Ads.h"

namespace game
{

class IMListener : public engine::AdListener
{
public:
    void adViewDidReceiveAd(const std::string&) override {}
    void adViewDidFailToReceiveAdWithError(const std::string&, const std::string&) override {}
    void adViewWillPresentScreen(const std::string&) override {}
    void adViewDidDismissScreen(const std::string&) override {}
    void adViewWillDismissScreen(const std::string&) override {}
    void adViewWillLeaveApplication(const std::string&) override {}
    void reward(const std::string&, const std::string&, double) override {}
};

} // namespace game
