// The game's scenes drawn by the real renderer (headless EGL on the same Mesa as the window): the
// title, the chooser and every surgery the game has built (from its registry), each at its busiest
// frames, in ms per frame against the 16.7 ms budget of 60 frames a second.
//
// First the built-in player plays every built surgery through from the title (one run, a fixed
// seed), every frame drawn as a window draws it. For each scene that finds its busiest frames, the
// one with the most draw calls and the one with the most quads (the first of equals), and what the
// renderer held then and at the most while the scene was shown. Then each of those frames is played
// to again (the same seed gives the same frames) and drawn over and over at 1024 x 768, every draw
// finished on the GPU before the clock stops.
//
// Before the timings, a table on standard error gives every scene the run showed: the most decoded
// pixels it held (and the biggest pictures then), and its most draw calls and quads in a frame; then
// the most held at any moment of the whole run.
//
// Counters: draw_calls and quads of the timed frame, budget_share (its time over 16.7 ms), held_mb
// (decoded pixels held when it was drawn), peak_held_mb (the most the scene ever held), frame (its
// number in the run).
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "game/surgery/Surgeries.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/DrawStats.h"
#include "engine/render/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kSeed = 5;
constexpr int kFrameW = 1024, kFrameH = 768;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr std::size_t kLargestShown = 4; // pictures named under each scene's row of the table

struct Scene
{
    std::string label;      // "title", "chooser", or the surgery's name
    std::string sceneClass; // the class the dump names its layer by
};

// The title, the chooser and every surgery the player can play through, by the registry.
std::vector<Scene> scenesToTime()
{
    std::vector<Scene> scenes = {{"title", "Main_Screen"}, {"chooser", "Level_Screen"}};
    for (const std::string& name : autoplay::playableSurgeries())
        if (const game::SurgeryEntry* entry = game::surgeryNamed(name))
            scenes.push_back({name, entry->sceneClass});
    return scenes;
}

struct Frame
{
    long number = -1;
    engine::FrameCost cost;
    std::size_t heldBytes = 0; // when it was drawn
};

struct Busiest
{
    Frame mostCalls, mostQuads;
    std::size_t peakHeldBytes = 0; // the most while the scene was shown
    std::vector<engine::HeldPicture> largestAtPeak;
};

// The running scene's class, empty during a fade (two scenes share its frames).
std::string shownScene()
{
    const engine::Scene* s = engine::director().runningScene();
    return s && !engine::director().isTransitioning() ? s->mainLayerClass() : std::string();
}

struct Run
{
    autoplay::HeadlessGame game{MEDIPLUME_ASSETS_DIR, kSeed};
    engine::Random random{kSeed};
    autoplay::AutoPlayer player{autoplay::PlayerConfig{}, game.input(), random};
};

std::map<std::string, Busiest>& busiest()
{
    static std::map<std::string, Busiest> found;
    return found;
}

std::size_t& wholeRunPeak()
{
    static std::size_t most = 0;
    return most;
}

std::string& scanFailure()
{
    static std::string why;
    return why;
}

// One run through every playable surgery, drawn frame by frame (small: what a frame holds and the
// calls it makes do not depend on its size).
void scan(engine::HeadlessWindow& screen)
{
    Run run;
    const engine::Scene* drawnBefore = nullptr;
    for (long number = 0; run.player.step(); ++number)
    {
        run.game.tick();
        engine::resetMostHeldBytes();
        screen.draw(256, 192);
        // The most held at any moment of the frame (a picture decoded before another was let go
        // counts), for a scene already drawn the frame before: the frame another scene is first
        // drawn in begins with what the last one held.
        const std::size_t most = engine::mostHeldBytes();
        const engine::Scene* drawn = engine::director().sceneToDraw();
        const bool drawnAgain = drawn == drawnBefore;
        drawnBefore = drawn;
        wholeRunPeak() = std::max(wholeRunPeak(), most);
        const std::string scene = shownScene();
        if (scene.empty()) continue;
        Busiest& b = busiest()[scene];
        const engine::HeldSummary held = engine::heldPixels(kLargestShown);
        const Frame f{number, engine::lastFrameDrawn(), held.bytes};
        if (drawnAgain && most > b.peakHeldBytes)
        {
            b.peakHeldBytes = most;
            b.largestAtPeak = held.largest;
        }
        if (f.cost.drawCalls > b.mostCalls.cost.drawCalls) b.mostCalls = f;
        if (f.cost.quads > b.mostQuads.cost.quads) b.mostQuads = f;
    }
    if (!run.player.succeeded()) scanFailure() = run.player.report();
}

