/*
 * Keeps each review request, with its force flag and the service time, and lists them as JSON,
 * oldest first.
 */
#include "engine/platform/Review.h"

#include "engine/platform/Services.h"

namespace engine
{

void RecordingReview::show(bool force)
{
    requests_.push_back({serviceTime(), force});
}

nlohmann::json RecordingReview::toJson() const
{
    auto list = nlohmann::json::array();
    for (const auto& r : requests_)
        list.push_back({{"t", r.t}, {"force", r.force}});
    return list;
}

} // namespace engine
