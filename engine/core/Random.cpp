/*
 * Expands a 32-bit seed into 624 state words and hands them out scrambled, one per draw. The range
 * helpers all draw through next(), so each call moves the one sequence on and the order of calls
 * decides what a caller gets.
 */
#include "engine/core/Random.h"

#include <utility>

namespace engine
{

void Random::reseed(std::uint32_t seed)
{
    seed_ = seed;
    mt_[0] = seed;
    for (int i = 1; i < 624; ++i)
        mt_[i] = 1812433253u * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    index_ = 624;
}

std::uint32_t Random::next()
{
    // Reseeding leaves the index at 624, so the first draw already lands here and mixes the state
    // in place.
    if (index_ >= 624)
    {
        for (int i = 0; i < 624; ++i)
        {
            std::uint32_t y = (mt_[i] & 0x80000000u) | (mt_[(i + 1) % 624] & 0x7fffffffu);
            mt_[i] = mt_[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        }
        index_ = 0;
    }
    std::uint32_t y = mt_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

int Random::uniformInt(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (span > 0xffffffffull)
        return static_cast<int>(static_cast<std::int64_t>(a) + next());
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (0x100000000ull / span) * span;
    // For 1 to 6 the span is 6 and the limit 4294967292, so the top four words are drawn again.
    std::uint64_t r;
    do
        r = next();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

double Random::uniform01() { return next() / 4294967296.0; }

float Random::uniformRange(float a, float b) { return a + static_cast<float>(uniform01()) * (b - a); }

Random& sharedRandom()
{
    static Random r;
    return r;
}

} // namespace engine
