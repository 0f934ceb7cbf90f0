#include "tools/autoplay/Watchdog.h"

#include <unordered_map>
#include <vector>

namespace autoplay
{
namespace
{
std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

std::uint64_t mix(std::uint64_t h, std::string_view s)
{
    std::uint64_t x = 0xcbf29ce484222325ull; // FNV-1a
    for (unsigned char c : s)
        x = (x ^ c) * 0x100000001b3ull;
    return mix(h, x);
}
} // namespace

void Watchdog::restart(double now)
{
    facts_.clear();
    scene_.clear();
    sceneId_ = nullptr;
    lastProgress_ = now;
}

void Watchdog::observe(const SceneView& view)
{
    if (view.scene() != scene_ || view.sceneId() != sceneId_)
    {
        scene_ = view.scene();
        sceneId_ = view.sceneId();
        facts_.clear();
        lastProgress_ = view.time();
    }
    const auto& nodes = view.nodes();
    // A node is known by its parent, its kind and picture, and which of its like siblings it is, so
    // the same node gets the same name from frame to frame whatever happens to the others.
    std::vector<std::uint64_t> names(nodes.size());
    std::unordered_map<std::uint64_t, std::uint64_t> alike;
    bool news = false;
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        const Seen& s = nodes[i];
        std::uint64_t base = s.parent < 0 ? 1 : names[static_cast<std::size_t>(s.parent)];
        base = mix(mix(base, std::string_view(s.type)), s.image);
        base = mix(base, s.cls);
        // Siblings of the same kind are numbered in drawing order.
        names[i] = mix(base, alike[base]++);

        std::uint64_t fact = mix(names[i], static_cast<std::uint64_t>(s.opacity));
        fact = mix(fact, (s.scaled() ? 1u : 0u) | (s.shown ? 2u : 0u) | (s.onStage() ? 4u : 0u));
        fact = mix(fact, static_cast<std::uint64_t>(static_cast<std::int64_t>(s.tag)));
        fact = mix(fact, s.text);
        if (facts_.insert(fact).second) news = true;
    }
    if (news) lastProgress_ = view.time();
}

} // namespace autoplay
