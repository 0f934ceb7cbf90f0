#pragma once
// The advertising service: a banner at the bottom of the screen and full-screen ads, by placement.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine
{

// What the ad service tells the game. Every call-back arrives on the frame loop. The default bodies do
// nothing, so a listener overrides only what it cares about.
class AdListener
{
public:
    virtual ~AdListener() = default;

    // An ad for `name` has loaded and can be shown.
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/,
                                                   const std::string& /*message*/)
    {
    }
    // A full-screen ad is about to cover the game.
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    // A full-screen ad has gone and the game is visible again.
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    // The player tapped through the ad and the app is about to leave for it.
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
    // A rewarded video was watched to its end.
    virtual void reward(const std::string& /*name*/, const std::string& /*currency*/, double /*amount*/) {}
};

class Ads
{
public:
    virtual ~Ads() = default;

    // Starts the service; called once at launch.
    virtual void init() = 0;
    // Starts loading the ad of a placement so that it can be shown later.
    virtual void cache(const std::string& placement) = 0;
    // Shows the placement's ad; a banner asked for before it has loaded appears once it has.
    virtual void show(const std::string& placement) = 0;
    virtual void hide(const std::string& placement) = 0;
    // Whether the placement's ad has loaded.
    virtual bool isAvailable(const std::string& placement) const = 0;
    // Height in frame pixels of the placement's banner, 0 when it has none; the empty name asks for
    // the banner on screen now (0 when none is).
    virtual int bannerHeight(const std::string& placement) const = 0;

    // The one listener that hears the call-backs; null for none. Not owned: the caller keeps it
    // alive while it is installed.
    virtual void setListener(AdListener* listener) { listener_ = listener; }
    AdListener* listener() const { return listener_; }

    // Moves a service that works with time on to engine time `now`; the director calls it every
    // frame. Call-backs that are due are made from here.
    virtual void update(double /*now*/) {}

    // True while a full-screen ad covers the game: the host draws it and sends taps to tap()
    // instead of the game.
    virtual bool isCovering() const { return false; }
    // A tap on the covering ad, which closes it.
    virtual void tap() {}

    // This service's section of the state dump: [{t, call, placement}] with call "init", "cache",
    // "show" or "hide" (questions such as availability are asked every frame and not recorded).
    virtual nlohmann::json toJson() const = 0;

private:
    AdListener* listener_ = nullptr;
};

struct AdCall
{
    double t = 0;
    std::string call;
    std::string placement;
};

// The "none" service: nothing ever loads, so nothing is ever available or shown. Records the calls.
class RecordingAds : public Ads
{
public:
    void init() override { record("init", ""); }
    void cache(const std::string& placement) override { record("cache", placement); }
    void show(const std::string& placement) override { record("show", placement); }
    void hide(const std::string& placement) override { record("hide", placement); }
    bool isAvailable(const std::string&) const override { return false; }
    int bannerHeight(const std::string&) const override { return 0; }
    nlohmann::json toJson() const override;

    const std::vector<AdCall>& calls() const { return calls_; }

protected:
    void record(const char* call, const std::string& placement);

private:
    std::vector<AdCall> calls_;
};

} // namespace engine
