#include "engine/media/DrawStats.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine
{
namespace
{
struct Held
{
    std::string name;
    std::size_t bytes;
};

struct Registry
{
    std::uint64_t next = 1;
    std::unordered_map<std::uint64_t, Held> held;
    std::size_t bytes = 0; // of everything held
    std::size_t most = 0;  // the most `bytes` has been since the last reset
    FrameCost lastFrame;
};

// Never destroyed: holders in other statics (the texture cache) may go after it at exit.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}
} // namespace

HeldPixels::HeldPixels(std::string name, std::size_t bytes) : id_(registry().next++), bytes_(bytes)
{
    Registry& r = registry();
    r.held.emplace(id_, Held{std::move(name), bytes});
    r.bytes += bytes;
    r.most = std::max(r.most, r.bytes);
}

HeldPixels::~HeldPixels()
{
    drop();
}

HeldPixels::HeldPixels(HeldPixels&& other) noexcept
    : id_(std::exchange(other.id_, 0)), bytes_(std::exchange(other.bytes_, 0))
{
}

HeldPixels& HeldPixels::operator=(HeldPixels&& other) noexcept
{
    if (this != &other)
    {
        drop();
        id_ = std::exchange(other.id_, 0);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void HeldPixels::drop()
{
    if (id_ != 0 && registry().held.erase(id_) != 0) registry().bytes -= bytes_;
    id_ = 0;
    bytes_ = 0;
}

HeldSummary heldPixels(std::size_t largest)
{
    HeldSummary s;
    std::map<std::string, std::size_t> byName;
    for (const auto& [id, h] : registry().held)
    {
        ++s.count;
        s.bytes += h.bytes;
        byName[h.name] += h.bytes;
    }
    for (const auto& [name, bytes] : byName)
        s.largest.push_back({name, bytes});
    // Stable on the name order the map gave, so equal sizes keep a fixed order.
    std::stable_sort(s.largest.begin(), s.largest.end(),
                     [](const HeldPicture& a, const HeldPicture& b) { return a.bytes > b.bytes; });
    if (s.largest.size() > largest) s.largest.resize(largest);
    return s;
}

std::size_t mostHeldBytes()
{
    return registry().most;
}

void resetMostHeldBytes()
{
    registry().most = registry().bytes;
}

void noteFrameDrawn(FrameCost cost)
{
    registry().lastFrame = cost;
}

FrameCost lastFrameDrawn()
{
    return registry().lastFrame;
}

} // namespace engine
