// Steps 10,000 nodes, each running a sequence of move, scale, fade and call-back, one frame at a
// time. Target: under 2 ms per frame on one core.
#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/testing/TestDriver.h"

#include <benchmark/benchmark.h>

using namespace engine;

static void BM_StepTenThousandSequences(benchmark::State& state)
{
    TestDriver driver;
    Scene* scene = Scene::create();
    const int count = static_cast<int>(state.range(0));
    long calls = 0;
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i)
    {
        Node* n = Node::create();
        scene->addChild(n);
        nodes.push_back(n);
    }
    driver.start(scene);
    auto restart = [&](Node* n) {
        n->run(sequence(moveBy(0.5, {10, 5}), scaleTo(0.5, 1.5f), fadeTo(0.5, 100), call([&calls] { ++calls; })));
    };
    for (Node* n : nodes)
        restart(n);
    long frames = 0;
    for (auto _ : state)
    {
        driver.tick();
        // Keep every node busy: when the sequences end (every 91 frames), start them again.
        if (++frames % 91 == 0)
        {
            state.PauseTiming();
            for (Node* n : nodes)
                restart(n);
            state.ResumeTiming();
        }
    }
    state.counters["nodes"] = count;
    state.counters["callbacks"] = static_cast<double>(calls);
}
BENCHMARK(BM_StepTenThousandSequences)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
