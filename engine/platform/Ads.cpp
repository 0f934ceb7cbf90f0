/*
 * Logs each ad request with the service time and its placement, in call order, and turns that log
 * into JSON.
 */
#include "engine/platform/Ads.h"

#include "engine/platform/Services.h"

namespace engine
{

void RecordingAds::record(const char* call, const std::string& placement)
{
    calls_.push_back({serviceTime(), call, placement});
}

nlohmann::json RecordingAds::toJson() const
{
    auto list = nlohmann::json::array();
    for (const auto& c : calls_)
        list.push_back({{"t", c.t}, {"call", c.call}, {"placement", c.placement}});
    return list;
}

} // namespace engine
