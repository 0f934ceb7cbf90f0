#pragma once
// Tells a game that is getting somewhere from one that is stuck. Progress is a fact about the tree
// that has not been seen before in this scene: a node (known by its place in the tree and its
// picture) at an opacity, a scale of zero or not, shown or hidden, parked or on the stage, with a tag
// or a text it has not had yet. Positions are left out, so a swaying ear, a pulsing button or a hint
// hand going round and round stop bringing news after their first round, while a target fading a
// step, a thumbnail used up, a panel opening or a new scene always do.
#include "tools/autoplay/SceneView.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace autoplay
{

class Watchdog
{
public:
    // Looks at the scene; a fact not seen before in this scene counts as progress now.
    void observe(const SceneView& view);
    // Engine seconds since the last progress.
    double idleSeconds(double now) const { return now - lastProgress_; }
    // Everything is new again (a new surgery begins: it gets the full time).
    void restart(double now);

private:
    std::string scene_;
    const void* sceneId_ = nullptr;
    std::unordered_set<std::uint64_t> facts_;
    double lastProgress_ = 0;
};

} // namespace autoplay
