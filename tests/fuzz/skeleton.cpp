// Skeleton JSON from arbitrary bytes: the reader, the pose and the tracks must never crash or hang.
#include "engine/core/Log.h"
#include "engine/media/SkeletonAnimationState.h"
#include "engine/media/SkeletonData.h"
#include "engine/media/SkeletonPose.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Feeds one input to the skeleton reader and, if it is accepted, uses the result everywhere it can
// go: every animation loops on track 0 and poses the skeleton, then every skin is set and the
// quads are built. Results are not checked; only a crash or a hang counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    auto read = engine::readSkeletonJsonFromMemory(reinterpret_cast<const char*>(data), size, "fuzz.json");
    if (read)
    {
        const auto skeleton = std::make_shared<const engine::SkeletonData>(std::move(*read));
        engine::SkeletonPose pose(skeleton);
        engine::SkeletonAnimationState state(skeleton);
        for (const auto& animation : skeleton->animations)
        {
            state.setAnimation(0, animation.name, true);
            for (float t : {0.f, 0.3f, 1.7f})
            {
                state.update(t);
                state.apply(pose);
                pose.bounds();
            }
            // Far past any ordinary length and without looping; near 1e9 neighbouring floats are
            // 64 apart.
            pose.applyAnimation(animation, 1e9f, false);
            pose.bounds();
        }
        for (const auto& skin : skeleton->skins)
            pose.setSkin(skin.name);
        pose.quads();
    }
    engine::clearWarnings();
    return 0;
}
