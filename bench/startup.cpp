// Start-up: the time from launching the mediplume program to its first frame, headless (the first
// frame stepped) and in a window (the first frame shown on the screen), over many launches.
//
// Each launch is timed from just before the process is spawned to the moment its log line
// "start-up: first frame ..." arrives on its standard error, so loading the program and its
// libraries counts too; the program's own figure (from its start) is reported as program_ms. The
// window runs on the display in DISPLAY, or on a virtual X server (Xvfb) started for the benchmark,
// with Mesa's software renderer as the tests use it; without either it is skipped.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kWork = fs::temp_directory_path() / ("mediplume_startup_" + std::to_string(::getpid()));

struct Child
{
    pid_t pid = 0;
    int err = -1; // what it writes on `into` (its standard error unless said), to read
};

// Spawns `args` with `env` added to ours; what it writes on file descriptor `into` comes back
// through a pipe (its standard error is dropped when that is another one).
Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int into = 2)
{
    Child child;
    int fds[2];
    if (::pipe(fds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (into != 2) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], into);
    std::vector<std::string> argStrings = args, envStrings = env;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e); // getenv takes the first of a name: ours win
    std::vector<char*> argv, envp;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    for (auto& e : envStrings)
        envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (::posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.err = fds[0];
    return child;
}

// Reads the child's standard error until a line containing `marker` (returned whole), the end of
// the stream, or `limit`.
std::optional<std::string> lineWith(int fd, const std::string& marker, std::chrono::seconds limit)
{
    std::string text;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
        if (const auto at = text.find(marker); at != std::string::npos)
        {
            const auto end = text.find('\n', at);
            if (end != std::string::npos)
            {
                const auto begin = text.rfind('\n', at);
                return text.substr(begin == std::string::npos ? 0 : begin + 1, end - begin);
            }
        }
    }
    return std::nullopt;
}

void finish(Child& child)
{
    ::kill(child.pid, SIGTERM); // ends the run cleanly
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    ::close(child.err);
}

// The milliseconds the program says it took, from its log line.
double programMs(const std::string& line)
{
    const auto at = line.rfind(" ms after");
    const auto from = line.rfind(' ', at - 1);
    return std::atof(line.substr(from + 1, at - from - 1).c_str());
}

// A virtual X server when there is no display, for as long as the benchmark runs.
struct Screen
{
    std::string display;
    pid_t xvfb = 0;

    Screen()
    {
        if (const char* d = std::getenv("DISPLAY"); d && *d)
        {
            display = d;
            return;
        }
        Child x =
            spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, 3);
        if (!x.pid) return;
        xvfb = x.pid;
        // -displayfd writes the display's number, then a newline.
        std::string number;
        char c = 0;
        pollfd ready{x.err, POLLIN, 0};
        while (::poll(&ready, 1, 10000) > 0 && ::read(x.err, &c, 1) == 1 && c != '\n')
            number += c;
        ::close(x.err);
        if (!number.empty()) display = ":" + number;
    }
    ~Screen()
    {
        if (!xvfb) return;
        ::kill(xvfb, SIGTERM);
        int status = 0;
        ::waitpid(xvfb, &status, 0);
    }
};

void launches(benchmark::State& state, std::vector<std::string> args, std::vector<std::string> env,
              const std::string& marker)
{
    args.insert(args.begin(), MEDIPLUME_PROGRAM);
    double programTotal = 0;
    for (auto _ : state)
    {
        fs::remove_all(kWork / "data");
        const auto start = Clock::now();
        Child child = spawn(args, env);
        if (!child.pid)
        {
            state.SkipWithError("the program could not be started");
            return;
        }
        const std::optional<std::string> line = lineWith(child.err, marker, std::chrono::seconds(30));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        finish(child);
        if (!line)
        {
            state.SkipWithError(("no \"" + marker + "\" line came").c_str());
            return;
        }
        state.SetIterationTime(seconds);
        programTotal += programMs(*line);
    }
    state.counters["program_ms"] = programTotal / static_cast<double>(state.iterations());
}

void BM_StartUpToTheFirstFrameHeadless(benchmark::State& state)
{
    launches(state, {"--headless", "--seed", "1", "--data", kWork / "data", "--dump-at", "0.1", "/dev/null"},
             {}, "start-up: first frame stepped");
}
BENCHMARK(BM_StartUpToTheFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_StartUpToTheFirstFrameInAWindow(benchmark::State& state)
{
    static Screen screen;
    if (screen.display.empty())
    {
        state.SkipWithError("no display, and no Xvfb to make one");
        return;
    }
    {
        std::ofstream script(kWork / "wait.txt");
        script << "wait 30\nquit\n"; // ended sooner, once the first frame is shown
    }
    launches(state, {"--seed", "1", "--data", kWork / "data", "--script", kWork / "wait.txt"},
             {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"},
             "start-up: first frame shown");
}
BENCHMARK(BM_StartUpToTheFirstFrameInAWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fs::create_directories(kWork);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(kWork);
    return 0;
}
