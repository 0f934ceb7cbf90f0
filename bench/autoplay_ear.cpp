// The ear surgery played headless by the autoplay player: how many engine seconds pass per wall
// second (target: at least 200), and what one frame of the ear scene costs at its busiest moment,
// the frame of a played-through run with the most running actions and live particles (target:
// below 0.1 ms).
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/media/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using autoplay::HeadlessGame;
using autoplay::SceneView;

const autoplay::PlayerConfig kEar{{"ear"}};
constexpr std::uint32_t kSeed = 5;

void quiet()
{
    engine::setLogLevel(engine::LogLevel::Warning);
}

void BM_AutoplayEar(benchmark::State& state)
{
    quiet();
    double engineSeconds = 0;
    for (auto _ : state)
    {
        HeadlessGame game(MEDIPLUME_ASSETS_DIR, kSeed);
        const autoplay::PlayResult r = autoplay::playToEnd(game, kEar, kSeed);
        if (!r.succeeded) state.SkipWithError(("the ear was not finished: " + r.report).c_str());
        engineSeconds += r.engineSeconds;
    }
    state.counters["engine_s"] = engineSeconds / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(engineSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayEar)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// What a frame steps through: every running action and every live particle.
int workInTree(const SceneView& v)
{
    int n = 0;
    for (const autoplay::Seen& s : v.nodes())
    {
        n += s.actions;
        if (std::string_view(s.type) == "ParticleSystem")
            n += static_cast<const engine::ParticleSystem*>(s.node)->particleCount();
    }
    return n;
}

// The frame of a played-through run where the ear scene has the most to step.
struct Played
{
    long busiestFrame = 0;
    int busiestWork = 0; // running actions and live particles
};

Played findBusiest()
{
    HeadlessGame game(MEDIPLUME_ASSETS_DIR, kSeed);
    engine::Random random(kSeed);
    autoplay::AutoPlayer player(kEar, game.input(), random);
    Played p;
    for (long frame = 0; player.step(); ++frame)
    {
        game.tick();
        const SceneView v = SceneView::capture();
        if (v.scene() != "Ear_Surgery" || v.transitioning()) continue;
        if (const int n = workInTree(v); n > p.busiestWork)
        {
            p.busiestWork = n;
            p.busiestFrame = frame;
        }
    }
    return p;
}

void BM_EarFrameAtItsBusiest(benchmark::State& state)
{
    quiet();
    static const Played busiest = findBusiest();
    constexpr long kAround = 30; // frames timed on either side of the busiest one

    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<autoplay::AutoPlayer> player;
    long timed = 2 * kAround;
    int timedWork = 0;  // what the timed frames really had to step, to show they are the busy ones
    double entries = 0; // action entries in the scheduler then (the rest of the work is particles)
    bool paused = false;
    for (auto _ : state)
    {
        if (timed == 2 * kAround)
        {
            // Play again up to just before the busiest frame: the same seed gives the same frames.
            player.reset();
            game = std::make_unique<HeadlessGame>(MEDIPLUME_ASSETS_DIR, kSeed);
            random = std::make_unique<engine::Random>(kSeed);
            player = std::make_unique<autoplay::AutoPlayer>(kEar, game->input(), *random);
            for (long frame = 0; frame < busiest.busiestFrame - kAround; ++frame)
            {
                player->step();
                game->tick();
            }
            timed = 0;
        }
        player->step(); // its input, as in the run; its own cost is not the scene's
        const auto start = std::chrono::steady_clock::now();
        game->tick();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++timed;
        state.PauseTiming();
        timedWork = std::max(timedWork, workInTree(SceneView::capture()));
        entries = std::max(entries, static_cast<double>(engine::director().scheduler().actionEntryCount()));
        paused = paused || engine::director().isPaused();
        state.ResumeTiming();
    }
    player.reset();
    game.reset();
    state.counters["actions_and_particles"] = busiest.busiestWork;
    state.counters["timed_work"] = timedWork;
    state.counters["entries"] = entries;
    state.counters["paused"] = paused;
    state.counters["frame"] = static_cast<double>(busiest.busiestFrame);
}
BENCHMARK(BM_EarFrameAtItsBusiest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