void BM_DrawBusiestFrame(benchmark::State& state, engine::HeadlessWindow* screen, Scene scene, Frame f,
                         std::size_t peakHeldBytes)
{
    Run run;
    for (long number = 0; number <= f.number && run.player.step(); ++number)
        run.game.tick();
    if (shownScene() != scene.sceneClass)
    {
        state.SkipWithError(("the same run did not come back to the " + scene.label).c_str());
        return;
    }
    screen->draw(kFrameW, kFrameH); // the scene's pictures uploaded before the clock runs
    screen->finish();
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        screen->draw(kFrameW, kFrameH);
        screen->finish();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    const double ms =
        1000 * seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const engine::FrameCost cost = engine::lastFrameDrawn();
    state.counters["draw_calls"] = cost.drawCalls;
    state.counters["quads"] = cost.quads;
    state.counters["budget_share"] = ms / kBudgetMs;
    state.counters["held_mb"] = static_cast<double>(f.heldBytes) / 1e6;
    state.counters["peak_held_mb"] = static_cast<double>(peakHeldBytes) / 1e6;
    state.counters["frame"] = static_cast<double>(f.number);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::setLogLevel(engine::LogLevel::Warning);
    auto screen = std::make_unique<engine::HeadlessWindow>();
    if (!screen->available())
    {
        std::fprintf(stderr, "no headless OpenGL ES context: %s\n", screen->failure().c_str());
        return 1;
    }
    scan(*screen);
    if (!scanFailure().empty())
    {
        std::fprintf(stderr, "the player did not get through every surgery: %s\n", scanFailure().c_str());
        return 1;
    }
    // Every scene the run showed, the timed ones and the rest.
    std::fprintf(stderr, "%-18s %12s %16s %10s\n", "scene", "peak held MB", "most draw calls", "most quads");
    for (const auto& [scene, b] : busiest())
    {
        std::fprintf(stderr, "%-18s %12.2f %16d %10d\n", scene.c_str(),
                     static_cast<double>(b.peakHeldBytes) / 1e6, b.mostCalls.cost.drawCalls,
                     b.mostQuads.cost.quads);
        for (const engine::HeldPicture& picture : b.largestAtPeak)
            std::fprintf(stderr, "    %-40s %8.2f MB\n", picture.name.c_str(),
                         static_cast<double>(picture.bytes) / 1e6);
    }
    std::fprintf(stderr, "%-18s %12.2f\n", "(the whole run)", static_cast<double>(wholeRunPeak()) / 1e6);
    for (const Scene& scene : scenesToTime())
    {
        const auto found = busiest().find(scene.sceneClass);
        if (found == busiest().end())
        {
            std::fprintf(stderr, "the run never showed the %s\n", scene.label.c_str());
            return 1;
        }
        const Busiest& b = found->second;
        auto add = [&](const std::string& which, const Frame& f)
        {
            benchmark::RegisterBenchmark(("BM_DrawBusiestFrame/" + scene.label + "/" + which).c_str(),
                                         BM_DrawBusiestFrame, screen.get(), scene, f, b.peakHeldBytes)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->MinTime(1);
        };
        add("most_draw_calls", b.mostCalls);
        if (b.mostQuads.number != b.mostCalls.number) add("most_quads", b.mostQuads);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    screen.reset();
    engine::director().reset();
    return 0;
}
