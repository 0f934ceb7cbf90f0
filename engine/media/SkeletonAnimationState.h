#pragma once
// Tracks of animations playing on a skeleton: which animation, how far in, looping or not.
#include "engine/media/SkeletonPose.h"

#include <array>
#include <memory>
#include <string_view>

namespace engine
{

class SkeletonAnimationState
{
public:
    static constexpr int kMaxTracks = 8;

    struct Track
    {
        const AnimationData* animation = nullptr; // nullptr: the track is empty
        float time = 0;                           // seconds since it was set
        bool loop = false;

        // A track that does not loop is complete once its time reaches the animation's duration.
        bool complete() const { return animation && !loop && time >= animation->duration; }
    };

    // The data must not be null.
    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays the named animation on a track from its start, replacing what played there. An unknown
    // name or a track outside 0..kMaxTracks-1 is warned about and leaves the track as it was.
    bool setAnimation(int track, std::string_view name, bool loop);
    // Empties every track (or one). The pose keeps the values it last had.
    void clearTracks();
    void clearTrack(int track);

    // Advances every playing track by dt seconds (negative or non-finite dt counts as 0).
    void update(float dt);
    // Poses the skeleton with the tracks in order, so a later track overrides an earlier one on the
    // bones and slots it keys.
    void apply(SkeletonPose& pose) const;

    // The track's state, or nullptr outside 0..kMaxTracks-1.
    const Track* track(int index) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::array<Track, kMaxTracks> tracks_{};
};

} // namespace engine
