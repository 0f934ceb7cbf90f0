/*
 * Keeps up to kMaxTracks animations with their play times and poses a skeleton from them.
 * setAnimation fills a track, update moves its time on, and apply writes the tracks to a pose;
 * update alone changes no pose.
 */
#include "engine/media/SkeletonAnimationState.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine
{

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data))
{
    // The other methods dereference data_ unchecked, so null becomes an empty skeleton in which no
    // name is found.
    if (!data_) data_ = std::make_shared<const SkeletonData>();
}

bool SkeletonAnimationState::setAnimation(int track, std::string_view name, bool loop)
{
    if (track < 0 || track >= kMaxTracks)
    {
        warnOnce(data_->file + ": animation track " + std::to_string(track) + " does not exist");
        return false;
    }
    const AnimationData* animation = data_->findAnimation(name);
    if (!animation)
    {
        warnOnce(data_->file + ": no animation '" + std::string(name) + "'");
        return false;
    }
    // The raw pointer leads into data_, whose shared ownership keeps the animation alive.
    tracks_[static_cast<std::size_t>(track)] = {animation, 0.f, loop};
    return true;
}

void SkeletonAnimationState::clearTracks()
{
    tracks_.fill(Track{});
}

void SkeletonAnimationState::clearTrack(int track)
{
    if (track >= 0 && track < kMaxTracks) tracks_[static_cast<std::size_t>(track)] = Track{};
}

void SkeletonAnimationState::update(float dt)
{
    // Written as !(dt > 0) so that NaN is refused too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (Track& t : tracks_)
    {
        if (!t.animation) continue;
        // In a 1 second loop, 0.9 + 0.3 wraps to 0.2; without looping, time keeps growing past the
        // duration.
        t.time += dt;
        // Looping time is kept within one round so hours of play do not eat the float's precision.
        if (t.loop && t.animation->duration > 0 && t.time >= t.animation->duration)
            t.time = std::fmod(t.time, t.animation->duration);
    }
}

void SkeletonAnimationState::apply(SkeletonPose& pose) const
{
    for (const Track& t : tracks_)
        if (t.animation) pose.applyAnimation(*t.animation, t.time, t.loop);
}

const SkeletonAnimationState::Track* SkeletonAnimationState::track(int index) const
{
    if (index < 0 || index >= kMaxTracks) return nullptr;
    return &tracks_[static_cast<std::size_t>(index)];
}

} // namespace engine
