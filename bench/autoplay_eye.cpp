// The eye surgery played headless by the autoplay player: how many engine seconds pass per wall
// second (target: at least 1000), and what one frame of the eye scene costs at its busiest moment,
// the frame of a played-through run with the most running actions and live particles (target: its
// whole update below 0.1 ms).
#include "AutoplayBench.h"

namespace
{
constexpr std::uint32_t kSeed = 5;

void BM_AutoplayEye(benchmark::State& state)
{
    autoplaybench::playThrough(state, "eye", kSeed);
}
BENCHMARK(BM_AutoplayEye)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_EyeFrameAtItsBusiest(benchmark::State& state)
{
    autoplaybench::busiestFrame(state, "eye", "Eye_Surgery", kSeed);
}
BENCHMARK(BM_EyeFrameAtItsBusiest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
