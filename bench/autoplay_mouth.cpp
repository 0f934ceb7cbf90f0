// The mouth surgery played headless by the autoplay player, its germ laser and teeth jigsaw included:
// how many engine seconds pass per wall second (target: at least 1000), and what one frame of the
// mouth scene costs at its busiest moment, the frame of a played-through run with the most running
// actions and live particles (target: its whole update below 0.1 ms).
#include "AutoplayBench.h"

namespace
{
constexpr std::uint32_t kSeed = 5;

void BM_AutoplayMouth(benchmark::State& state)
{
    autoplaybench::playThrough(state, "mouth", kSeed);
}
BENCHMARK(BM_AutoplayMouth)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_MouthFrameAtItsBusiest(benchmark::State& state)
{
    autoplaybench::busiestFrame(state, "mouth", "Mouth_Surgery", kSeed);
}
BENCHMARK(BM_MouthFrameAtItsBusiest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
