#pragma once
// A skeletal animation from a ".json" skeleton and its ".atlas". Its bounding box is the hull of its
// attachments' corners in the current pose, in its own space, taken into the parent's space.
#include "engine/core/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{

struct SkeletonData;
struct Atlas;
struct Texture;
class SkeletonAnimationState;
class SkeletonPose;

class SkeletonAnimation : public Node
{
public:
    // Missing or unreadable files give an empty skeleton (and one warning each).
    static SkeletonAnimation* createWithJsonFile(const std::string& json, const std::string& atlas,
                                                 float scale = 1);
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    void setToSetupPose();
    void clearTracks();
    void clearTrack(int track);
    // Starts `name` on `track` from its beginning; false (and a warning) when there is no such animation.
    bool setAnimation(int track, const std::string& name, bool loop);
    // The animation playing on track 0 (empty when none).
    std::string currentAnimation(int track = 0) const;
    Rect localBounds() const override;
    const std::string& jsonFile() const { return json_; }
    const SkeletonAnimationState* state() const { return state_.get(); }
    const Atlas* atlas() const { return atlas_.get(); }
    // The current pose (null for an empty skeleton). Its quads(atlas()) are what to draw, back to
    // front, in the node's own space.
    const SkeletonPose* pose() const { return pose_.get(); }
    // The picture of an atlas page (null when there is no such page); a region's x, y, width and
    // height are pixels of it, from its top-left.
    const Texture* pageTexture(int page) const;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "SkeletonAnimation"; }
    void describe(nlohmann::json& out) const override; // "skeleton", "animation"

private:
    std::string json_, atlasFile_;
    std::shared_ptr<SkeletonData> data_;
    std::shared_ptr<Atlas> atlas_;
    std::unique_ptr<SkeletonAnimationState> state_;
    std::unique_ptr<SkeletonPose> pose_;
    std::vector<std::shared_ptr<const Texture>> pages_;
};

} // namespace engine
