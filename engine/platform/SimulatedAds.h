#pragma once
// A stand-in ad service for the desktop that behaves like the real plug-in on a clock.
#include "engine/platform/Ads.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine
{

struct SimulatedAdsConfig
{
    std::string banner = "home";       // the one banner placement
    double bannerDelay = 2;            // seconds from cache to loaded
    int bannerHeight = 90;             // frame pixels
    std::string rewarded = "rewarded"; // the rewarded video; every other placement is an interstitial
    double coverSeconds = 3;           // how long a full-screen ad covers the game unless tapped
};

// The banner loads `bannerDelay` seconds of engine time after it is cached; full-screen placements
// load as soon as they are cached and stay loaded (the plug-in reloads them by itself). Showing a
// loaded full-screen ad covers the game for `coverSeconds` or until tapped. Listener call-backs are
// delivered from update(), in the order a plug-in makes them: received when loaded; will present on
// show; at the end reward (rewarded video watched to the end, not tapped away), will dismiss, did
// dismiss. Records calls like RecordingAds.
class SimulatedAds : public RecordingAds
{
public:
    explicit SimulatedAds(SimulatedAdsConfig config = {});

    void cache(const std::string& placement) override;
    void show(const std::string& placement) override;
    void hide(const std::string& placement) override;
    bool isAvailable(const std::string& placement) const override;
    int bannerHeight(const std::string& placement) const override;
    void update(double now) override;
    bool isCovering() const override { return !covering_.empty(); }
    void tap() override;

    // The full-screen placement covering the game, empty when none; for the host's drawing.
    const std::string& coveringPlacement() const { return covering_; }
    // Whether the banner is on screen (asked for and loaded); for the host's drawing.
    bool isBannerShowing() const { return bannerHeight("") > 0; }

private:
    struct Placement
    {
        double cachedAt = 0;
        bool announced = false; // "received" has been queued
    };

    bool loadedAt(const std::string& placement, double now) const;
    void finishCover(bool watched);
    void queue(std::function<void(AdListener&)> callback) { pending_.push_back(std::move(callback)); }

    SimulatedAdsConfig config_;
    std::map<std::string, Placement> cached_;
    bool bannerWanted_ = false;
    std::string covering_;
    double coverStart_ = 0;
    std::vector<std::function<void(AdListener&)>> pending_;
};

} // namespace engine
