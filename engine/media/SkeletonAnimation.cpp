/*
 * Loads a skeleton and its atlas into a node and plays animations on it. createWithJsonFile reads
 * the data and page textures, then builds a pose and an animation state from the same data. Each
 * update advances the state's tracks and applies them to the pose, from which localBounds is
 * measured. Updates are scheduled from onEnter until onExit. When the skeleton cannot be read,
 * pose and state stay null, and the methods that need them do nothing or return an empty or false
 * result.
 */
#include "engine/media/SkeletonAnimation.h"

#include "engine/core/Log.h"
#include "engine/media/AssetFile.h"
#include "engine/media/SkeletonAnimationState.h"
#include "engine/media/TextureCache.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine
{

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& json, const std::string& atlas,
                                                         float scale)
{
    SkeletonAnimation* s = make<SkeletonAnimation>();
    s->json_ = json;
    s->atlasFile_ = atlas;

    if (auto data = readFirstGood<SkeletonData>(json, [scale](const std::string& path, std::string&)
                                                { return readSkeletonJson(path, scale); }))
        s->data_ = std::make_shared<SkeletonData>(std::move(data->value));

    if (auto read = readFirstGood<Atlas>(atlas, [](const std::string& path, std::string&)
                                         { return readAtlas(path); }))
    {
        s->atlas_ = std::make_shared<Atlas>(std::move(read->value));
        // Page pictures are named relative to the atlas file; the search paths are the fallback.
        const auto folder = std::filesystem::path(read->path).parent_path();
        // pages_ gets one entry per atlas page in the same order, so a page number indexes it
        // directly.
        for (const AtlasPage& page : s->atlas_->pages)
        {
            const std::string beside = (folder / page.name).string();
            std::error_code ec;
            // The error_code overload gives false for a failed lookup instead of throwing.
            const bool there = std::filesystem::is_regular_file(beside, ec);
            s->pages_.push_back(textureCache().share(there ? beside : page.name));
        }
    }

    if (s->data_)
    {
        // Pose and state are made together, so a non-null state_ means pose_ is set too;
        // setAnimation and update rely on this when they dereference pose_.
        s->pose_ = std::make_unique<SkeletonPose>(s->data_);
        s->state_ = std::make_unique<SkeletonAnimationState>(s->data_);
    }
    return s;
}

// Constructor and destructor are defined here because the header only forward-declares the types
// held by unique_ptr, and deleting those needs the complete types.
SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

const Texture* SkeletonAnimation::pageTexture(int page) const
{
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(page)].get();
}

void SkeletonAnimation::setToSetupPose()
{
    if (pose_) pose_->setToSetupPose();
}

void SkeletonAnimation::clearTracks()
{
    if (state_) state_->clearTracks();
}

void SkeletonAnimation::clearTrack(int track)
{
    if (state_) state_->clearTrack(track);
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop)
{
    if (!state_)
    {
        warnOnce(json_ + ": no animation '" + name + "'");
        return false;
    }
    if (!state_->setAnimation(track, name, loop)) return false;
    state_->apply(*pose_); // the pose shows the animation's start at once
    return true;
}

std::string SkeletonAnimation::currentAnimation(int track) const
{
    if (!state_) return {};
    const auto* t = state_->track(track);
    // An existing track may still be empty, so both pointers are tested.
    return t && t->animation ? t->animation->name : std::string();
}

Rect SkeletonAnimation::localBounds() const
{
    const SkeletonBounds b = pose_ ? pose_->bounds(atlas_.get()) : SkeletonBounds{};
    if (b.empty) return {};
    return {b.x, b.y, b.width, b.height};
}

void SkeletonAnimation::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

void SkeletonAnimation::update(float dt)
{
    if (!state_) return;
    state_->update(dt);
    state_->apply(*pose_);
}

void SkeletonAnimation::describe(nlohmann::json& out) const
{
    out["skeleton"] = json_;
    out["animation"] = currentAnimation(0);
}

} // namespace engine
