#pragma once
// The store's "rate this app" prompt.
#include <nlohmann/json.hpp>

#include <vector>

namespace engine
{

class Review
{
public:
    virtual ~Review() = default;

    // Prepares the prompt; called once at launch.
    virtual void init() = 0;
    // Asks for the prompt; without `force` the service may decide not to show it this time.
    virtual void show(bool force) = 0;

    // This service's section of the state dump: [{t, force}].
    virtual nlohmann::json toJson() const = 0;
};

struct ReviewRecord
{
    double t = 0;
    bool force = false;
};

// Shows nothing and records each request.
class RecordingReview : public Review
{
public:
    void init() override { initialized_ = true; }
    void show(bool force) override;
    nlohmann::json toJson() const override;

    bool initialized() const { return initialized_; }
    const std::vector<ReviewRecord>& requests() const { return requests_; }

private:
    bool initialized_ = false;
    std::vector<ReviewRecord> requests_;
};

} // namespace engine
