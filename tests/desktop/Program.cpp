/*
 * Starts a program as a child process with its standard streams tied to files in a private
 * temporary folder, polls until it ends or runs out of time, and hands back its exit status and
 * printed text. Files rather than pipes let the child print any amount without blocking on a
 * reader. That folder lives only as long as the run, so the output is read into the result before
 * it goes.
 */
#include "Program.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace desktop_test
{
namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp overwrites the X's in place, hence the writable buffer. On failure path_ stays
    // empty, which the destructor takes as nothing to remove.
    std::string pattern = (fs::temp_directory_path() / "mediplume-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir()
{
    // A folder that cannot be removed sets ec instead of throwing out of a destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

RunResult runProgram(const std::vector<std::string>& args, const RunOptions& options)
{
    RunResult result;
    TempDir io;
    const std::string in = io / "stdin", out = io / "stdout", err = io / "stderr";
    writeFile(in, options.stdinText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv will point into these strings, so the list must be complete before the pointers are
    // taken: growing it could move them.
    std::vector<std::string> argStrings = {options.program.empty() ? std::string(MEDIPLUME_PROGRAM)
                                                                   : options.program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The run's own settings replace inherited ones of the same name (the first of a name wins in
    // getenv, so appending would leave e.g. the test runner's ASAN_OPTIONS in force).
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        const bool replaced =
            std::any_of(options.env.begin(), options.env.end(),
                        [&](const std::string& own) { return nameOf(own) == nameOf(entry); });
        if (!replaced) envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted; the result keeps
    // its status of -1.
    if (rc != 0)
    {
        result.err = "could not start " + std::string(argv[0]);
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + options.limit;
    bool terminated = false;
    int status = 0;
    while (true)
    {
        // SIGTERM goes out at most once. Afterwards the loop goes on waiting under the same
        // deadline, so a program that ignores the signal is still stopped.
        if (!terminated && ((options.terminateAfter.count() > 0 &&
                             std::chrono::steady_clock::now() > start + options.terminateAfter) ||
                            (options.terminateWhen && options.terminateWhen())))
        {
            ::kill(pid, SIGTERM);
            terminated = true;
        }
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) break;
        // Checked after waitpid, so a program that has already ended is not called timed out.
        // SIGKILL cannot be caught, so the blocking wait that follows reaps the child.
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Death by a signal leaves status at -1.
    if (!result.timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

} // namespace desktop_test
