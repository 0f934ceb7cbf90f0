// What recording a run costs: the mediplume program plays the ear headless with the built-in player,
// as tools/play.sh does, without anything recorded, with only the contact sheet, and with the video
// (and the sheet). Each reports how many engine seconds pass per wall second (x_realtime), the run's
// engine seconds, and for the video its pictures per wall second.
#include "../tests/desktop/Program.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using desktop_test::readFile;
using desktop_test::RunOptions;
using desktop_test::runProgram;
using desktop_test::TempDir;

enum Recorded
{
    Nothing,
    Sheet,
    Video,
};

void BM_HeadlessAutoplayOfTheEar(benchmark::State& state)
{
    const auto recorded = static_cast<Recorded>(state.range(0));
    double engineSeconds = 0, wallSeconds = 0;
    for (auto _ : state)
    {
        TempDir dir;
        std::vector<std::string> args = {
            "--headless", "--seed",    "1",   "--autoplay=ear", "--log-level", "warning", "--data",
            dir / "data", "--dump-at", "end", dir / "end.json"};
        if (recorded != Nothing) args.insert(args.end(), {"--contact-sheet", dir / "sheet.png"});
        if (recorded == Video) args.insert(args.end(), {"--video", dir / "run.webm"});
        RunOptions patient;
        patient.limit = std::chrono::seconds(1800);
        const auto start = std::chrono::steady_clock::now();
        const auto run = runProgram(args, patient);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        const auto end = nlohmann::json::parse(readFile(dir / "end.json"), nullptr, false);
        if (run.status != 0 || end.is_discarded())
        {
            state.SkipWithError(("the run failed: " + run.err.substr(0, 400)).c_str());
            return;
        }
        engineSeconds += end["time"].get<double>();
        wallSeconds += wall;
    }
    state.counters["engine_s"] = engineSeconds / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = engineSeconds / wallSeconds;
    if (recorded == Video) state.counters["pictures_per_s"] = engineSeconds * 30 / wallSeconds;
}
BENCHMARK(BM_HeadlessAutoplayOfTheEar)
    ->ArgName("recorded")
    ->Arg(Nothing)
    ->Arg(Sheet)
    ->Arg(Video)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
