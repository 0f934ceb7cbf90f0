#pragma once
// The shared random generator: seeded, and the same sequence on every platform and compiler.
#include <cstdint>

namespace engine
{

// A 32-bit Mersenne Twister (its output is fixed by the C++ standard) with our own, portable
// mapping onto ranges: standard distributions differ between library implementations.
class Random
{
public:
    explicit Random(std::uint32_t seed = 5489u) { reseed(seed); }
    void reseed(std::uint32_t seed);
    // The seed it was last started from, to start streams of one's own that leave this one alone.
    std::uint32_t seed() const { return seed_; }

    std::uint32_t next();                  // uniform over all 32-bit values
    int uniformInt(int a, int b);          // uniform in [a, b] (inclusive; a > b swaps)
    double uniform01();                    // uniform in [0, 1)
    float uniformRange(float a, float b);  // uniform in [a, b)
    float minusOneToOne() { return uniformRange(-1.f, 1.f); }

private:
    std::uint32_t seed_ = 5489u;
    std::uint32_t mt_[624];
    int index_ = 624;
};

// The engine-owned generator the game draws from.
Random& sharedRandom();

} // namespace engine
