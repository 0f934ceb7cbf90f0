#include "engine/platform/SimulatedAds.h"

#include "engine/platform/Services.h"

namespace engine
{
namespace
{
// Engine time is a sum of 1/60 s steps, which lands a few ulps off whole seconds: a moment that is due
// "at 2 s" must count as reached then.
constexpr double slack = 1e-9;
} // namespace

SimulatedAds::SimulatedAds(SimulatedAdsConfig config) : config_(std::move(config)) {}

void SimulatedAds::cache(const std::string& placement)
{
    RecordingAds::cache(placement);
    auto [it, added] = cached_.try_emplace(placement, Placement{serviceTime(), false});
    // Full-screen ads load at once; say so before anything else can be said about them.
    if (added && loadedAt(placement, it->second.cachedAt))
    {
        it->second.announced = true;
        queue([placement](AdListener& l) { l.adViewDidReceiveAd(placement); });
    }
}

void SimulatedAds::show(const std::string& placement)
{
    RecordingAds::show(placement);
    if (placement == config_.banner)
    {
        bannerWanted_ = true;
        return;
    }
    if (isCovering() || !isAvailable(placement)) return;
    covering_ = placement;
    coverStart_ = serviceTime();
    queue([placement](AdListener& l) { l.adViewWillPresentScreen(placement); });
}

void SimulatedAds::hide(const std::string& placement)
{
    RecordingAds::hide(placement);
    if (placement == config_.banner) bannerWanted_ = false;
}

bool SimulatedAds::loadedAt(const std::string& placement, double now) const
{
    auto it = cached_.find(placement);
    if (it == cached_.end()) return false;
    return placement != config_.banner || now + slack >= it->second.cachedAt + config_.bannerDelay;
}

bool SimulatedAds::isAvailable(const std::string& placement) const
{
    return loadedAt(placement, serviceTime());
}

int SimulatedAds::bannerHeight(const std::string& placement) const
{
    if (placement.empty()) return bannerWanted_ && isAvailable(config_.banner) ? config_.bannerHeight : 0;
    return placement == config_.banner && isAvailable(placement) ? config_.bannerHeight : 0;
}

void SimulatedAds::update(double now)
{
    for (auto& [name, placement] : cached_)
    {
        if (placement.announced || !loadedAt(name, now)) continue;
        placement.announced = true;
        queue([placement = name](AdListener& l) { l.adViewDidReceiveAd(placement); });
    }
    if (isCovering() && now + slack >= coverStart_ + config_.coverSeconds) finishCover(true);

    // A call-back may call the service again (show the banner, show another ad): deliver a snapshot.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& callback : due)
        if (AdListener* l = listener()) callback(*l);
}

void SimulatedAds::tap()
{
    if (isCovering()) finishCover(false);
}

void SimulatedAds::finishCover(bool watched)
{
    const std::string name = covering_;
    covering_.clear();
    if (watched && name == config_.rewarded) queue([name](AdListener& l) { l.reward(name, "coins", 1); });
    queue([name](AdListener& l) { l.adViewWillDismissScreen(name); });
    queue([name](AdListener& l) { l.adViewDidDismissScreen(name); });
}

} // namespace engine
