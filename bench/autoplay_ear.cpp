// The ear surgery played headless by the autoplay player: how many engine seconds pass per wall
// second (target: at least 200), and what one frame of the ear scene costs at its busiest moment,
// the frame of a played-through run with the most running actions and live particles (target:
// below 0.1 ms): the whole update of the frame (input, actions, particles, timers), as the mean over
// the frames around it and, as busiest_us, the best timing of that frame alone.
#include "AutoplayBench.h"

namespace
{
constexpr std::uint32_t kSeed = 5;

void BM_AutoplayEar(benchmark::State& state)
{
    autoplaybench::playThrough(state, "ear", kSeed);
}
BENCHMARK(BM_AutoplayEar)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_EarFrameAtItsBusiest(benchmark::State& state)
{
    autoplaybench::busiestFrame(state, "ear", "Ear_Surgery", kSeed);
}
BENCHMARK(BM_EarFrameAtItsBusiest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
