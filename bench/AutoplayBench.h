#pragma once
// What the surgeries' autoplay benchmarks share: the built-in player plays one surgery headless from
// the title to its stamped card and back (how many engine seconds pass per wall second), and the
// frames of such a run around the one where the surgery's scene has the most to step (the most
// running actions and live particles) are timed one by one: the whole update of a frame.
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/media/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace autoplaybench
{

inline void quiet()
{
    engine::setLogLevel(engine::LogLevel::Warning);
}

// The player plays `surgery` through, once per iteration, with the same seed.
inline void playThrough(benchmark::State& state, const std::string& surgery, std::uint32_t seed)
{
    quiet();
    const autoplay::PlayerConfig config{{surgery}};
    double engineSeconds = 0;
    for (auto _ : state)
    {
        autoplay::HeadlessGame game(MEDIPLUME_ASSETS_DIR, seed);
        const autoplay::PlayResult r = autoplay::playToEnd(game, config, seed);
        if (!r.succeeded) state.SkipWithError(("the " + surgery + " was not finished: " + r.report).c_str());
        engineSeconds += r.engineSeconds;
    }
    state.counters["engine_s"] = engineSeconds / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(engineSeconds, benchmark::Counter::kIsRate);
}

// What a frame steps through: every running action and every live particle.
inline int workInTree(const autoplay::SceneView& v)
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

// The frame of a played-through run where the surgery's scene has the most to step.
struct Busiest
{
    long frame = 0;
    int work = 0; // running actions and live particles
};

inline Busiest findBusiest(const autoplay::PlayerConfig& config, const std::string& sceneClass,
                           std::uint32_t seed)
{
    autoplay::HeadlessGame game(MEDIPLUME_ASSETS_DIR, seed);
    engine::Random random(seed);
    autoplay::AutoPlayer player(config, game.input(), random);
    Busiest b;
    for (long frame = 0; player.step(); ++frame)
    {
        game.tick();
        const autoplay::SceneView v = autoplay::SceneView::capture();
        if (v.scene() != sceneClass || v.transitioning()) continue;
        if (const int n = workInTree(v); n > b.work)
        {
            b.work = n;
            b.frame = frame;
        }
    }
    return b;
}

// Times the frames around the busiest one of `sceneClass`, one frame an iteration: the run is played
// again to just before it (the same seed gives the same frames) whenever the timed stretch is over.
inline void busiestFrame(benchmark::State& state, const std::string& surgery, const std::string& sceneClass,
                         std::uint32_t seed)
{
    quiet();
    const autoplay::PlayerConfig config{{surgery}};
    static std::map<std::string, Busiest> found;
    if (!found.count(surgery)) found[surgery] = findBusiest(config, sceneClass, seed);
    const Busiest busiest = found[surgery];
    constexpr long kAround = 30; // frames timed on either side of the busiest one

    std::unique_ptr<autoplay::HeadlessGame> game;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<autoplay::AutoPlayer> player;
    long timed = 2 * kAround;
    int timedWork = 0;  // what the timed frames really had to step, to show they are the busy ones
    double entries = 0; // action entries in the scheduler then (the rest of the work is particles)
    bool paused = false;
    std::vector<double> busiestTimes; // seconds, one per stretch
    for (auto _ : state)
    {
        if (timed == 2 * kAround)
        {
            state.PauseTiming(); // the replay is no part of any frame's cost
            // The old game goes first: its end resets the engine, which would empty a new one made
            // before it, and leave every later stretch timing a frame with no scene.
            player.reset();
            game.reset();
            game = std::make_unique<autoplay::HeadlessGame>(MEDIPLUME_ASSETS_DIR, seed);
            random = std::make_unique<engine::Random>(seed);
            player = std::make_unique<autoplay::AutoPlayer>(config, game->input(), *random);
            for (long frame = 0; frame < busiest.frame - kAround; ++frame)
            {
                player->step();
                game->tick();
            }
            timed = 0;
            state.ResumeTiming();
        }
        const bool busiestNext = timed == kAround;
        player->step(); // its input, as in the run; its own cost is not the scene's
        const auto start = std::chrono::steady_clock::now();
        game->tick();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        ++timed;

        state.PauseTiming();
        const int work = workInTree(autoplay::SceneView::capture());
        timedWork = std::max(timedWork, work);
        entries = std::max(entries, static_cast<double>(engine::director().scheduler().actionEntryCount()));
        paused = paused || engine::director().isPaused();
        if (busiestNext) busiestTimes.push_back(seconds);
        state.ResumeTiming();
        // Every stretch must time the same busy frames, or the figure is of something else.
        if (busiestNext && work != busiest.work)
        {
            state.SkipWithError(("the replayed run missed its busiest frame: " + std::to_string(work) +
                                 " actions and particles instead of " + std::to_string(busiest.work))
                                    .c_str());
            break;
        }
    }
    player.reset();
    game.reset();
    state.counters["actions_and_particles"] = busiest.work;
    state.counters["timed_work"] = timedWork;
    state.counters["entries"] = entries;
    state.counters["paused"] = paused;
    state.counters["frame"] = static_cast<double>(busiest.frame);
    // The busiest frame alone, the best of its timings (the others are the frames around it).
    if (!busiestTimes.empty())
        state.counters["busiest_us"] = *std::min_element(busiestTimes.begin(), busiestTimes.end()) * 1e6;
}

} // namespace autoplaybench
